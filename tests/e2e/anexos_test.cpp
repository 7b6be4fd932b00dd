// Screenshots and chosen files sent through the real client to the demo service, as the chat
// page asks for them; the file dialog is answered the way a user would, by typing a path.
#include "support/nE2eHarness.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

namespace nE2e {
namespace {

namespace fs = std::filesystem;

const char* const kTituloDialogo = "Selecione um arquivo para enviar ao atendente";

// Holds every upload that passes through it until released, so that a worker stays busy
// for as long as a test needs; everything else goes straight through to the demo service.
class TProxyRetentor {
public:
    explicit TProxyRetentor(std::string destino) : FDestino(std::move(destino)) {
        FServidor.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client c(FDestino);
            Repassar(c.Get(req.target), res);
        });
        FServidor.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client c(FDestino);
            if (req.path != "/arquivo/upload") {
                Repassar(c.Post(req.target, req.body, req.get_header_value("Content-Type").c_str()),
                         res);
                return;
            }
            {
                std::unique_lock<std::mutex> l(FTrava);
                ++FRetidos;
                FMudou.notify_all();
                FMudou.wait(l, [&] { return !FSegurando; });
                --FRetidos;
            }
            httplib::MultipartFormDataItems partes;
            for (const auto& [nome, parte] : req.files) {
                partes.push_back({parte.name, parte.content, parte.filename, parte.content_type});
            }
            Repassar(c.Post(req.target.c_str(), partes), res);
        });
        FServidor.Iniciar();
    }
    ~TProxyRetentor() {
        Segurar(false);
        FServidor.Parar();
    }
    std::string Url() const { return FServidor.Url(); }
    void Segurar(bool segurar) {
        std::lock_guard<std::mutex> l(FTrava);
        FSegurando = segurar;
        FMudou.notify_all();
    }
    bool EsperarRetido() {
        std::unique_lock<std::mutex> l(FTrava);
        return FMudou.wait_for(l, kEspera, [&] { return FRetidos > 0; });
    }

private:
    std::string FDestino;
    TServidorLocal FServidor;
    std::mutex FTrava;
    std::condition_variable FMudou;
    bool FSegurando = false;
    int FRetidos = 0;
};

class Anexos : public TE2eTeste {
protected:
    void SetUp() override {
        TE2eTeste::SetUp();
        FProxy = std::make_unique<TProxyRetentor>(FDemo->Url());
        // The service reached through the proxy.
        auto& cliente = Iniciar(ParametrosChat(FProxy->Url()));
        FPid = cliente.Processo().Pid();
        EsperarChatCarregado(cliente);
        ASSERT_FALSE(HasFailure()) << "the chat page is not ready";
        // What the page recorded while loading is in before a test counts the records.
        ASSERT_TRUE(EsperarComAnteriores("__loaded"));
    }
    void TearDown() override {
        TE2eTeste::TearDown();
        FClientes.clear();
        FProxy.reset();
    }

    // The names of the page calls made after the first `desde` calls, leaving out the
    // page's own records.
    std::vector<std::string> ChamadasDepois(size_t desde) {
        std::vector<std::string> nomes;
        const json todas = FDemo->Chamadas();
        for (size_t i = desde; i < todas.size(); ++i) {
            const std::string fn = todas[i]["fn"];
            if (fn.rfind("__", 0) == 0) {
                continue;
            }
            std::string texto = fn + "(";
            for (size_t k = 0; k < todas[i]["args"].size(); ++k) {
                texto += (k ? ", " : "") + todas[i]["args"][k].dump();
            }
            nomes.push_back(texto + ")");
        }
        return nomes;
    }
    size_t ContarChamadas() { return FDemo->Chamadas().size(); }

    // Each record of the page reaches the service by a post of its own, and posts overtake one
    // another: waits for the `n`-th call of `fn` together with every record its page made
    // before it, so that what is compared is the whole record up to that call.
    std::optional<json> EsperarComAnteriores(const std::string& fn, size_t n = 1) {
        const auto chamada = FDemo->EsperarChamada(fn, nullptr, kEspera, n);
        if (!chamada) {
            return std::nullopt;
        }
        const std::string pagina = (*chamada)["page"];
        const int ate = (*chamada)["seq"];
        const int desde = pagina == FPaginaReiniciada ? FPrimeiraDepoisDoReinicio : 0;
        const bool completas = EsperarAte([&] {
            int vistas = 0;
            for (const auto& c : FDemo->Chamadas()) {
                const int seq = c.value("seq", -1);
                vistas += c.value("page", "") == pagina && seq >= desde && seq <= ate ? 1 : 0;
            }
            return vistas == ate - desde + 1;
        });
        if (!completas) {
            ADD_FAILURE() << "records made before " << fn << " never arrived";
            return std::nullopt;
        }
        return chamada;
    }

    // Empties the service's records. Every record made so far has arrived (the page makes none
    // by itself), so the page's next one is the first of the new record.
    void Reiniciar() {
        int ultima = -1;
        std::string pagina;
        for (const auto& c : FDemo->Chamadas()) {
            if (c.value("seq", -1) > ultima) {
                ultima = c.value("seq", -1);
                pagina = c.value("page", "");
            }
        }
        FDemo->Reset();
        FPaginaReiniciada = pagina;
        FPrimeiraDepoisDoReinicio = ultima + 1;
    }

    // Commands run in order: once this one's answer is in, together with every record the page
    // made before it, the earlier ones are done.
    void Sentinela() {
        const size_t antes = FDemo->ChamadasDe("closeChat").size();
        Enviar("CloseChatWindowWithQuery");
        ASSERT_TRUE(EsperarComAnteriores("closeChat", antes + 1));
    }

    // Waits for the open-file dialog and answers it: a path typed into its name field and
    // Return, or Escape when `caminho` is empty.
    void ResponderDialogo(const std::string& caminho) {
        const auto dialogo = nX::EsperarJanela(kTituloDialogo, FPid);
        ASSERT_TRUE(dialogo) << "no file dialog";
        if (caminho.empty()) {
            nX::Teclar(*dialogo, "Escape");
        } else {
            nX::Ativar(*dialogo);
            const std::string cmd = "xdotool type --clearmodifiers --delay 5 '" + caminho + "'";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
            nX::Teclar(*dialogo, "Return");
        }
        ASSERT_TRUE(EsperarAte([&] { return !nX::Existe(*dialogo); })) << "the dialog stayed open";
    }

    std::string Arquivo(const std::string& nome, std::uintmax_t tamanho) {
        const fs::path p = FArquivos.Caminho() / nome;
        fs::create_directories(p.parent_path());
        {
            std::ofstream f(p, std::ios::binary);
            f << "conteúdo de teste";
        }
        fs::resize_file(p, tamanho);
        return p.string();
    }

    const std::string kTitulo = TituloChat();
    std::string FPaginaReiniciada;
    int FPrimeiraDepoisDoReinicio = 0;
    std::unique_ptr<TProxyRetentor> FProxy;
    int FPid = -1;
    TPastaTemp FArquivos;
};

TEST_F(Anexos, CapturaChegaAoServicoEAPaginaRecebeNomeEEndereco) {
    const size_t antes = ContarChamadas();
    Enviar("PrintScreenClient");
    ASSERT_TRUE(EsperarComAnteriores("uploadFile"));

    const json uploads = FDemo->Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const std::string nome = uploads[0]["name"];
    EXPECT_TRUE(std::regex_match(nome, std::regex(R"(ScreenShot_\d{14}\.jpg)"))) << nome;
    EXPECT_EQ(uploads[0]["content_type"], "application/octet-stream");
    EXPECT_EQ(ChamadasDepois(antes),
              (std::vector<std::string>{
                  "notifySendPrintScreen()", R"(enabledButton(".screenshot-button"))",
                  "uploadFile(\"" + nome + "\", " + uploads[0]["url"].dump() + ")"}));

    // The picture stays in the screenshots folder beside the program while the window is open:
    // a JPEG of the whole 1920 x 1080 screen, the very bytes the service received.
    const fs::path local = Cliente().PastaPrograma() / "temp" / "orvane_screenshots" / nome;
    ASSERT_TRUE(fs::exists(local));
    std::ifstream f(local, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(bytes.size(), uploads[0]["size"].get<size_t>());
    const auto sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    const auto u8 = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(u8(sof + 5) * 256 + u8(sof + 6), 1080);
    EXPECT_EQ(u8(sof + 7) * 256 + u8(sof + 8), 1920);
    // The window had left the screen: where it stands, the picture shows the empty (black)
    // desktop of the virtual display, not the chat page.
    const auto janela = nX::EsperarJanela(kTitulo, FPid);
    ASSERT_TRUE(janela) << "the window did not come back";
    const nX::TGeometria g = nX::GeometriaCliente(*janela);
    const std::string cmd = "convert '" + local.string() + "' -crop " + std::to_string(g.largura) +
                            "x" + std::to_string(g.altura) + "+" + std::to_string(g.x) + "+" +
                            std::to_string(g.y) + " -format '%[fx:mean]' info:";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char media[64] = {};
    const bool leu = std::fgets(media, sizeof media, p) != nullptr;
    pclose(p);
    ASSERT_TRUE(leu) << cmd;
    EXPECT_LT(std::stod(media), 0.05) << "the chat window is in the screenshot";
}

TEST_F(Anexos, SegundaCapturaDuranteAPrimeiraSoEscondeEMostraAJanela) {
    const size_t antes = ContarChamadas();
    FProxy->Segurar(true);
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FProxy->EsperarRetido());
    Enviar("PrintScreenClient");
    Sentinela();
    EXPECT_EQ(ChamadasDepois(antes),
              (std::vector<std::string>{"notifySendPrintScreen()", "closeChat()"}));
    EXPECT_TRUE(nX::Procurar(kTitulo, FPid)) << "the window did not come back";

    FProxy->Segurar(false);
    ASSERT_TRUE(FDemo->EsperarChamada("uploadFile"));
    EXPECT_EQ(FDemo->Uploads().size(), 1u);
    // Once done, the next screenshot goes out again.
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FDemo->EsperarChamada("uploadFile", nullptr, kEspera, 2));
    EXPECT_EQ(FDemo->Uploads().size(), 2u);
}

// The screenshot's pause while the window leaves the screen holds the page's later commands,
// not the window's thread: commands that waited together behind a box run in their order, the
// one behind the screenshot once its capture is taken.
TEST_F(Anexos, ComandoLogoAtrasDaCapturaRodaDepoisDelaTirada) {
    FProxy->Segurar(true);
    const size_t respostas = FDemo->ChamadasDe("closeChat").size();
    const size_t antes = ContarChamadas();
    Enviar("QueryClose|Continuar?|closeChat()");
    const auto caixa = nX::EsperarOutraJanela(FPid, kTitulo);
    ASSERT_TRUE(caixa) << "no box for QueryClose";
    Enviar("PrintScreenClient");
    Enviar("CloseChatWindowWithQuery");
    nX::Teclar(caixa->id, "Escape"); // No: the question's script does not run
    ASSERT_TRUE(EsperarComAnteriores("closeChat", respostas + 1));
    EXPECT_EQ(ChamadasDepois(antes),
              (std::vector<std::string>{"notifySendPrintScreen()", "closeChat()"}));
    FProxy->Segurar(false);
    EXPECT_TRUE(FDemo->EsperarChamada("uploadFile"));
}

TEST_F(Anexos, ComandoDeArquivoDuranteUploadDeArquivoNaoMostraDialogo) {
    const std::string caminho = Arquivo("a.txt", 100);
    const size_t antes = ContarChamadas();
    FProxy->Segurar(true);
    Enviar("FileUploadClient|txt");
    ResponderDialogo(caminho);
    ASSERT_TRUE(FProxy->EsperarRetido());
    // A dialog would hold the queue: the sentinel's answer shows that none opened.
    Enviar("FileUploadClient|txt");
    Sentinela();
    EXPECT_FALSE(nX::Procurar(kTituloDialogo, FPid));
    // A screenshot runs beside the file upload.
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FDemo->EsperarChamada("notifySendPrintScreen"));
    FProxy->Segurar(false);
    ASSERT_TRUE(EsperarComAnteriores("uploadFile", 2));
    EXPECT_EQ(FDemo->Uploads().size(), 2u);
    const auto chamadas = ChamadasDepois(antes);
    EXPECT_EQ(std::count(chamadas.begin(), chamadas.end(), "notifySendFile()"), 1);
    EXPECT_EQ(std::count(chamadas.begin(), chamadas.end(), R"(enabledButton(".fileinput-button"))"),
              1);
    EXPECT_EQ(
        std::count(chamadas.begin(), chamadas.end(), R"(enabledButton(".screenshot-button"))"), 1);
}

TEST_F(Anexos, UploadQueTerminaComPaginaAlheiaNaJanelaNaoEntregaNadaAEla) {
    // The action log says when the client has dropped its answers.
    std::ofstream(Cliente().PastaPrograma() / "logar_orvane").close();
    const fs::path log = Cliente().PastaPrograma() / "temp" / "orvaneLog.txt";
    const auto lerLog = [&] {
        std::ifstream f(log, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    };
    const std::string chat = FDemo->ChamadasDe("__loaded").at(0)["args"][0];

    FProxy->Segurar(true);
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FProxy->EsperarRetido());
    // The main frame goes to another origin, whose page would take the file's address.
    FDemo->Acao({{"kind", "navigate"}, {"url", FDemo->UrlEstrangeira() + "/demo/foreign"}});
    ASSERT_TRUE(FDemo->EsperarChamada(
        "__foreign", [](const json& c) { return c["args"][0] == "CloseChatWindow"; }));
    const size_t antes = ContarChamadas();
    FProxy->Segurar(false);
    // The log is written in the ANSI code page: the ASCII tail of the line is enough.
    const std::string recusa = "autorizada (" + FDemo->UrlEstrangeira() + ")";
    // The finished upload's two answers (the button and the file) are dropped, or else
    // the foreign page records the file's address: the first with its line, the second, of the
    // same kind within a second, counted in the line that ends that second.
    const auto recusadas = [&] {
        const std::string texto = lerLog();
        const auto primeira = texto.find(recusa);
        return primeira != std::string::npos &&
               texto.find("autorizada: mais 1 iguais no ", primeira) != std::string::npos;
    };
    ASSERT_TRUE(
        EsperarAte([&] { return recusadas() || !FDemo->ChamadasDe("uploadFile").empty(); }));
    EXPECT_EQ(ChamadasDepois(antes), std::vector<std::string>{});
    EXPECT_TRUE(recusadas()) << lerLog();
    EXPECT_EQ(FDemo->Uploads().size(), 1u) << "the upload itself went through";

    // Back on the service's page, answers flow again.
    FDemo->Acao({{"kind", "navigate"}, {"url", chat}});
    ASSERT_TRUE(FDemo->EsperarChamada(
        "__loaded", [&](const json& c) { return c["args"][0] == chat; }, kEspera, 2));
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FDemo->EsperarChamada("uploadFile"));
    EXPECT_EQ(FDemo->ChamadasDe("uploadFile").size(), 1u);
}

TEST_F(Anexos, FecharAJanelaDuranteUmUploadEncerraOProgramaNaHora) {
    FProxy->Segurar(true);
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FProxy->EsperarRetido());
    Sentinela(); // the command has ended: the window is back
    const auto janela = nX::EsperarJanela(kTitulo, FPid);
    ASSERT_TRUE(janela);
    nX::Fechar(*janela);
    // The upload is abandoned: the program does not wait for the service, and ends cleanly.
    const auto codigo = Cliente().EsperarFim();
    ASSERT_TRUE(codigo) << "the client kept running";
    EXPECT_EQ(*codigo, 0) << Cliente().Log();
    EXPECT_TRUE(FDemo->ChamadasDe("enabledButton").empty());
}

TEST_F(Anexos, ArquivoEscolhidoEhEnviadoOuRecusadoPorTamanhoEExtensao) {
    struct Case {
        std::string lista, nome;
        std::uintmax_t tamanho;
        bool enviado;
    };
    const std::vector<Case> cases = {
        {"pdf;png;jpg;txt", "exato.txt", 10485760, true},
        {"pdf;png;jpg;txt", "acima.txt", 10485761, false},
        {"pdf;PNG", "Foto.png", 10, true},
        {"pdf;PNG", "arquivo.zip", 10, false},
        {"pdf;png", "semextensao", 10, false},
        {"pdf;png;", "semextensao", 10, true},
        // A dotted folder is not the extension, and the folder does not go to the service.
        {"pdf;png", "pasta.pdf/relatorio", 10, false},
        {"pdf;png;", "pasta.pdf/relatorio", 10, true},
    };
    size_t enviados = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lista + " " + c.nome);
        const std::string caminho = Arquivo(c.nome, c.tamanho);
        const size_t antes = ContarChamadas();
        Enviar("FileUploadClient|" + c.lista);
        ResponderDialogo(caminho);
        if (c.enviado) {
            ++enviados;
            ASSERT_TRUE(EsperarComAnteriores("uploadFile", enviados));
            const json uploads = FDemo->Uploads();
            ASSERT_EQ(uploads.size(), enviados);
            EXPECT_EQ(uploads.back()["sent_name"], fs::path(c.nome).filename().string());
            EXPECT_EQ(uploads.back()["size"].get<std::uintmax_t>(), c.tamanho);
            EXPECT_EQ(ChamadasDepois(antes),
                      (std::vector<std::string>{"notifySendFile()",
                                                R"(enabledButton(".fileinput-button"))",
                                                "uploadFile(" + uploads.back()["name"].dump() +
                                                    ", " + uploads.back()["url"].dump() + ")"}));
        } else {
            ASSERT_TRUE(FDemo->EsperarChamada("processfailSendFile", nullptr, kEspera));
            Sentinela();
            EXPECT_EQ(ChamadasDepois(antes),
                      (std::vector<std::string>{R"(enabledButton(".fileinput-button"))",
                                                "processfailSendFile()", "closeChat()"}));
            EXPECT_EQ(FDemo->Uploads().size(), enviados);
            Reiniciar();
            enviados = 0;
        }
    }
}

TEST_F(Anexos, DialogoCanceladoNaoEnviaNada) {
    const size_t antes = ContarChamadas();
    Enviar("FileUploadClient|pdf;png");
    ResponderDialogo("");
    Sentinela();
    EXPECT_EQ(ChamadasDepois(antes), (std::vector<std::string>{"closeChat()"}));
    EXPECT_TRUE(FDemo->Uploads().empty());
}

TEST_F(Anexos, ErroDoServicoMostraACaixaESoReativaOBotao) {
    FDemo->StatusUpload(500);
    struct Case {
        std::string comando, arquivo, seletor;
    };
    const std::vector<Case> cases = {
        {"PrintScreenClient", "", ".screenshot-button"},
        {"FileUploadClient|txt", Arquivo("nota.txt", 100), ".fileinput-button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comando);
        const size_t antes = ContarChamadas();
        Enviar(c.comando);
        if (!c.arquivo.empty()) {
            ResponderDialogo(c.arquivo);
        }
        const auto caixa = nX::EsperarJanela("Erro", FPid);
        ASSERT_TRUE(caixa) << "no error box";
        const std::string texto = nX::TextoDaCaixa(*caixa);
        EXPECT_NE(texto.find("Ocorreu um erro ao enviar a imagem: "
                             "HTTP/1.1 500 Internal Server Error"),
                  std::string::npos)
            << texto;
        ASSERT_TRUE(nX::Responder(*caixa, "Return")) << "the box stayed open";
        Sentinela();
        const std::string primeira =
            c.arquivo.empty() ? "notifySendPrintScreen()" : "notifySendFile()";
        EXPECT_EQ(ChamadasDepois(antes),
                  (std::vector<std::string>{primeira, "enabledButton(\"" + c.seletor + "\")",
                                            "closeChat()"}));
    }
    EXPECT_TRUE(FDemo->Uploads().empty());
}

// A service that takes the upload and then goes silent (a dead link, a proxy that hangs):
// once no byte has moved for the bound (shortened here through the environment) the upload
// ends as any failed one, and the next screenshot can go.
class AnexosServicoMudo : public Anexos {
protected:
    void SetUp() override {
        setenv("ORVANE_LIMITE_UPLOAD_PARADO_S", "2", 1);
        Anexos::SetUp();
    }
    void TearDown() override {
        Anexos::TearDown();
        unsetenv("ORVANE_LIMITE_UPLOAD_PARADO_S");
    }
};

TEST_F(AnexosServicoMudo, UploadNuncaRespondidoMostraACaixaEReativaOBotao) {
    FProxy->Segurar(true);
    const size_t antes = ContarChamadas();
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FProxy->EsperarRetido()) << "the upload did not reach the service";
    const auto caixa = nX::EsperarJanela("Erro", FPid);
    ASSERT_TRUE(caixa) << "no error box";
    const std::string texto = nX::TextoDaCaixa(*caixa);
    EXPECT_NE(texto.find("Ocorreu um erro ao enviar a imagem: Timeout was reached: Operation too "
                         "slow"),
              std::string::npos)
        << texto;
    ASSERT_TRUE(nX::Responder(*caixa, "Return")) << "the box stayed open";
    Sentinela();
    EXPECT_EQ(ChamadasDepois(antes),
              (std::vector<std::string>{"notifySendPrintScreen()",
                                        R"(enabledButton(".screenshot-button"))", "closeChat()"}));

    FProxy->Segurar(false);
    Enviar("PrintScreenClient");
    EXPECT_TRUE(FDemo->EsperarChamada("uploadFile")) << "the next screenshot did not go";
}

} // namespace
} // namespace nE2e
