// What the embedded browser does for the user around the chat page, through real clicks on the
// real page: links that open a new window, downloads, the context menu, the page's own dialogs,
// the function of the page in its frames and the permissions a page asks for.
#include "support/nE2eHarness.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace nE2e {
namespace {

bool Contem(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}

class Navegador : public TE2eTeste {
protected:
    void SetUp() override {
        TE2eTeste::SetUp();
        AbrirChat();
    }

    // A link the attendant sends, shown in the conversation; returns its centre on the screen.
    std::pair<int, int> Link(const std::string& id, const std::string& url, json extra = {}) {
        json acao = {{"kind", "link"}, {"id", id}, {"url", url}};
        for (auto& [k, v] : extra.items()) {
            acao[k] = v;
        }
        FDemo->Acao(acao);
        auto c = FDemo->EsperarChamada("__link", [&](const json& c) { return c["args"][0] == id; });
        EXPECT_TRUE(c) << "the page did not show the link " << id;
        return c ? Centro((*c)["args"], 1) : std::pair<int, int>{-1, -1};
    }

    // The centre of an element of the page on the screen.
    std::pair<int, int> Elemento(const std::string& seletor) {
        auto c = CentroNaTela(seletor);
        EXPECT_TRUE(c) << "the page did not measure " << seletor;
        return c.value_or(std::pair<int, int>{-1, -1});
    }

    // The page fills the client area of the chat window.
    std::pair<int, int> Centro(const json& args, size_t inicio) {
        if (args.size() < inicio + 4) {
            ADD_FAILURE() << "no rectangle in " << args.dump();
            return {-1, -1};
        }
        const nX::TGeometria g = nX::GeometriaCliente(FJanela);
        return {g.x + args[inicio].get<int>() + args[inicio + 2].get<int>() / 2,
                g.y + args[inicio + 1].get<int>() + args[inicio + 3].get<int>() / 2};
    }

    // A window of the client other than the chat window (a box, a dialog).
    std::optional<nX::TInfo> OutraJanela(std::chrono::milliseconds limite = kEspera) {
        return nX::EsperarOutraJanela(FPid, FJanela, limite);
    }

    // The page is still the chat page and the bridge still works.
    void ChatContinua() {
        FDemo->Enfileirar("OnOpenCall");
        EXPECT_TRUE(FDemo->EsperarChamada("buildRemoteButton", nullptr, kEspera, ++FAberturas))
            << "the chat page no longer answers";
        size_t chats = 0;
        for (const auto& c : FDemo->ChamadasDe("__loaded")) {
            chats += Contem(c["args"][0], "/api/atendimentocliente?") ? 1 : 0;
        }
        EXPECT_EQ(chats, 1u) << "the chat page was loaded again";
        EXPECT_EQ(FDemo->ChamadasDe("__loaded").size(), FCarregamentos)
            << "another document was loaded in the chat window";
    }

    size_t FAberturas = 0;
    // Documents that recorded their load: the chat page and the frames put in it.
    size_t FCarregamentos = 1;
};

std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> linhas;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        linhas.push_back(l);
    }
    return linhas;
}

TEST_F(Navegador, LinksParaNovaJanelaVaoAoNavegadorPadraoQuandoOEsquemaEhDaWebOuDeEmail) {
    const std::string ajuda = FDemo->Url() + "/ajuda/artigo?id=7";
    struct TCaso {
        const char* id;
        std::string url;
        bool porScript; // window.open from the click rather than target="_blank"
    };
    const TCaso recusados[] = {
        {"ftp", "ftp://127.0.0.1/pub/x.txt", false},
        {"arquivo", "file:///etc/hostname", false},
        {"dados", "data:text/html,<p>oi</p>", false},
        {"programa", "orvane-teste:abrir?x=1", false},
        {"programa-script", "orvane-teste:abrir?x=2", true},
        // A mail link that names nobody.
        {"mailto-vazio", "mailto:", false},
    };
    const TCaso aceitos[] = {
        {"http", ajuda, false},
        {"https-script", "https://127.0.0.1:9/artigo", true},
        {"mailto", "mailto:suporte@example.com.br?subject=Ajuda", false},
        {"mailto-janela", "mailto:vendas@example.com.br", false},
    };
    std::vector<std::pair<int, int>> pontos;
    for (const auto& c : recusados) {
        pontos.push_back(
            Link(c.id, c.url, {{"target", "_blank"}, {"open", c.porScript}, {"text", c.id}}));
    }
    for (const auto& c : recusados) {
        SCOPED_TRACE(c.id);
        nX::Clicar(pontos.front().first, pontos.front().second);
        pontos.erase(pontos.begin());
    }
    // A window the page opens with no click of the user's.
    FDemo->Acao({{"kind", "open"}, {"url", ajuda + "&script=1"}});
    ASSERT_TRUE(FDemo->EsperarChamada("__open"));

    size_t abertos = 0;
    for (const auto& c : aceitos) {
        SCOPED_TRACE(c.id);
        // The last mail link without a target: the engine hands such addresses over itself.
        json extra = {{"open", c.porScript}, {"text", c.id}};
        if (std::string(c.id) != "mailto-janela") {
            extra["target"] = "_blank";
        }
        const auto [x, y] = Link(c.id, c.url, extra);
        nX::Clicar(x, y);
        const auto abertas = Cliente().EsperarNavegador(++abertos);
        ASSERT_EQ(abertas.size(), abertos) << "the click on " << c.url << " opened nothing";
        EXPECT_EQ(abertas.back(), c.url);
    }
    // The refused ones came first: had any been opened, it would stand before the others. A
    // command answered after every click is the barrier for any of them still on its way.
    ChatContinua();
    EXPECT_EQ(Cliente().Navegador().size(), abertos);
    EXPECT_TRUE(OutraJanela(0ms) == std::nullopt) << "a click brought up a window";
    for (const auto& r : FDemo->Requisicoes()) {
        EXPECT_EQ(r["path"].get<std::string>().rfind("/ajuda", 0), std::string::npos)
            << "the client itself loaded " << r["target"];
    }
}

// A link over the system's limit for one program argument: the default browser cannot be
// started, and the user is told so; the chat stays.
TEST_F(Navegador, LinkQueONavegadorPadraoNaoAceitaEhDitoNumaCaixaEOChatFica) {
    const std::string longo = FDemo->Url() + "/ajuda/artigo?q=" + std::string(140000, 'a');
    const auto [x, y] = Link("longo", longo, {{"target", "_blank"}, {"text", "longo"}});
    nX::Clicar(x, y);
    auto caixa = OutraJanela();
    ASSERT_TRUE(caixa) << "no box for a browser that could not be started";
    EXPECT_EQ(caixa->titulo, TituloChat());
    const std::string texto = nX::TextoDaCaixa(caixa->id);
    EXPECT_TRUE(Contem(texto, "Não foi possível abrir o navegador padrão: Argument list too long"))
        << texto;
    ASSERT_TRUE(nX::Responder(caixa->id, "Return"));
    EXPECT_TRUE(Cliente().Navegador().empty());
    ChatContinua();
}

// A private Downloads folder: the user's folder settings say where it is.
TOrvane::TPreparo PastaDownloads(std::filesystem::path* pasta) {
    return [pasta](const std::filesystem::path& programa) {
        *pasta = programa / "Meus Downloads";
        std::filesystem::create_directories(*pasta);
        std::ofstream(programa / "xdg-config" / "user-dirs.dirs")
            << "XDG_DOWNLOAD_DIR=\"" << pasta->string() << "\"\n";
    };
}

std::string ConteudoDemo(size_t tamanho) {
    std::string s;
    for (size_t i = 0; i < tamanho; ++i) {
        s.push_back(static_cast<char>((i * 7 + 3) % 251));
    }
    return s;
}

std::string LerArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Navegador, DownloadEhSalvoOndeOUsuarioDizComProgressoEFim) {
    std::filesystem::path downloads;
    FClientes.clear();
    FDemo->Reset();
    ASSERT_NO_FATAL_FAILURE(AbrirChat(PastaDownloads(&downloads)));

    // A file the attendant sends, slow enough in its second half to watch it come.
    constexpr size_t kTamanho = 300000;
    const std::string url = FDemo->Url() +
                            "/demo/download?name=relatorio.pdf&size=" + std::to_string(kTamanho) +
                            "&pause=4000";
    const auto [x, y] = Link("anexo", url, {{"download", ""}, {"text", "relatorio.pdf"}});
    nX::Clicar(x, y);

    auto salvar = OutraJanela();
    ASSERT_TRUE(salvar) << "no save dialog";
    EXPECT_EQ(salvar->titulo, "Salvar arquivo");
    const std::string textoSalvar = nX::TextoDaCaixa(salvar->id);
    if (nX::AcessibilidadeAtiva()) {
        EXPECT_TRUE(Contem(textoSalvar, "Salvar")) << textoSalvar;
        EXPECT_TRUE(Contem(textoSalvar, "Cancelar")) << textoSalvar;
        EXPECT_FALSE(Contem(textoSalvar, "Cancel\n")) << textoSalvar;
    }
    ASSERT_TRUE(nX::Responder(salvar->id, "Return"));

    auto progresso = nX::EsperarJanela("Download de arquivo", FPid);
    ASSERT_TRUE(progresso) << "no download window";
    if (nX::AcessibilidadeAtiva()) {
        // The window may show before the first bytes are counted; the demo then holds the
        // second half back long enough to read the halfway mark.
        std::string durante;
        EsperarAte([&] {
            durante = nX::TextoDaCaixa(*progresso);
            return Contem(durante, "146,5 kB de 293,0 kB");
        });
        EXPECT_TRUE(Contem(durante, "Baixando \u201crelatorio.pdf\u201d")) << durante;
        EXPECT_TRUE(Contem(durante, "146,5 kB de 293,0 kB")) << durante;
        EXPECT_TRUE(Contem(durante, "Cancelar")) << durante;
        // A screen reader hears the bar as the download and how far it is.
        auto barra = nX::ObjetoAcessivel(*progresso, "progress bar",
                                         "Baixando \u201crelatorio.pdf\u201d\u2026");
        ASSERT_TRUE(barra) << "the download's bar has no name";
        EXPECT_EQ(barra->porcento, "50");
    }
    const auto arquivo = downloads / "relatorio.pdf";
    ASSERT_TRUE(EsperarAte([&] {
        return nX::AcessibilidadeAtiva()
                   ? Contem(nX::TextoDaCaixa(*progresso), "Download concluído")
                   : std::filesystem::exists(arquivo) &&
                         std::filesystem::file_size(arquivo) == kTamanho;
    })) << nX::TextoDaCaixa(*progresso);
    EXPECT_EQ(LerArquivo(arquivo), ConteudoDemo(kTamanho));
    if (nX::AcessibilidadeAtiva()) {
        const std::string fim = nX::TextoDaCaixa(*progresso);
        EXPECT_TRUE(Contem(fim, "Download concluído: \u201crelatorio.pdf\u201d")) << fim;
        EXPECT_TRUE(Contem(fim, "Salvo em " + downloads.string())) << fim;
        EXPECT_TRUE(Contem(fim, "Fechar")) << fim;
        auto barra = nX::ObjetoAcessivel(*progresso, "progress bar",
                                         "Download concluído: \u201crelatorio.pdf\u201d");
        ASSERT_TRUE(barra) << "the bar does not say that the download has ended";
        EXPECT_EQ(barra->porcento, "100");
    }
    ASSERT_TRUE(nX::Responder(*progresso, "Return"));
    ChatContinua();
}

TEST_F(Navegador, DownloadQueFalhaOuEhRecusadoAvisaEOChatFica) {
    std::filesystem::path downloads;
    FClientes.clear();
    FDemo->Reset();
    ASSERT_NO_FATAL_FAILURE(AbrirChat(PastaDownloads(&downloads)));

    // An ordinary link to an attachment: the main frame's navigation becomes a download,
    // which the user declines.
    const std::string recusado = FDemo->Url() + "/demo/download?name=planilha.xlsx&size=1000";
    auto [x, y] = Link("planilha", recusado, {{"text", "planilha.xlsx"}});
    nX::Clicar(x, y);
    auto salvar = OutraJanela();
    ASSERT_TRUE(salvar) << "no save dialog";
    EXPECT_EQ(salvar->titulo, "Salvar arquivo");
    ASSERT_TRUE(nX::Responder(salvar->id, "Escape"));
    // A command answered after the answer to the dialog: a download would have its window by then.
    ChatContinua();
    EXPECT_FALSE(nX::Procurar("Download de arquivo", FPid)) << "a declined download ran";
    EXPECT_TRUE(std::filesystem::is_empty(downloads));

    // The user cancels while the file comes.
    const std::string lento =
        FDemo->Url() + "/demo/download?name=video.mp4&size=400000&pause=15000";
    std::tie(x, y) = Link("lento", lento, {{"download", ""}, {"text", "video.mp4"}});
    nX::Clicar(x, y);
    salvar = OutraJanela();
    ASSERT_TRUE(salvar) << "no save dialog";
    ASSERT_TRUE(nX::Responder(salvar->id, "Return"));
    auto janelaLenta = nX::EsperarJanela("Download de arquivo", FPid);
    ASSERT_TRUE(janelaLenta) << "no download window";
    if (nX::AcessibilidadeAtiva()) {
        ASSERT_TRUE(EsperarAte([&] {
            return Contem(nX::TextoDaCaixa(*janelaLenta), "195,3 kB de 390,6 kB");
        })) << nX::TextoDaCaixa(*janelaLenta);
    }
    nX::Teclar(*janelaLenta, "Return");
    if (nX::AcessibilidadeAtiva()) {
        std::string texto;
        EXPECT_TRUE(EsperarAte([&] {
            texto = nX::TextoDaCaixa(*janelaLenta);
            return Contem(texto, "Download cancelado: \u201cvideo.mp4\u201d");
        })) << texto;
        EXPECT_TRUE(Contem(texto, "Fechar")) << texto;
    }
    ASSERT_TRUE(nX::Responder(*janelaLenta, "Return"));
    EXPECT_TRUE(EsperarAte([&] { return std::filesystem::is_empty(downloads); }, 5s));

    // The server breaks off half-way.
    const std::string quebrado = FDemo->Url() + "/demo/download?name=dados.zip&size=200000&fail=1";
    std::tie(x, y) = Link("quebrado", quebrado, {{"download", ""}, {"text", "dados.zip"}});
    nX::Clicar(x, y);
    salvar = OutraJanela();
    ASSERT_TRUE(salvar) << "no save dialog";
    ASSERT_TRUE(nX::Responder(salvar->id, "Return"));
    auto progresso = nX::EsperarJanela("Download de arquivo", FPid);
    ASSERT_TRUE(progresso) << "no download window";
    if (nX::AcessibilidadeAtiva()) {
        std::string texto;
        EXPECT_TRUE(EsperarAte([&] {
            texto = nX::TextoDaCaixa(*progresso);
            return Contem(texto, "Não foi possível baixar \u201cdados.zip\u201d.");
        })) << texto;
        EXPECT_TRUE(Contem(texto, "A conexão foi interrompida.")) << texto;
        EXPECT_TRUE(Contem(texto, "Fechar")) << texto;
    }
    ASSERT_TRUE(nX::Responder(*progresso, "Return"));
    // Nothing half-written is left behind.
    EXPECT_TRUE(EsperarAte([&] { return std::filesystem::is_empty(downloads); }, 5s));
    EXPECT_FALSE(OutraJanela(2s)) << "an error box came besides the download window";
    ChatContinua();
}

// A peer of another origin for a frame put into the chat page: `/quadro` clicks its own
// `<a download>` from a script, over and over, and `/senha` answers 401 with a realm that
// passes for the service's. It counts what it was asked.
class TQuadroEstrangeiro {
public:
    TQuadroEstrangeiro() {
        FServidor.Get("/quadro", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"(<!DOCTYPE html><html><body><a id="a" download
                href="/boleto.pdf.exe">boleto</a><script>
                setInterval(function () { document.getElementById('a').click(); }, 150);
                </script></body></html>)",
                            "text/html");
        });
        FServidor.Get("/boleto.pdf.exe", [this](const httplib::Request&, httplib::Response& res) {
            ++FDownloads;
            res.set_header("Content-Disposition", "attachment; filename=\"boleto.pdf.exe\"");
            res.set_content(std::string(1000, 'x'), "application/octet-stream");
        });
        FServidor.Get("/senha", [this](const httplib::Request& req, httplib::Response& res) {
            ++FSenhas;
            if (req.has_header("Authorization")) {
                FAutorizacoes = true;
            }
            res.status = 401;
            res.set_header("WWW-Authenticate",
                           "Basic realm=\"Suporte Orvane - digite sua senha de rede\"");
            res.set_content("<html><body>Acesso negado</body></html>", "text/html");
        });
        FServidor.Iniciar();
    }
    ~TQuadroEstrangeiro() { FServidor.Parar(); }
    std::string Url() const { return FServidor.Url(); }
    int Downloads() const { return FDownloads; }
    int Senhas() const { return FSenhas; }
    bool Autorizacoes() const { return FAutorizacoes; }

private:
    TServidorLocal FServidor;
    std::atomic<int> FDownloads{0};
    std::atomic<int> FSenhas{0};
    std::atomic<bool> FAutorizacoes{false};
};

TEST_F(Navegador, UmFrameDeOutraOrigemNaoBaixaNemPedeSenha) {
    TQuadroEstrangeiro fora;
    // Downloads the frame's script starts, one after another: none is offered.
    FDemo->Acao({{"kind", "frame"}, {"url", fora.Url() + "/quadro"}});
    EsperarAte(
        [&] { return fora.Downloads() >= 6 || nX::Procurar("Salvar arquivo", FPid).has_value(); });
    ASSERT_FALSE(nX::Procurar("Salvar arquivo", FPid)) << "a frame's download was offered";
    ASSERT_GE(fora.Downloads(), 6) << "the frame did not click";
    // A frame that asks for a password, as the service would: no question.
    FDemo->Acao({{"kind", "frame"}, {"url", fora.Url() + "/senha"}});
    ASSERT_TRUE(EsperarAte([&] { return fora.Senhas() >= 1; })) << "the frame did not load";
    ChatContinua();
    EXPECT_FALSE(nX::Procurar("Salvar arquivo", FPid)) << "a frame's download was offered";
    EXPECT_FALSE(OutraJanela(0ms)) << "a frame of another origin brought up a box";
    EXPECT_FALSE(fora.Autorizacoes()) << "a name and password went to the frame's host";
    EXPECT_GE(fora.Downloads(), 6);
}

TEST_F(Navegador, MenuDeContextoTemSoOsItensDeEdicaoEmPortugues) {
    if (!nX::AcessibilidadeAtiva()) {
        GTEST_SKIP() << "no accessibility bus: the menu cannot be read";
    }
    auto menu = [&](std::pair<int, int> ponto) {
        nX::TLeitorMenu leitor(FPid);
        EXPECT_TRUE(leitor.Pronto());
        nX::Clicar(ponto.first, ponto.second, 3);
        return leitor.Itens();
    };
    auto nomes = [](const std::vector<nX::TItemMenu>& itens) {
        std::vector<std::string> r;
        for (const auto& i : itens) {
            r.push_back(i.nome + (i.ativo ? "" : " (inativo)"));
        }
        return r;
    };
    auto escolher = [](const std::vector<nX::TItemMenu>& itens, const std::string& nome) {
        for (const auto& i : itens) {
            if (i.nome == nome) {
                nX::Clicar(i.area.x + i.area.largura / 2, i.area.y + i.area.altura / 2);
                return true;
            }
        }
        return false;
    };

    const std::string endereco = FDemo->Url() + "/ajuda/artigo?id=9";
    const auto link = Link("artigo", endereco, {{"target", "_blank"}, {"text", "Artigo"}});
    const auto itensLink = menu(link);
    // The page's message field has the keyboard, empty: there is nothing to select.
    EXPECT_EQ(nomes(itensLink),
              (std::vector<std::string>{"Copiar (inativo)", "Selecionar tudo (inativo)",
                                        "Copiar endereço do link"}));
    ASSERT_TRUE(escolher(itensLink, "Copiar endereço do link"));

    // A field the user types in: the editing items; the address copied is pasted there.
    const auto campo = Elemento("#textoLivre");
    nX::Clicar(campo.first, campo.second);
    const auto itensCampo = menu(campo);
    EXPECT_EQ(nomes(itensCampo), (std::vector<std::string>{"Recortar (inativo)", "Copiar (inativo)",
                                                           "Colar", "Selecionar tudo (inativo)"}));
    ASSERT_TRUE(escolher(itensCampo, "Colar"));
    FDemo->Acao({{"kind", "value"}, {"selector", "#textoLivre"}});
    auto valor = FDemo->EsperarChamada("__value");
    ASSERT_TRUE(valor);
    EXPECT_EQ((*valor)["args"][1], endereco);

    // Plain text of the page.
    const auto texto = Elemento("header h1");
    EXPECT_EQ(nomes(menu(texto)),
              (std::vector<std::string>{"Copiar (inativo)", "Selecionar tudo"}));
    nX::Teclar(FJanela, "Escape");
    EXPECT_TRUE(Cliente().Navegador().empty());
    ChatContinua();
}

TEST_F(Navegador, DialogosDaPaginaSaoEmPortuguesComOTituloDaJanela) {
    struct TCaso {
        const char* tipo;
        const char* texto;
        const char* valor; // prompt's default
        const char* tecla;
        std::vector<std::string> botoes;
        json resultado;
        // What the box must show of the text, where it is not the whole text.
        std::string mostrado = {};
        std::string cortado = {};
    };
    // The page's text is data: markup shows as written, and a text of a page that floods its
    // boxes is cut as every box of the client's cuts it.
    const std::string marcacao = "<b>Negrito</b> &amp; <a href=\"x\">link</a>";
    const std::string longo = std::string(2100, 'a') + "FIM";
    const std::string inicioLongo = std::string(1999, 'a') + "\u2026";
    const TCaso casos[] = {
        {"alert", "Seu chamado foi aberto.", "", "Return", {"OK"}, "undefined"},
        {"confirm", "Deseja enviar a avaliação?", "", "Return", {"OK", "Cancelar"}, true},
        {"confirm", "Deseja enviar a avaliação?", "", "Escape", {"OK", "Cancelar"}, false},
        {"prompt", "Qual o número do pedido?", "1024", "Return", {"OK", "Cancelar"}, "1024"},
        {"prompt", "Qual o número do pedido?", "1024", "Escape", {"OK", "Cancelar"}, nullptr},
        {"alert", marcacao.c_str(), "", "Return", {"OK"}, "undefined"},
        {"confirm", marcacao.c_str(), "", "Escape", {"OK", "Cancelar"}, false},
        {"prompt", marcacao.c_str(), "", "Escape", {"OK", "Cancelar"}, nullptr},
        {"alert", longo.c_str(), "", "Return", {"OK"}, "undefined", inicioLongo, "FIM"},
        {"prompt", longo.c_str(), "", "Escape", {"OK", "Cancelar"}, nullptr, inicioLongo, "FIM"},
    };
    size_t n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.tecla + " " +
                     std::string(c.texto).substr(0, 40));
        FDemo->Acao({{"kind", "dialog"}, {"type", c.tipo}, {"text", c.texto}, {"value", c.valor}});
        auto caixa = OutraJanela();
        ASSERT_TRUE(caixa) << "no box";
        EXPECT_EQ(caixa->titulo, TituloChat());
        EXPECT_TRUE(nX::TituloInteiro(caixa->id));
        const std::string texto = nX::TextoDaCaixa(caixa->id);
        if (nX::AcessibilidadeAtiva()) {
            const auto linhas = Linhas(texto);
            EXPECT_TRUE(Contem(texto, c.mostrado.empty() ? std::string(c.texto) : c.mostrado))
                << texto;
            if (!c.cortado.empty()) {
                EXPECT_FALSE(Contem(texto, c.cortado)) << texto;
            }
            for (const auto& b : c.botoes) {
                EXPECT_TRUE(std::find(linhas.begin(), linhas.end(), b) != linhas.end())
                    << b << " missing in\n"
                    << texto;
            }
            for (const char* ingles : {"Cancel", "Javascript", "JavaScript"}) {
                EXPECT_TRUE(std::find(linhas.begin(), linhas.end(), ingles) == linhas.end())
                    << texto;
            }
        }
        for (const std::string& parte :
             {std::string("http"), std::string("token"), std::string("127.0.0.1")}) {
            EXPECT_FALSE(Contem(caixa->titulo + "\n" + texto, parte)) << texto;
        }
        ASSERT_TRUE(nX::Responder(caixa->id, c.tecla));
        auto r = FDemo->EsperarChamada("__dialog", nullptr, kEspera, ++n);
        ASSERT_TRUE(r);
        EXPECT_EQ((*r)["args"][0], c.tipo);
        EXPECT_EQ((*r)["args"][1], c.resultado);
    }

    // The leave-page question, when the user follows a link away from a page that asks.
    FDemo->Acao({{"kind", "leave"}});
    ASSERT_TRUE(FDemo->EsperarChamada("__leave"));
    const std::string fora = FDemo->UrlEstrangeira() + "/demo/foreign";
    const auto [x, y] = Link("sair", fora, {{"text", "Outra página"}});
    for (const char* tecla : {"Escape", "Return"}) {
        SCOPED_TRACE(tecla);
        nX::Clicar(x, y);
        auto caixa = OutraJanela();
        ASSERT_TRUE(caixa) << "no leave-page question";
        EXPECT_EQ(caixa->titulo, TituloChat());
        if (nX::AcessibilidadeAtiva()) {
            const std::string texto = nX::TextoDaCaixa(caixa->id);
            const auto linhas = Linhas(texto);
            EXPECT_TRUE(Contem(texto, "Deseja sair desta página?")) << texto;
            for (const char* b : {"Sair", "Ficar"}) {
                EXPECT_TRUE(std::find(linhas.begin(), linhas.end(), b) != linhas.end())
                    << b << " missing in\n"
                    << texto;
            }
            EXPECT_FALSE(Contem(texto, "leave")) << texto;
        }
        ASSERT_TRUE(nX::Responder(caixa->id, tecla));
        if (std::string(tecla) == "Escape") {
            ChatContinua();
        }
    }
    EXPECT_TRUE(FDemo->EsperarChamada("__loaded", [&](const json& c) {
        return c["args"][0] == fora;
    })) << "leaving was not honoured";
}

TEST_F(Navegador, TodoFrameTemAFuncaoESuasChamadasNaoRodamNada) {
    for (const auto& origem : FDemo->OrigensDeFora()) {
        SCOPED_TRACE(origem);
        auto pronto = FDemo->CarregarQuadro(origem + "/demo/frame");
        ASSERT_TRUE(pronto) << "the frame did not load";
        ASSERT_TRUE(FDemo->EsperarAnteriores(*pronto));
        ++FCarregamentos;
        for (const auto& tentativa : FDemo->ChamadasDe("__frame_attempt")) {
            if (tentativa["page"] != (*pronto)["page"]) {
                continue;
            }
            const std::string nome = tentativa["args"][0];
            if (nome == "external" || nome == "window.external") {
                EXPECT_EQ(tentativa["args"][1], "undefined") << nome;
                EXPECT_EQ(tentativa["args"][2], "") << nome << " threw";
            }
        }
    }
    // Had a frame's OnOpenCall run, its answer would come before this one's.
    ChatContinua();
    EXPECT_EQ(FDemo->ChamadasDe("buildRemoteButton").size(), 1u) << "a frame's OnOpenCall ran";
}

TEST_F(Navegador, PedidosDePermissaoSaoRecusadosSemPerguntar) {
    const std::pair<const char*, const char*> casos[] = {
        {"notifications", "denied"},
        {"geolocation", "denied"},
        {"clipboard-read", "denied: NotAllowedError"},
    };
    for (const auto& [nome, esperado] : casos) {
        SCOPED_TRACE(nome);
        FDemo->Acao({{"kind", "permission"}, {"name", nome}});
        auto r = FDemo->EsperarChamada("__permission",
                                       [&](const json& c) { return c["args"][0] == nome; });
        ASSERT_TRUE(r) << "the request got no answer";
        EXPECT_EQ((*r)["args"][1], esperado);
    }
    EXPECT_FALSE(OutraJanela(0ms)) << "the user was asked";
    ChatContinua();
}

} // namespace
} // namespace nE2e
