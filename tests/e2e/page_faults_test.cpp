// Pages that misbehave (busy loops, synchronous requests that never return, unload handlers,
// heap exhaustion, a renderer that dies, hangs or is slow to start, answers that leave no page) and
// closes that must stay closed: the client neither dies nor hangs with them, and its process ends
// once its window has gone.
#include "support/nE2eHarness.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace nE2e {
namespace {

const char* const kTextoOferta = "Deseja abrir o chamado pelo seu navegador ? ";
const char* const kTextoConfirmarSair =
    "O atendimento será encerrado. Deseja sair sem efetuar a avaliação? ";

std::vector<std::string> Mais(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FalhasDaPagina : public TE2eTeste {
protected:
    void SetUp() override {
        // Chromium's own switch for the page's JavaScript heap, so that exhausting it takes
        // a moment and little memory; the client passes the environment's switches on.
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--js-flags=--max-old-space-size=48", 1);
        TE2eTeste::SetUp();
    }
    void TearDown() override {
        TE2eTeste::TearDown();
        unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }

    // A chat client of its own with the page loaded; its window and process become the ones
    // under test.
    void AbrirChat(const std::string& produto = kProduto,
                   const TOrvane::TPreparo& preparar = nullptr) {
        FDemo->Reset();
        FProduto = produto;
        TE2eTeste::AbrirChat(produto, preparar);
    }
    std::string Titulo() const { return TituloChat(FProduto); }
    std::optional<nX::TInfo> Caixa(std::chrono::milliseconds limite = kEspera) {
        return nX::EsperarOutraJanela(FPid, Titulo(), limite);
    }
    // The chat window as it is now (the toolkit replaces its X window when its buttons change).
    std::optional<nX::TJanela> Janela() { return nX::Procurar(Titulo(), FPid); }
    void FecharPelaBarra() {
        auto janela = Janela();
        ASSERT_TRUE(janela) << "no chat window to close";
        nX::Fechar(*janela);
    }
    // The page starts to misbehave; waits until it said so.
    void SeComportarMal(const std::string& como) {
        const size_t antes = FDemo->ChamadasDe("__misbehave").size();
        FDemo->Acao({{"kind", "misbehave"}, {"what", como}});
        ASSERT_TRUE(FDemo->EsperarChamada("__misbehave", nullptr, kEspera, antes + 1)) << como;
    }
    // The client ended with `codigo` and took every process it started with it.
    void VerFimCompleto(int codigo = 0) {
        EXPECT_EQ(Cliente().EsperarFim(), codigo);
        EXPECT_TRUE(EsperarAte([&] { return ProcessosDoGrupo(FPid).empty(); }, 10s))
            << "the engine's processes outlived the client";
    }
    // Waits for the client to end, watching meanwhile for any box of it.
    bool TerminouSemCaixa() {
        bool caixaVista = false;
        const bool terminou = EsperarAte([&] {
            caixaVista = caixaVista || Caixa(0ms).has_value();
            return !Cliente().Processo().Vivo();
        });
        EXPECT_FALSE(caixaVista) << "a box appeared after the close was accepted";
        return terminou;
    }
    // The page is back: a new document of the chat has loaded and the window is in chat mode.
    void EsperarRecarga(size_t carga, std::chrono::milliseconds limite) {
        ASSERT_TRUE(FDemo->EsperarChamada("__loaded", nullptr, limite, carga))
            << "the chat did not load again";
        EXPECT_TRUE(EsperarAte([&] {
            auto janela = Janela();
            return janela && nX::PodeMaximizar(*janela);
        })) << "the window did not come back to the chat";
        EXPECT_FALSE(Caixa(0ms)) << "a box for a page that came back";
    }

    std::string FProduto = kProduto;
};

TEST_F(FalhasDaPagina, PaginaQueNaoSoltaNuncaMantemOProcessoVivo) {
    struct Caso {
        const char* como;
        bool pelaBarra; // closed with the title-bar button; otherwise the page closes itself
    };
    const Caso casos[] = {
        {"busy", true},
        {"sync-xhr", true},
        {"unload", true},
        {"pending", true},
        {"close-then-sync-xhr", false}, // CloseChatWindow, then a request that never returns
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.como);
        // A product of its own each time: a window of an earlier case that stayed must not be
        // taken for this one.
        ASSERT_NO_FATAL_FAILURE(AbrirChat(std::string(kProduto) + " " + std::to_string(++n)));
        ASSERT_NO_FATAL_FAILURE(SeComportarMal(caso.como));
        if (caso.pelaBarra) {
            ASSERT_NO_FATAL_FAILURE(FecharPelaBarra());
        }
        EXPECT_TRUE(TerminouSemCaixa());
        VerFimCompleto();
        EXPECT_FALSE(Janela()) << "the chat window stayed";
    }
}

// Ends the page's renderer process one of the ways it ends in the field.
struct TFim {
    const char* nome;
    const char* como;   // what the page does; empty: the process is killed from outside
    bool abreNavegador; // the answer given to the box at the second loss
    std::chrono::milliseconds espera; // until the page is back
};
const TFim kFins[] = {
    {"killed", "", true, kEspera},
    {"out of memory", "heap", false, kEspera},
    // Unanswered for the bound the client gives a page, then ended by the client.
    {"hung", "busy", false, kEspera + 20s},
};

TEST_F(FalhasDaPagina, ProcessoDaPaginaQueTerminaRecarregaOChatUmaVezDepoisOfereceONavegador) {
    int n = 0;
    for (const auto& fim : kFins) {
        SCOPED_TRACE(fim.nome);
        ASSERT_NO_FATAL_FAILURE(AbrirChat(std::string(kProduto) + " " + std::to_string(++n)));
        auto acabar = [&] {
            if (*fim.como) {
                SeComportarMal(fim.como);
                return;
            }
            const auto renderers = ProcessosDoGrupo(FPid, "--type=renderer");
            ASSERT_FALSE(renderers.empty()) << "no renderer process";
            for (pid_t r : renderers) {
                kill(r, SIGKILL);
            }
        };

        ASSERT_NO_FATAL_FAILURE(acabar());
        ASSERT_NO_FATAL_FAILURE(EsperarRecarga(2, fim.espera));
        EXPECT_TRUE(Cliente().Processo().Vivo());

        // A second loss: the offer of the default browser, whose answers both end the client.
        ASSERT_NO_FATAL_FAILURE(acabar());
        auto caixa = Caixa(fim.espera);
        ASSERT_TRUE(caixa) << "no box for the lost page";
        EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
        const std::string texto = nX::TextoDaCaixa(caixa->id);
        EXPECT_NE(texto.find(kTextoOferta), std::string::npos) << texto;
        nX::Teclar(caixa->id, fim.abreNavegador ? "Return" : "Escape");
        VerFimCompleto();
        const auto aberto = Cliente().EsperarNavegador(1, fim.abreNavegador ? 10s : 2s);
        if (fim.abreNavegador) {
            ASSERT_EQ(aberto.size(), 1u);
            EXPECT_EQ(aberto[0].rfind(FDemo->Url() + "/api/atendimentocliente?token=", 0), 0u)
                << aberto[0];
            EXPECT_EQ(aberto[0].find("isTalmiro"), std::string::npos) << aberto[0];
        } else {
            EXPECT_TRUE(aberto.empty());
        }
    }
}

// On a busy machine the page's renderer is slow to start, and the chat address is given to a
// browser still on its way to its waiting page; the window must still hear of the chat's load.
TEST_F(FalhasDaPagina, RenderizadorLentoParaComecarAindaTrazOChat) {
    TOrvane& cliente = Iniciar(ParametrosChat(FDemo->Url(), kProduto));
    const pid_t grupo = cliente.Processo().Pid();
    std::vector<pid_t> parados;
    ASSERT_TRUE(EsperarAte([&] { return !ProcessosDoGrupo(grupo, "--type=renderer").empty(); },
                           kEspera, 1ms))
        << "no renderer process";
    for (pid_t r : ProcessosDoGrupo(grupo, "--type=renderer")) {
        kill(r, SIGSTOP);
        parados.push_back(r);
    }
    // Long enough for the window to give its browser the chat address meanwhile.
    std::this_thread::sleep_for(2s);
    for (pid_t r : parados) {
        kill(r, SIGCONT);
    }
    EXPECT_NE(EsperarChatCarregado(cliente), 0u);
}

TEST_F(FalhasDaPagina, PaginaPerdidaDuranteUmAtendimentoVoltaQuandoOUsuarioFica) {
    ASSERT_NO_FATAL_FAILURE(AbrirChat());
    Enviar("OnOpenCall");
    ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton"));
    auto matar = [&] {
        for (pid_t r : ProcessosDoGrupo(FPid, "--type=renderer")) {
            kill(r, SIGKILL);
        }
    };
    matar();
    ASSERT_NO_FATAL_FAILURE(EsperarRecarga(2, kEspera));
    matar();
    auto oferta = Caixa();
    ASSERT_TRUE(oferta) << "no box for the lost page";
    ASSERT_TRUE(nX::Responder(oferta->id, "Escape")); // No: an ordinary close, which asks
    auto confirmacao = Caixa();
    ASSERT_TRUE(confirmacao) << "the close did not ask during a call";
    const std::string texto = nX::TextoDaCaixa(confirmacao->id);
    EXPECT_NE(texto.find(kTextoConfirmarSair), std::string::npos) << texto;
    ASSERT_TRUE(nX::Responder(confirmacao->id, "Escape")); // No: the user stays
    ASSERT_NO_FATAL_FAILURE(EsperarRecarga(3, kEspera));
    Enviar("CloseChatWindow");
    VerFimCompleto();
}

TEST_F(FalhasDaPagina, ComandosEsperandoAConfirmacaoDeFecharSoRodamSeOUsuarioFica) {
    struct Caso {
        const char* resposta;
        const char* tecla;
        bool sai;
    };
    const Caso casos[] = {{"Sim", "Return", true}, {"Não", "Escape", false}};
    // A RealVNC server that records its calls, found through the cache file beside the client.
    TPastaTemp ferramentas;
    const auto chamadasVnc = ferramentas.Caminho() / "chamadas.txt";
    const auto vnc = ferramentas.Caminho() / "vncserver.exe";
    std::ofstream(vnc) << "#!/bin/sh\necho \"$*\" >> '" << chamadasVnc.string() << "'\n";
    std::filesystem::permissions(vnc, std::filesystem::perms::owner_all);
    const std::string pastaVnc = ferramentas.Caminho().string() + "/";
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.resposta);
        std::filesystem::remove(chamadasVnc);
        ASSERT_NO_FATAL_FAILURE(AbrirChat(std::string(kProduto) + " " + std::to_string(++n),
                                          [&](const std::filesystem::path& pasta) {
                                              std::ofstream(pasta / "pathvnc.txt")
                                                  << pastaVnc << "\r\n";
                                          }));
        Enviar("OnOpenCall");
        ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton"));
        ASSERT_NO_FATAL_FAILURE(FecharPelaBarra());
        auto confirmacao = Caixa();
        ASSERT_TRUE(confirmacao) << "no confirmation";
        // Commands that arrive while the user is being asked.
        Enviar("PrintScreenClient");
        Enviar("QueryClose|Ainda aqui?|notifyEvent('depois', false)");
        Enviar("ConnectRemoteAttendantListening|10.0.0.5:5500|real");
        nX::Teclar(confirmacao->id, caso.tecla);
        if (caso.sai) {
            EXPECT_TRUE(TerminouSemCaixa());
            VerFimCompleto();
            EXPECT_TRUE(FDemo->ChamadasDe("notifySendPrintScreen").empty());
            EXPECT_TRUE(FDemo->Uploads().empty()) << "a screenshot went out after the close";
            EXPECT_TRUE(FDemo->ChamadasDe("notifyEvent").empty());
            EXPECT_FALSE(std::filesystem::exists(chamadasVnc)) << "the remote tool was started";
            continue;
        }
        // The user stays: the queue runs as it was, in order.
        ASSERT_TRUE(FDemo->EsperarChamada("notifySendPrintScreen")) << "the queue was lost";
        auto pergunta = Caixa();
        ASSERT_TRUE(pergunta) << "no box for QueryClose";
        EXPECT_NE(nX::TextoDaCaixa(pergunta->id).find("Ainda aqui?"), std::string::npos);
        ASSERT_TRUE(nX::Responder(pergunta->id, "Return"));
        EXPECT_TRUE(FDemo->EsperarChamada("notifyEvent",
                                          [](const json& c) { return c["args"][0] == "depois"; }));
        EXPECT_TRUE(FDemo->EsperarChamada("sendInteractionToAttendant"));
        EXPECT_TRUE(EsperarAte([&] { return std::filesystem::exists(chamadasVnc); }))
            << "the remote tool was not started";
        Enviar("CloseChatWindow");
        VerFimCompleto();
    }
}

TEST_F(FalhasDaPagina, ComandoEsperandoACaixaDeErroDeCargaNuncaRodaQuandoAJanelaSai) {
    ASSERT_NO_FATAL_FAILURE(AbrirChat());
    Enviar("Refresh"); // the load-error fallback is armed again
    FDemo->Acao({{"kind", "frame"}, {"url", UrlFechada() + "/"}});
    auto oferta = Caixa();
    ASSERT_TRUE(oferta) << "no box for the failing frame";
    Enviar("PrintScreenClient");
    Enviar("OnOpenCall");
    nX::Teclar(oferta->id, "Return"); // Yes: the default browser, the window closes
    EXPECT_TRUE(TerminouSemCaixa());
    VerFimCompleto();
    EXPECT_EQ(Cliente().EsperarNavegador().size(), 1u);
    EXPECT_TRUE(FDemo->Uploads().empty());
    EXPECT_TRUE(FDemo->ChamadasDe("notifySendPrintScreen").empty());
    EXPECT_TRUE(FDemo->ChamadasDe("buildRemoteButton").empty());
}

struct TJanelaServico {
    const char* nome;
    std::vector<std::string> extra;
    const char* titulo;
    const char* textoOferta;
};
const TJanelaServico kJanelas[] = {
    {"chat", {}, "", kTextoOferta},
    {"novo",
     {"-servico_tipo", "novo"},
     "Solicitação de Serviços",
     "Deseja abrir o endereço pelo seu navegador ? "},
};

TEST_F(FalhasDaPagina, RespostaQueNaoDeixaPaginaOfereceONavegadorPadrao) {
    for (const char* desvio : {"vazio", "download"}) {
        for (const auto& janela : kJanelas) {
            SCOPED_TRACE(std::string(desvio) + ", " + janela.nome);
            const std::string titulo = *janela.titulo ? janela.titulo : TituloChat();
            auto& cliente =
                Iniciar(Mais(ParametrosChat(FDemo->Url() + "/desvio/" + desvio), janela.extra));
            FPid = cliente.Processo().Pid();
            ASSERT_TRUE(nX::EsperarJanela(titulo, FPid));
            auto caixa = nX::EsperarOutraJanela(FPid, titulo);
            if (std::string(desvio) == "download") {
                // The file is offered for saving too (before or over the box); declined, it
                // leaves nothing either.
                auto salvar = nX::EsperarJanela("Salvar arquivo", FPid, 3s);
                ASSERT_TRUE(salvar) << "no save dialog for the download";
                ASSERT_TRUE(nX::Responder(*salvar, "Escape"));
                caixa = nX::EsperarOutraJanela(FPid, titulo);
            }
            ASSERT_TRUE(caixa) << "no box: the window waits for a page that never comes";
            EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
            const std::string texto = nX::TextoDaCaixa(caixa->id);
            EXPECT_NE(texto.find(janela.textoOferta), std::string::npos) << texto;
            nX::Teclar(caixa->id, "Escape");
            VerFimCompleto();
        }
    }
}

TEST_F(FalhasDaPagina, CargaSubstituidaPeloRedirecionamentoDoScriptNaoEhErro) {
    for (const auto& janela : kJanelas) {
        SCOPED_TRACE(janela.nome);
        FDemo->Reset();
        const std::string titulo = *janela.titulo ? janela.titulo : TituloChat();
        auto& cliente =
            Iniciar(Mais(ParametrosChat(FDemo->Url() + "/desvio/script"), janela.extra));
        FPid = cliente.Processo().Pid();
        auto carregada = FDemo->EsperarChamada("__loaded");
        ASSERT_TRUE(carregada) << "the page the script moved to did not load";
        const std::string href = (*carregada)["args"][0];
        EXPECT_EQ(href.find("/desvio/"), std::string::npos) << href;
        // The first page's picture would have held its load open for seconds more.
        EXPECT_FALSE(nX::EsperarOutraJanela(FPid, titulo, 5s)) << "a box for a replaced load";
        auto j = nX::Procurar(titulo, FPid);
        ASSERT_TRUE(j);
        if (!*janela.titulo) {
            EXPECT_TRUE(nX::PodeMaximizar(*j)) << "the chat window stayed in loading mode";
        }
        nX::Fechar(*j);
        VerFimCompleto();
    }
}

} // namespace
} // namespace nE2e
