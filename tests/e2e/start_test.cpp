// The client's start: which window opens for which launch, where, with what address, and the
// paths that end in a box, in the default browser or in an earlier window.
#include "comum/nCasosJanelas_U.h"
#include "comum/nCasosParametros_U.h"
#include "support/nE2eHarness.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace nE2e {
namespace {

std::string Hoje() {
    std::time_t agora = std::time(nullptr);
    char buf[16];
    std::strftime(buf, sizeof buf, "%d/%m/%Y", std::localtime(&agora));
    return buf;
}

bool TerminaCom(const std::string& texto, const std::string& fim) {
    return texto.size() >= fim.size() &&
           texto.compare(texto.size() - fim.size(), fim.size(), fim) == 0;
}

std::vector<std::string> Sem(std::vector<std::string> parametros, const std::string& nome) {
    for (size_t i = 0; i + 1 < parametros.size(); ++i) {
        if (parametros[i] == nome) {
            parametros.erase(parametros.begin() + static_cast<long>(i),
                             parametros.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    return parametros;
}

std::vector<std::string> Mais(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The window is `largura` x `altura` outside, its right edge on the screen's, its bottom 50
// pixels above the screen's bottom (1920 x 1080).
void VerNoCanto(nX::TJanela janela, int largura, int altura) {
    const auto g = nX::GeometriaExterna(janela);
    EXPECT_EQ(g.largura, largura);
    EXPECT_EQ(g.altura, altura);
    EXPECT_EQ(g.x, 1920 - largura);
    EXPECT_EQ(g.y, 1080 - altura - 50);
}

// The default browser got one address, of the service's `prefixo`, and without the flag that
// marks the client's own window.
void VerAberto(const std::vector<std::string>& aberto, const std::string& prefixo) {
    ASSERT_EQ(aberto.size(), 1u);
    EXPECT_EQ(aberto[0].rfind(prefixo, 0), 0u) << aberto[0];
    EXPECT_EQ(aberto[0].find("isTalmiro"), std::string::npos) << aberto[0];
}

// The answers to the box that offers the default browser, each tried on a client of its own.
struct TResposta {
    const char* nome;
    const char* tecla;
    bool abreNavegador;
};
const TResposta kRespostas[] = {{"Sim", "Return", true}, {"Não", "Escape", false}};

// Answers the offer: the client ends either way, and only Yes hands the address, of the
// service's `prefixo`, to the default browser. `aberto`: what it was handed.
void ResponderOferta(TOrvane& cliente, nX::TJanela caixa, const TResposta& resposta,
                     const std::string& prefixo, std::vector<std::string>& aberto) {
    nX::Teclar(caixa, resposta.tecla);
    EXPECT_EQ(cliente.EsperarFim(), 0);
    aberto = cliente.EsperarNavegador(1, resposta.abreNavegador ? 10s : 3s);
    if (resposta.abreNavegador) {
        VerAberto(aberto, prefixo);
    } else {
        EXPECT_TRUE(aberto.empty());
    }
}

class Inicio : public TE2eTeste {};

// Makes the client see an unsupported system: its copy runs in a mount namespace of its own
// where /etc/os-release names Windows XP. With `logQuebrado` the action log is on and cannot
// be written ("temp" is a file).
TOrvane::TPreparo SistemaSemSuporte(bool logQuebrado) {
    return [logQuebrado](const std::filesystem::path& pasta) {
        namespace fs = std::filesystem;
        // The copy of the client: the one executable besides the browser stand-in and the
        // engine module.
        fs::path exe;
        for (const auto& e : fs::directory_iterator(pasta)) {
            if (e.is_regular_file() && e.path().extension() != ".sh" &&
                e.path().extension() != ".so" &&
                (e.status().permissions() & fs::perms::owner_exec) != fs::perms::none) {
                exe = e.path();
            }
        }
        fs::rename(exe, exe.string() + ".bin");
        std::ofstream(exe.string() + ".os-release") << "PRETTY_NAME=\"Microsoft Windows XP\"\n";
        std::ofstream(exe) << "#!/bin/sh\n"
                              "exec unshare -m --propagation private sh -c "
                              "'mount --bind \"$0.os-release\" /etc/os-release && "
                              "exec \"$0.bin\" \"$@\"' \"$0\" \"$@\"\n";
        fs::permissions(exe, fs::perms::owner_all);
        if (logQuebrado) {
            std::ofstream(pasta / "logar_orvane").close();
            std::ofstream(pasta / "temp") << "not a folder";
        }
    };
}

// A log that cannot be written (a current folder the user cannot write) stops nothing: the
// browser opens all the same. A browser that cannot be started (an address over the system's
// limit for one argument) is an error that ends the program with the error box.
TEST_F(Inicio, SistemaSemSuporteOfereceONavegadorEFalhaNeleTerminaNaCaixaDeErro) {
    struct Caso {
        const char* nome;
        bool logQuebrado;
        std::vector<std::string> parametros;
        const char* segundaCaixa; // empty: none
        int codigo;
    };
    const Caso casos[] = {
        {"the browser opens", false, ParametrosChat(FDemo->Url()), "", 0},
        {"the log cannot be written", true, ParametrosChat(FDemo->Url()), "", 0},
        {"the browser cannot be started", false,
         Mais(Sem(ParametrosChat(FDemo->Url()), "-NomeUsuario"),
              {"-NomeUsuario", std::string(120000, 'J')}),
         "Application Error", 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& cliente = Iniciar(caso.parametros, SistemaSemSuporte(caso.logQuebrado));
        auto aviso = nX::EsperarOutraJanela(cliente.Processo().Pid(), "");
        ASSERT_TRUE(aviso) << "no box" << cliente.Log();
        EXPECT_NE(nX::TextoDaCaixa(aviso->id).find("necessita do Windows 7 ou superior"),
                  std::string::npos);
        ASSERT_TRUE(nX::Responder(aviso->id, "Return"));
        if (*caso.segundaCaixa) {
            auto erro = nX::EsperarOutraJanela(cliente.Processo().Pid(), aviso->titulo);
            ASSERT_TRUE(erro) << "no error box";
            EXPECT_EQ(erro->titulo, caso.segundaCaixa);
            EXPECT_FALSE(nX::TextoDaCaixa(erro->id).empty());
            ASSERT_TRUE(nX::Responder(erro->id, "Return"));
        }
        EXPECT_EQ(cliente.EsperarFim(), caso.codigo) << cliente.Log();
        const auto aberto = cliente.EsperarNavegador(1, *caso.segundaCaixa ? 2s : 10s);
        if (*caso.segundaCaixa) {
            EXPECT_TRUE(aberto.empty());
        } else {
            ASSERT_EQ(aberto.size(), 1u);
            EXPECT_TRUE(TerminaCom(aberto[0], "&isTalmiro=true")) << aberto[0];
        }
    }
    EXPECT_TRUE(FDemo->ChamadasDe("__loaded").empty()) << "a chat window opened";
}

TEST_F(Inicio, JanelaDoChatMostraAPaginaComOTokenDepoisDaFiguraDeCarga) {
    auto parametros = ParametrosChat(FDemo->Url());
    parametros.insert(parametros.end(), {"-Sala", "  12 "});
    auto& cliente = Iniciar(parametros);
    const auto primeira = nX::EsperarJanela(TituloChat(), cliente.Processo().Pid());
    ASSERT_TRUE(primeira) << "no chat window appeared";
    auto janela = EsperarChatCarregado(cliente);
    ASSERT_NE(janela, 0u);
    // Made once: the page shows in the very X window that appeared with the loading picture.
    EXPECT_EQ(janela, *primeira);
    EXPECT_TRUE(nX::Existe(*primeira));
    auto carregada = FDemo->EsperarChamada("__loaded");
    ASSERT_TRUE(carregada);

    const std::string href = (*carregada)["args"][0];
    EXPECT_NE(href.find(FDemo->Url() + "/api/atendimentocliente?token="), std::string::npos)
        << href;
    EXPECT_TRUE(TerminaCom(href, "&isTalmiro=true")) << href;

    const json campos = (*carregada)["args"][1];
    const json esperado = {{"data", Hoje()},
                           {"CodigoProduto", "42"},
                           {"NomeProdutoEVersao", "Orvane ERP 5.2"},
                           {"CnpjCliente", "12.345.678/0001-90"},
                           {"EmailUsuario", "joana@example.com.br"},
                           {"NomeUsuario", "Joana Conceição"},
                           {"NroSegundosExpira", "10"},
                           {"Sala", "12"}};
    EXPECT_EQ(campos, esperado);

    VerNoCanto(janela, 415, 450);

    nX::Fechar(janela);
    EXPECT_EQ(cliente.EsperarFim(), 0) << "a close before any call asks nothing";
    EXPECT_FALSE(std::filesystem::exists(cliente.PastaPrograma() / "temp" / "orvane_screenshots"))
        << "the screenshots folder outlived the window";
}

TEST_F(Inicio, ServicoInalcancavelOfereceONavegadorPadrao) {
    for (const auto& resposta : kRespostas) {
        SCOPED_TRACE(resposta.nome);
        const std::string url = UrlFechada();
        auto& cliente = Iniciar(ParametrosChat(url));
        const std::string titulo = TituloChat();
        ASSERT_TRUE(nX::EsperarJanela(titulo, cliente.Processo().Pid()));
        auto caixa = nX::EsperarOutraJanela(cliente.Processo().Pid(), titulo);
        ASSERT_TRUE(caixa) << "no box for the unreachable page";
        EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
        const std::string texto = nX::TextoDaCaixa(caixa->id);
        EXPECT_NE(texto.find("Não foi possível conectar ao Talmiro Orvane. Deseja abrir o "
                             "chamado pelo seu navegador ? "),
                  std::string::npos)
            << texto;
        EXPECT_NE(texto.find("\nSim"), std::string::npos) << texto;
        EXPECT_NE(texto.find("\nNão"), std::string::npos) << texto;
        auto janela = nX::Procurar(titulo, cliente.Processo().Pid());
        ASSERT_TRUE(janela);
        EXPECT_FALSE(nX::PodeMaximizar(*janela)) << "maximise offered in the loading mode";

        std::vector<std::string> aberto;
        ASSERT_NO_FATAL_FAILURE(ResponderOferta(cliente, caixa->id, resposta,
                                                url + "/api/atendimentocliente?token=", aberto));
    }
}

TEST_F(Inicio, FrameQueFalhaNaCargaOfereceONavegadorPadrao) {
    const std::string quebrado = UrlFechada() + "/";
    FDemo = std::make_unique<TDemo>(std::vector<std::string>{"--frame-url", quebrado});
    auto& cliente = Iniciar(ParametrosChat(FDemo->Url()));
    const std::string titulo = TituloChat();
    auto caixa = nX::EsperarOutraJanela(cliente.Processo().Pid(), titulo);
    ASSERT_TRUE(caixa) << "no box for the failing frame";
    EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
    const std::string texto = nX::TextoDaCaixa(caixa->id);
    EXPECT_NE(texto.find("Deseja abrir o chamado pelo seu navegador ? "), std::string::npos)
        << texto;
    nX::Teclar(caixa->id, "Escape"); // No: an ordinary close
    EXPECT_EQ(cliente.EsperarFim(), 0);
    EXPECT_TRUE(cliente.EsperarNavegador(1, 2s).empty());
}

TEST_F(Inicio, PaginaDeServicoInalcancavelOfereceONavegadorPadrao) {
    for (const auto& resposta : kRespostas) {
        SCOPED_TRACE(resposta.nome);
        const std::string url = UrlFechada();
        auto& cliente = Iniciar(Mais(ParametrosChat(url), {"-servico_tipo", "novo"}));
        auto caixa = nX::EsperarOutraJanela(cliente.Processo().Pid(), "Solicitação de Serviços");
        ASSERT_TRUE(caixa) << "no box for the unreachable page";
        EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
        const std::string texto = nX::TextoDaCaixa(caixa->id);
        EXPECT_NE(texto.find("Não foi possível conectar ao Talmiro Orvane. Deseja abrir o "
                             "endereço pelo seu navegador ? "),
                  std::string::npos)
            << texto;
        std::vector<std::string> aberto;
        ASSERT_NO_FATAL_FAILURE(ResponderOferta(cliente, caixa->id, resposta,
                                                url + "/api/servicos/novo?token=", aberto));
        if (resposta.abreNavegador) {
            // The address the window was given, less the flag: not the redirect's, with its
            // trailing slash.
            EXPECT_FALSE(TerminaCom(aberto[0], "/")) << aberto[0];
        }
    }
}

// An engine that cannot give a window its page is a page that cannot load: its module is not
// one (found out once the window is seen), or it is missing (found out at the start, before
// any window). The box says what is wrong, each piece once and each folder whole on a line
// of its own, the action log has the same; then each window offers the default browser as for
// an unreachable page, and Sim opens the address that offer opens.
TEST_F(Inicio, MotorQueNaoIniciaLevaAOfertaDoNavegadorNasDuasJanelas) {
    namespace fs = std::filesystem;
    const auto modulo = [](const fs::path& pasta) {
        for (const auto& e : fs::directory_iterator(pasta)) {
            if (e.path().extension() == ".so") {
                return e.path();
            }
        }
        return fs::path();
    };
    struct TMotor {
        const char* nome;
        bool apagar; // else damaged
    };
    const TMotor motores[] = {{"damaged module", false}, {"missing module", true}};
    struct TJanela {
        const char* nome;
        std::vector<std::string> extra;
        std::string titulo;
        const char* oferta;
        const char* caminho;
    };
    const TJanela janelas[] = {
        {"chat",
         {},
         TituloChat(),
         "Deseja abrir o chamado pelo seu navegador ? ",
         "/api/atendimentocliente?token="},
        {"request page",
         {"-servico_tipo", "novo"},
         "Solicitação de Serviços",
         "Deseja abrir o endereço pelo seu navegador ? ",
         "/api/servicos/novo?token="},
    };
    size_t vez = 0;
    for (const TMotor& motor : motores) {
        for (const TJanela& janela : janelas) {
            const TResposta& resposta = kRespostas[vez++ % 2];
            SCOPED_TRACE(std::string(motor.nome) + ", " + janela.nome + ", " + resposta.nome);
            fs::path arquivoModulo;
            const std::string url = UrlFechada();
            auto& cliente =
                Iniciar(Mais(ParametrosChat(url), janela.extra), [&](const fs::path& pasta) {
                    arquivoModulo = modulo(pasta);
                    if (motor.apagar) {
                        fs::remove(arquivoModulo);
                    } else {
                        std::ofstream(arquivoModulo) << "not an engine file";
                    }
                    std::ofstream(pasta / "logar_orvane").close();
                    fs::create_directory(pasta / "temp");
                });
            const int pid = cliente.Processo().Pid();
            auto caixa = nX::EsperarOutraJanela(pid, janela.titulo);
            ASSERT_TRUE(caixa) << "no box for the engine" << cliente.Log();
            EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
            std::string texto = nX::TextoDaCaixa(caixa->id);
            EXPECT_NE(texto.find("Não foi possível iniciar o navegador embutido. Faltam os "
                                 "arquivos do motor Chromium:"),
                      std::string::npos)
                << texto;
            // The reader writes a line break inside a text as "\\n".
            const std::string peca = motor.apagar ? arquivoModulo.filename().string() +
                                                        ", procurado em:\\n    " +
                                                        arquivoModulo.parent_path().string() + "\\n"
                                                  : arquivoModulo.string() + "\\n    ";
            EXPECT_NE(texto.find(peca), std::string::npos) << peca << "\n" << texto;
            ASSERT_TRUE(nX::Responder(caixa->id, "Return"));

            caixa = nX::EsperarOutraJanela(pid, janela.titulo);
            ASSERT_TRUE(caixa) << "no offer of the default browser after the engine's box";
            EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
            texto = nX::TextoDaCaixa(caixa->id);
            EXPECT_NE(texto.find(std::string("Não foi possível conectar ao Talmiro Orvane. ") +
                                 janela.oferta),
                      std::string::npos)
                << texto;
            std::vector<std::string> aberto;
            ASSERT_NO_FATAL_FAILURE(
                ResponderOferta(cliente, caixa->id, resposta, url + janela.caminho, aberto));

            std::ifstream log(cliente.PastaPrograma() / "temp" / "orvaneLog.txt");
            const std::string linhas{std::istreambuf_iterator<char>(log), {}};
            EXPECT_NE(
                linhas.find("Faltam os arquivos do motor Chromium: " +
                            (motor.apagar ? arquivoModulo.filename().string() + ", procurado em: " +
                                                arquivoModulo.parent_path().string()
                                          : arquivoModulo.string())),
                std::string::npos)
                << linhas;
        }
    }
}

TEST_F(Inicio, ModoServicoMostraAPaginaDeSolicitacaoDepoisDaPaginaDeEspera) {
    struct Caso {
        const char* servico;
        const char* titulo;
    };
    const Caso casos[] = {{"novo", "Solicitação de Serviços"}, {"listar", "Consultar Serviços"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.servico);
        FDemo->Reset();
        auto& cliente =
            Iniciar(Mais(ParametrosChat(FDemo->Url()), {"-servico_tipo", caso.servico}));
        auto janela = nX::EsperarJanela(caso.titulo, cliente.Processo().Pid());
        ASSERT_TRUE(janela);
        auto carregada = FDemo->EsperarChamada("__loaded");
        ASSERT_TRUE(carregada);
        const std::string href = (*carregada)["args"][0];
        EXPECT_EQ(href.rfind(FDemo->Url() + "/api/servicos/" + caso.servico + "?token=", 0), 0u)
            << href;
        // The waiting page redirects to the address followed by a slash.
        EXPECT_TRUE(TerminaCom(href, "&isTalmiro=true/")) << href;
        const json campos = (*carregada)["args"][1];
        EXPECT_EQ(campos.value("NomeUsuario", ""), "Joana Conceição");
        EXPECT_FALSE(campos.contains("Sala")) << "request tokens carry no room";

        // The toolkit may replace the X window while it sets the window up: look again.
        janela = nX::Procurar(caso.titulo, cliente.Processo().Pid());
        ASSERT_TRUE(janela);
        VerNoCanto(*janela, 420, 510);

        nX::Fechar(*janela);
        EXPECT_EQ(cliente.EsperarFim(), 0);
    }
}

TEST_F(Inicio, JanelasTemTamanhoELugarDesdeOPrimeiroMomentoEmQueAparecem) {
    const auto casos = nCasosJanelas::Janelas(TituloChat());
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        FDemo->Reset();
        auto& cliente = Iniciar(Mais(ParametrosChat(FDemo->Url()), caso.extra));
        // Looked at as often as the display answers, from before the window exists.
        std::optional<nX::TJanela> janela;
        ASSERT_TRUE(EsperarAte(
            [&] {
                janela = nX::Procurar(caso.titulo, cliente.Processo().Pid());
                return janela && nX::Visivel(*janela);
            },
            kEspera, 1ms));
        VerNoCanto(*janela, caso.largura, caso.altura);
        // Closed once the page is there; the toolkit may have replaced the X window while it
        // set the browser up: look again.
        ASSERT_TRUE(FDemo->EsperarChamada("__loaded"));
        janela = nX::Procurar(caso.titulo, cliente.Processo().Pid());
        ASSERT_TRUE(janela);
        VerNoCanto(*janela, caso.largura, caso.altura);
        nX::Fechar(*janela);
        EXPECT_EQ(cliente.EsperarFim(), 0);
    }
}

TEST_F(Inicio, AbrirBrowserEntregaOEnderecoAoNavegadorPadrao) {
    struct Caso {
        const char* nome;
        std::vector<std::string> extra;
        std::string prefixo; // of the address opened
    };
    const std::string url = FDemo->Url();
    const Caso casos[] = {
        {"chat", {"-abrir_browser", "true"}, url + "/api/atendimentocliente?token="},
        {"novo",
         {"-abrir_browser", "true", "-servico_tipo", "novo"},
         url + "/api/servicos/novo?token="},
        {"listar",
         {"-abrir_browser", "true", "-servico_tipo", "listar"},
         url + "/api/servicos/listar?token="},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& cliente = Iniciar(Mais(ParametrosChat(url), caso.extra));
        EXPECT_EQ(cliente.EsperarFim(), 0);
        ASSERT_NO_FATAL_FAILURE(VerAberto(cliente.EsperarNavegador(), caso.prefixo));
    }
    EXPECT_TRUE(FDemo->ChamadasDe("__loaded").empty()) << "no window loaded a page";
}

// An address over the system's limit for one program argument (a user name of 120,000
// characters in the token): the default browser cannot be started, and the user is told so.
TEST_F(Inicio, NavegadorPadraoQueNaoIniciaTerminaNaCaixaDeErro) {
    struct Caso {
        const char* nome;
        std::vector<std::string> parametros;
        bool oferta;        // the default browser is offered first (and accepted)
        const char* titulo; // of the error box
        int codigo;
    };
    const std::vector<std::string> longo = {"-NomeUsuario", std::string(120000, 'J')};
    const Caso casos[] = {
        {"abrir_browser",
         Mais(Mais(Sem(ParametrosChat(FDemo->Url()), "-NomeUsuario"), {"-abrir_browser", "true"}),
              longo),
         false, "Application Error", 1},
        {"the offer after a failed load",
         Mais(Sem(ParametrosChat(UrlFechada()), "-NomeUsuario"), longo), true, "Talmiro Orvane", 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& cliente = Iniciar(caso.parametros);
        const int pid = cliente.Processo().Pid();
        if (caso.oferta) {
            auto oferta = nX::EsperarOutraJanela(pid, TituloChat());
            ASSERT_TRUE(oferta) << "no offer of the default browser";
            ASSERT_TRUE(nX::Responder(oferta->id, "Return"));
        }
        auto erro = nX::EsperarOutraJanela(pid, TituloChat());
        ASSERT_TRUE(erro) << "no error box";
        EXPECT_EQ(erro->titulo, caso.titulo);
        const std::string texto = nX::TextoDaCaixa(erro->id);
        EXPECT_NE(texto.find("Não foi possível abrir o navegador padrão: Argument list too long"),
                  std::string::npos)
            << texto;
        ASSERT_TRUE(nX::Responder(erro->id, "Return"));
        EXPECT_EQ(cliente.EsperarFim(), caso.codigo);
        EXPECT_TRUE(cliente.EsperarNavegador(1, 2s).empty());
    }
}

TEST_F(Inicio, AbrirBrowserEmMaiusculasNaoEhAtendido) {
    auto& cliente = Iniciar(Mais(ParametrosChat(FDemo->Url()), {"-abrir_browser", "TRUE"}));
    auto janela = nX::EsperarJanela(TituloChat(), cliente.Processo().Pid());
    ASSERT_TRUE(janela) << "the chat window opens";
    ASSERT_TRUE(FDemo->EsperarChamada("__loaded"));
    EXPECT_TRUE(cliente.Navegador().empty());
    janela = nX::Procurar(TituloChat(), cliente.Processo().Pid());
    ASSERT_TRUE(janela);
    nX::Fechar(*janela);
    EXPECT_EQ(cliente.EsperarFim(), 0);
}

TEST_F(Inicio, ParametrosFaltandoTerminamNumaCaixa) {
    for (const auto& caso : nCasosParametros::Casos()) {
        SCOPED_TRACE(caso.nome);
        auto& cliente = Iniciar(nCasosParametros::Lancamento(ParametrosChat(FDemo->Url()), caso));
        auto caixa = nX::EsperarOutraJanela(cliente.Processo().Pid(), "");
        ASSERT_TRUE(caixa) << "no box";
        EXPECT_EQ(caixa->titulo, caso.titulo);
        EXPECT_TRUE(nX::TituloInteiro(caixa->id));
        EXPECT_EQ(caixa->titulo.find(kTituloChat), std::string::npos) << "a chat window opened";
        const std::string texto = nX::TextoDaCaixa(caixa->id);
        EXPECT_NE(texto.find(caso.texto), std::string::npos) << texto;
        // Up for longer than the window's creation timer: a browser made meanwhile would
        // load the chat address with the parameters there are.
        std::this_thread::sleep_for(1500ms);
        nX::Teclar(caixa->id, "Return");
        EXPECT_EQ(cliente.EsperarFim(), caso.codigo);
        EXPECT_TRUE(cliente.EsperarNavegador(1, 2s).empty());
    }
    EXPECT_TRUE(FDemo->ChamadasDe("__loaded").empty());
    // A refused launch contacts nobody.
    for (const auto& r : FDemo->Requisicoes()) {
        EXPECT_NE(r["path"].get<std::string>().rfind("/api/", 0), 0u) << r.dump();
    }
}

TEST_F(Inicio, IniciosSoComTokenTemJanelasProprias) {
    // With only a token the chat title is empty, and an empty title is never looked for, so
    // a second such launch is not merged into the first. (Under X11 the toolkit shows the
    // program's name for an empty title, so the windows are found by process.)
    const std::vector<std::string> parametros = {"-Url", FDemo->Url(), "-token", "dG9rZW4="};
    const std::string nenhum = "\x01";
    auto& primeiro = Iniciar(parametros);
    auto janela1 = nX::EsperarOutraJanela(primeiro.Processo().Pid(), nenhum);
    ASSERT_TRUE(janela1) << "no window";
    EXPECT_EQ(janela1->titulo.find(kTituloChat), std::string::npos) << janela1->titulo;
    ASSERT_TRUE(FDemo->EsperarChamada("__loaded"));
    auto& segundo = Iniciar(parametros);
    ASSERT_TRUE(nX::EsperarOutraJanela(segundo.Processo().Pid(), nenhum)) << "no second window";
    auto carregada = FDemo->EsperarChamada("__loaded", nullptr, kEspera, 2);
    ASSERT_TRUE(carregada);
    const std::string href = (*carregada)["args"][0];
    EXPECT_EQ(href, FDemo->Url() + "/api/atendimentocliente?token=dG9rZW4=&isTalmiro=true");
    EXPECT_TRUE(primeiro.Processo().Vivo());
}

TEST_F(Inicio, SegundoInicioTrazAPrimeiraJanelaDeVolta) {
    auto primeira = IniciarChatCarregado();
    ASSERT_NE(primeira, 0u);
    nX::Minimizar(primeira);
    ASSERT_TRUE(EsperarAte([&] { return nX::Minimizada(primeira); }));

    auto& segundo = Iniciar(ParametrosChat(FDemo->Url()));
    EXPECT_EQ(segundo.EsperarFim(), 0);
    EXPECT_TRUE(EsperarAte([&] { return !nX::Minimizada(primeira); }))
        << "the first window is still minimised";
    EXPECT_FALSE(nX::Procurar(TituloChat(), segundo.Processo().Pid()));
    EXPECT_EQ(FDemo->ChamadasDe("__loaded").size(), 1u) << "the second launch loaded a page";

    // A different product is another title: a window of its own.
    auto& outro = Iniciar(ParametrosChat(FDemo->Url(), "Orvane Folha 3.1"));
    EXPECT_TRUE(nX::EsperarJanela(TituloChat("Orvane Folha 3.1"), outro.Processo().Pid()));
    EXPECT_TRUE(nX::Existe(primeira));
}

} // namespace
} // namespace nE2e
