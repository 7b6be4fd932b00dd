// The page commands, sent by the real chat page through external.Notificar, and what the
// client does with each: the page calls it answers with, its boxes, its window.
#include "support/nE2eHarness.h"

#include <cctype>
#include <fstream>

namespace nE2e {
namespace {

const json kFerramentas =
    json::array({{{"id", "real"}, {"name", "VNC"}}, {{"id", "anydesk"}, {"name", "Any Desk"}}});

class Comandos : public TE2eTeste {
protected:
    void SetUp() override {
        TE2eTeste::SetUp();
        AbrirChat();
    }

    // A fresh page record and a chat client of its own, for a case after the first.
    void NovoChat() {
        FDemo->Reset();
        AbrirChat();
    }

    // Commands run in the order they arrive and their page calls run in order too: once the
    // answer of a later command is in, together with every record the page made before it, an
    // earlier command that did nothing visible has been handled. The sentinel's answer carries
    // a mark of its own, so it cannot be mistaken for an earlier command's.
    void Sentinela() {
        const std::string marca = "sentinela-" + std::to_string(++FSentinelas);
        FDemo->Enfileirar("QueryClose|Continuar?|notifyEvent('" + marca + "', false)");
        auto caixa = Caixa();
        ASSERT_TRUE(caixa) << "no box for the sentinel";
        ASSERT_TRUE(nX::Responder(caixa->id, "Return"));
        auto resposta = FDemo->EsperarChamada("notifyEvent",
                                              [&](const json& c) { return c["args"][0] == marca; });
        ASSERT_TRUE(resposta) << "the sentinel got no answer";
        ASSERT_TRUE(FDemo->EsperarAnteriores(*resposta));
    }

    std::optional<nX::TInfo> Caixa() { return nX::EsperarOutraJanela(FPid, Titulo()); }
    static std::string Titulo() { return TituloChat(); }
    // The chat window as it is now (the toolkit may have replaced its X window).
    bool JanelaExiste() { return nX::Procurar(Titulo(), FPid).has_value(); }

    // No box of the client shows up for a while. Used only where nothing else could show that
    // a command was ignored.
    bool NenhumaCaixaPor(std::chrono::milliseconds tempo) {
        return !nX::EsperarOutraJanela(FPid, Titulo(), tempo).has_value();
    }

    // Waits for the client to end, watching meanwhile for any box of it.
    struct TFim {
        bool terminou = false;
        bool caixaVista = false;
    };
    TFim EsperarFimVigiando() {
        TFim fim;
        fim.terminou = EsperarAte([&] {
            fim.caixaVista =
                fim.caixaVista || nX::EsperarOutraJanela(FPid, Titulo(), 0ms).has_value();
            return !Cliente().Processo().Vivo();
        });
        return fim;
    }

    int FSentinelas = 0;
};

TEST_F(Comandos, SoTextosExatosDeComandoRodam) {
    // Names are compared exactly: letter case and blanks count.
    for (const char* quase : {"onopencall", " OnOpenCall", "OnOpenCall ", "ONOPENCALL", ""}) {
        Enviar(quase);
    }
    // A missing or non-text argument sends nothing and returns undefined without throwing.
    for (const char* sonda : {"noargs", "number", "object"}) {
        FDemo->Acao({{"kind", "probe"}, {"name", sonda}});
        auto r =
            FDemo->EsperarChamada("__probe", [&](const json& c) { return c["args"][0] == sonda; });
        ASSERT_TRUE(r) << sonda;
        EXPECT_EQ((*r)["args"][1], "undefined") << sonda;
        EXPECT_EQ((*r)["args"][2], "") << sonda << " threw";
    }
    Sentinela();
    EXPECT_TRUE(FDemo->ChamadasDe("buildRemoteButton").empty());
    for (const auto& envio : FDemo->ChamadasDe("__notificar")) {
        EXPECT_EQ(envio["args"][1], "undefined") << envio.dump();
        EXPECT_EQ(envio["args"][2], "") << envio.dump();
    }

    // The real name, twice: the tools are offered twice.
    Enviar("OnOpenCall");
    Enviar("OnOpenCall");
    auto segunda = FDemo->EsperarChamada("buildRemoteButton", nullptr, kEspera, 2);
    ASSERT_TRUE(segunda);
    for (const auto& c : FDemo->ChamadasDe("buildRemoteButton")) {
        EXPECT_EQ(c["args"], json::array({kFerramentas}));
    }
}

TEST_F(Comandos, DepoisDeOnOpenCallFecharPelaBarraDeTituloPerguntaAntes) {
    Enviar("OnOpenCall");
    ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton"));

    nX::Fechar(FJanela);
    auto caixa = Caixa();
    ASSERT_TRUE(caixa) << "no confirmation";
    const std::string texto = nX::TextoDaCaixa(caixa->id);
    EXPECT_NE(texto.find("O atendimento será encerrado. Deseja sair sem efetuar a avaliação? "),
              std::string::npos)
        << texto;
    ASSERT_TRUE(nX::Responder(caixa->id, "Escape")); // No
    EXPECT_TRUE(JanelaExiste()) << "No closed the window";
    EXPECT_TRUE(Cliente().Processo().Vivo());

    // The page's own close does not ask.
    Sentinela(); // the page still works after the refused close
    FDemo->Enfileirar("CloseChatWindow");
    EXPECT_EQ(Cliente().EsperarFim(), 0);

    // And Yes at the confirmation closes: a second client.
    ASSERT_NO_FATAL_FAILURE(NovoChat());
    Enviar("OnOpenCall");
    ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton"));
    nX::Fechar(FJanela);
    auto outra = Caixa();
    ASSERT_TRUE(outra);
    nX::Teclar(outra->id, "Return"); // Yes
    EXPECT_EQ(Cliente().EsperarFim(), 0);
}

TEST_F(Comandos, CloseChatWindowSoMostraACaixaComQuatroCampos) {
    struct Caso {
        const char* comando;
        const char* titulo; // nullptr: no box
        const char* texto;
    };
    const Caso casos[] = {
        {"CloseChatWindow", nullptr, nullptr},
        {"CloseChatWindow|Atendimento|Até logo", nullptr, nullptr},
        {"CloseChatWindow|Atendimento encerrado|Obrigado pelo contato!|", "Atendimento encerrado",
         "Obrigado pelo contato!"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.comando);
        if (&caso != casos) { // the first case has the fixture's client
            ASSERT_NO_FATAL_FAILURE(NovoChat());
        }
        // After OnOpenCall an ordinary close would ask; this one must not.
        Enviar("OnOpenCall");
        ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton"));
        // The window may be gone before the page's record of the send arrives.
        FDemo->Enfileirar(caso.comando);
        if (caso.titulo) {
            auto caixa = Caixa();
            ASSERT_TRUE(caixa);
            EXPECT_EQ(caixa->titulo, caso.titulo);
            const std::string texto = nX::TextoDaCaixa(caixa->id);
            EXPECT_NE(texto.find(caso.texto), std::string::npos) << texto;
            EXPECT_NE(texto.find("\nOK"), std::string::npos) << texto;
            EXPECT_TRUE(JanelaExiste()) << "closed before the box was answered";
            nX::Teclar(caixa->id, "Return");
        } else {
            // Any box would be a fault here: watch for one while waiting for the end.
            const TFim fim = EsperarFimVigiando();
            EXPECT_TRUE(fim.terminou) << "the window did not close";
            EXPECT_FALSE(fim.caixaVista) << "a box was shown";
        }
        EXPECT_EQ(Cliente().EsperarFim(), 0);
    }
}

TEST_F(Comandos, CloseChatWindowWithQuerySoEncerraOChatQuandoPermitido) {
    struct Caso {
        const char* nome;
        const char* tecla; // nullptr: no question
        bool encerra;
    };
    const Caso casos[] = {
        {"no question", nullptr, true}, {"Sim", "Return", true}, {"Não", "Escape", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const size_t antes = FDemo->ChamadasDe("closeChat").size();
        if (!caso.tecla) {
            Enviar("CloseChatWindowWithQuery");
            EXPECT_TRUE(FDemo->EsperarChamada("closeChat", nullptr, kEspera, antes + 1));
        } else {
            Enviar("CloseChatWindowWithQuery|Deseja encerrar o atendimento?");
            auto caixa = Caixa();
            ASSERT_TRUE(caixa);
            const std::string texto = nX::TextoDaCaixa(caixa->id);
            EXPECT_NE(texto.find("Deseja encerrar o atendimento?"), std::string::npos) << texto;
            ASSERT_TRUE(nX::Responder(caixa->id, caso.tecla));
            Sentinela();
            EXPECT_EQ(FDemo->ChamadasDe("closeChat").size(), antes + (caso.encerra ? 1 : 0));
        }
        EXPECT_TRUE(JanelaExiste()) << "the window itself stays open";
    }
}

TEST_F(Comandos, QueryCloseRodaOScriptNoSim) {
    struct Caso {
        const char* nome;
        const char* tecla;
        bool roda;
    };
    const Caso casos[] = {{"Sim", "Return", true}, {"Não", "Escape", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto daPagina = [&] {
            std::vector<json> proprias;
            for (const auto& c : FDemo->ChamadasDe("notifyEvent")) {
                if (c["args"][0] == "script da página") {
                    proprias.push_back(c);
                }
            }
            return proprias;
        };
        const size_t antes = daPagina().size();
        // A quoted field may hold a bar.
        Enviar("QueryClose|\"Encerrar|agora?\"|notifyEvent('script da página', false)");
        auto caixa = Caixa();
        ASSERT_TRUE(caixa);
        const std::string texto = nX::TextoDaCaixa(caixa->id);
        EXPECT_NE(texto.find("Encerrar|agora?"), std::string::npos) << texto;
        ASSERT_TRUE(nX::Responder(caixa->id, caso.tecla));
        Sentinela();
        auto eventos = daPagina();
        ASSERT_EQ(eventos.size(), antes + (caso.roda ? 1 : 0));
        if (caso.roda) {
            EXPECT_EQ(eventos.back()["args"], json::array({"script da página", false}));
        }
    }
}

TEST_F(Comandos, OnReceiveMessagePedeAtencao) {
    nX::Minimizar(FJanela);
    ASSERT_TRUE(EsperarAte([&] { return nX::Minimizada(FJanela); }));
    Enviar("OnReceiveMessage");
    EXPECT_TRUE(EsperarAte([&] {
        return nX::TemEstado(FJanela, "_NET_WM_STATE_DEMANDS_ATTENTION");
    })) << "no demands-attention state";
    EXPECT_TRUE(nX::Minimizada(FJanela)) << "the window was activated";
}

TEST_F(Comandos, RedirectToBrowserAndCloseAbreOChatNoNavegador) {
    Enviar("OnOpenCall");
    ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton"));
    const std::string href = FDemo->ChamadasDe("__loaded").at(0)["args"][0];
    FDemo->Enfileirar("RedirectToBrowserAndClose");
    EXPECT_EQ(Cliente().EsperarFim(), 0) << "closed without asking";
    auto aberto = Cliente().EsperarNavegador();
    ASSERT_EQ(aberto.size(), 1u);
    // The address the window loaded, less the flag.
    const std::string flag = "&isTalmiro=true";
    EXPECT_EQ(aberto[0] + flag, href);
}

TEST_F(Comandos, RefreshRearmaACaixaDeErroDeCarga) {
    struct Caso {
        const char* comando;
        bool caixa;
    };
    const Caso casos[] = {{"refresh", false}, {" Refresh", false}, {"Refresh", true}};
    const std::string inalcancavel = UrlFechada() + "/";
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.comando);
        if (&caso != casos) { // the first case has the fixture's client
            ASSERT_NO_FATAL_FAILURE(NovoChat());
        }
        Enviar(caso.comando);
        Sentinela();
        FDemo->Acao({{"kind", "navigate"}, {"url", inalcancavel}});
        ASSERT_TRUE(FDemo->EsperarChamada("__navigate"));
        if (caso.caixa) {
            auto caixa = Caixa();
            ASSERT_TRUE(caixa) << "no box after Refresh";
            EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
            nX::Teclar(caixa->id, "Escape"); // No: an ordinary close
            EXPECT_EQ(Cliente().EsperarFim(), 0);
        } else {
            // In chat mode a failed load is ignored.
            EXPECT_TRUE(NenhumaCaixaPor(5s));
            EXPECT_TRUE(JanelaExiste());
            nX::Fechar(FJanela);
            EXPECT_EQ(Cliente().EsperarFim(), 0);
        }
    }
}

TEST_F(Comandos, FrameQueFalhaDepoisDaCargaNaoMostraNada) {
    const std::string quebrado = UrlFechada() + "/";
    FDemo->Acao({{"kind", "frame"}, {"url", quebrado}});
    ASSERT_TRUE(FDemo->EsperarChamada("__frame"));
    EXPECT_TRUE(NenhumaCaixaPor(5s));
    Sentinela();
    EXPECT_TRUE(JanelaExiste());
}

TEST_F(Comandos, ComandoQueFalhaMostraOErroEOProximoFunciona) {
    // Screenshots go under "temp" beside the program: a file of that name makes the capture
    // fail to be saved. A client of its own for it.
    FClientes.clear();
    FDemo->Reset();
    ASSERT_NO_FATAL_FAILURE(AbrirChat([](const std::filesystem::path& pasta) {
        std::ofstream(pasta / "temp") << "not a folder";
    }));

    Enviar("PrintScreenClient");
    auto caixa = Caixa();
    ASSERT_TRUE(caixa) << "no error box";
    EXPECT_FALSE(nX::TextoDaCaixa(caixa->id).empty()) << "the box shows no message";
    ASSERT_TRUE(nX::Responder(caixa->id, "Return"));

    Enviar("OnOpenCall");
    EXPECT_TRUE(FDemo->EsperarChamada("buildRemoteButton")) << "the bridge stopped working";
    EXPECT_TRUE(FDemo->ChamadasDe("notifySendPrintScreen").empty());
    EXPECT_TRUE(FDemo->Uploads().empty());
    EXPECT_TRUE(JanelaExiste()) << "the window did not come back after the failed capture";
}

// A frame that calls its own external.Notificar: one of the chat's origin commands; one of
// another origin does not, nor one of the chat's origin inside it.
TEST_F(Comandos, FramesDaOrigemDoChatComandamEOsDeOutraOrigemNao) {
    const auto quadro = [](const std::string& origem) {
        return origem + "/demo/frame?tentativa=external";
    };
    const std::string proprio = quadro(FDemo->Url());
    ASSERT_TRUE(FDemo->CarregarQuadro(quadro(FDemo->UrlEstrangeira())));
    // The inner frame has the chat's origin, its parent another; its address differs from
    // the chat's own frame's below by an empty field.
    const std::string interno = proprio + "&dentro=";
    std::string codificado;
    for (const char c : interno) {
        static const char kHex[] = "0123456789ABCDEF";
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') {
            codificado += c;
        } else {
            codificado += {'%', kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
        }
    }
    ASSERT_TRUE(FDemo->CarregarQuadro(
        FDemo->UrlEstrangeira() + "/demo/frame?tentativa=nenhuma&dentro=" + codificado, interno));
    Sentinela();
    EXPECT_TRUE(FDemo->ChamadasDe("buildRemoteButton").empty())
        << "a command of or inside a foreign frame ran";

    ASSERT_TRUE(FDemo->CarregarQuadro(proprio, proprio));
    EXPECT_TRUE(FDemo->EsperarChamada("buildRemoteButton"))
        << "the chat's own frame did not command";
    Sentinela();
    ASSERT_EQ(FDemo->ChamadasDe("buildRemoteButton").size(), 1u);
    // The answer went to the main frame, whose page recorded it.
    EXPECT_EQ(FDemo->ChamadasDe("buildRemoteButton").at(0)["page"],
              FDemo->ChamadasDe("__loaded").at(0)["page"]);
}

TEST_F(Comandos, PaginasDeOutraOrigemNaoComandamNada) {
    const std::string chat = FDemo->ChamadasDe("__loaded").at(0)["args"][0];
    // Frames of other origins inside the chat page.
    for (const auto& origem : FDemo->OrigensDeFora()) {
        SCOPED_TRACE(origem);
        ASSERT_TRUE(FDemo->CarregarQuadro(origem + "/demo/frame")) << "the frame did not load";
    }
    Sentinela();
    EXPECT_TRUE(FDemo->ChamadasDe("buildRemoteButton").empty()) << "a frame's OnOpenCall ran";

    // A foreign page in the main frame: its OnOpenCall and CloseChatWindow run nothing.
    FDemo->Acao({{"kind", "navigate"}, {"url", FDemo->UrlEstrangeira() + "/demo/foreign"}});
    ASSERT_TRUE(FDemo->EsperarChamada(
        "__foreign", [](const json& c) { return c["args"][0] == "CloseChatWindow"; }));
    // Back to the chat page, from the foreign page's own queue.
    FDemo->Acao({{"kind", "navigate"}, {"url", chat}});
    ASSERT_TRUE(FDemo->EsperarChamada(
        "__loaded", [&](const json& c) { return c["args"][0] == chat; }, kEspera, 2))
        << "the window is gone or the chat page did not come back";
    EXPECT_TRUE(JanelaExiste());
    EXPECT_TRUE(FDemo->ChamadasDe("buildRemoteButton").empty());
    // OnOpenCall was not honoured, so a title-bar close does not ask.
    nX::Fechar(FJanela);
    const TFim fim = EsperarFimVigiando();
    EXPECT_TRUE(fim.terminou);
    EXPECT_FALSE(fim.caixaVista) << "the foreign OnOpenCall armed the close confirmation";
    EXPECT_EQ(Cliente().EsperarFim(), 0);
}

} // namespace
} // namespace nE2e
