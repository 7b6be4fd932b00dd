// The Windows client as users get it (orvane.exe, orvane_qt.exe beside Qt's DLLs, built with
// mingw-w64 against a Qt without Qt WebEngine) under Wine, on the virtual display with its
// window manager: where its windows open, its boxes and their buttons, one window per title,
// the exit codes and the refusal of a system below the floor.
//
// The folder comes from ORVANE_WINDOWS_DIST (scripts/test installs the Windows build there),
// the reader below from ORVANE_WINDOWS_LEITOR; the Wine prefix is this build's wineprefix-cliente,
// made on the first run. Qt's boxes are read as a user copies them (Ctrl+C), the system's own box
// from its controls, both inside the prefix by orvane_ler_janela.exe. scripts/test runs this tier
// in a network namespace of its own: nothing the client or Wine looks up leaves the machine.
#include "comum/nCasosJanelas_U.h"
#include "comum/nCasosParametros_U.h"
#include "support/nE2eHarness.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace nE2e {
namespace {

namespace fs = std::filesystem;

fs::path Dist() {
    const char* d = std::getenv("ORVANE_WINDOWS_DIST");
    return d != nullptr ? fs::path(d) : fs::path();
}

std::string Wine() {
    for (const char* c : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine"}) {
        if (fs::exists(c)) {
            return c;
        }
    }
    return "wine";
}

const fs::path& Prefixo() {
    static const fs::path p = fs::path(ORVANE_BINARY_DIR) / "wineprefix-cliente";
    return p;
}

std::map<std::string, std::string> AmbienteWine() {
    return {{"WINEPREFIX", Prefixo().string()},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "mscoree,mshtml="},
            {"WINELOADER", Wine()}};
}

// Runs a program of the prefix and waits for it; its standard output in `saida`.
int RodarWine(const std::vector<std::string>& argumentos, std::string* saida = nullptr) {
    TPastaTemp log;
    TProcesso::TOpcoes op;
    op.argumentos = {Wine()};
    op.argumentos.insert(op.argumentos.end(), argumentos.begin(), argumentos.end());
    op.ambiente = AmbienteWine();
    op.log = log.Caminho() / "wine.log";
    op.lerSaida = saida != nullptr;
    TProcesso p(op);
    if (saida != nullptr) {
        saida->clear();
        while (const auto linha = p.LerLinha(60s)) {
            *saida += *linha + "\n";
        }
    }
    const auto codigo = p.EsperarFim(120s);
    return codigo ? *codigo : -1;
}

// The Windows release the prefix reports ("winxp64", "win7", "win10").
void Versao(const std::string& versao) {
    ASSERT_EQ(RodarWine({"winecfg", "-v", versao}), 0) << versao;
}

fs::path Leitor() {
    const char* l = std::getenv("ORVANE_WINDOWS_LEITOR");
    return l != nullptr ? fs::path(l) : fs::path();
}

// The text of the toolkit's box `janela` as Ctrl+C copies it (title, text and buttons between
// dashed rules, as Windows' own boxes copy themselves).
std::string CopiarCaixa(nX::TJanela janela) {
    std::string texto;
    EsperarAte(
        [&] {
            nX::Teclar(janela, "ctrl+c");
            return RodarWine({Leitor().string(), "area"}, &texto) == 0 && !texto.empty();
        },
        20s, 500ms);
    // The clipboard ends its lines the Windows way.
    texto.erase(std::remove(texto.begin(), texto.end(), '\r'), texto.end());
    return texto;
}

// Where the window titled `titulo` is as Windows gives it (its frame, its client area), and
// its monitor's work area.
struct TLugar {
    nX::TGeometria janela, cliente, trabalho;
};
std::optional<TLugar> Lugar(const std::string& titulo) {
    std::string texto;
    if (RodarWine({Leitor().string(), "lugar", titulo}, &texto) != 0) {
        return std::nullopt;
    }
    std::istringstream in(texto);
    TLugar l;
    for (nX::TGeometria* g : {&l.janela, &l.cliente, &l.trabalho}) {
        in >> g->x >> g->y >> g->largura >> g->altura;
    }
    return in ? std::optional<TLugar>(l) : std::nullopt;
}

// The texts of the system's message box titled `titulo`: its text, then its buttons.
std::string LerCaixaDoSistema(const std::string& titulo) {
    std::string texto;
    EsperarAte(
        [&] {
            return RodarWine({Leitor().string(), "caixa", titulo}, &texto) == 0;
        },
        20s, 500ms);
    return texto;
}

bool Contem(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}

bool TerminaCom(const std::string& texto, const std::string& fim) {
    return texto.size() >= fim.size() &&
           texto.compare(texto.size() - fim.size(), fim.size(), fim) == 0;
}

// The engine's files as the Windows client looks for them, with nothing in them: the start
// goes on to the windows and fails only when the engine module is loaded.
void ArquivosDoMotorVazios(const fs::path& pasta) {
    fs::create_directories(pasta / "engine_chrome" / "locales");
    for (const fs::path& f :
         {pasta / "orvane_engine.dll", pasta / "engine_chrome" / "QtWebEngineProcess.exe",
          pasta / "engine_chrome" / "qtwebengine_resources.pak",
          pasta / "engine_chrome" / "locales" / "pt-BR.pak"}) {
        std::ofstream(f) << "not an engine file";
    }
}

// The offer of the default browser that a window makes when its page cannot load, answered
// with `tecla`; its text as copied.
std::string ResponderOferta(const std::string& tecla) {
    const auto caixa = nX::EsperarJanela("Talmiro Orvane", -1, 60s);
    if (!caixa) {
        ADD_FAILURE() << "no offer of the default browser";
        return {};
    }
    const std::string texto = CopiarCaixa(*caixa);
    EXPECT_TRUE(nX::Responder(*caixa, tecla)) << texto;
    return texto;
}

class ClienteWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(Dist().empty()) << "ORVANE_WINDOWS_DIST names no folder";
        ASSERT_TRUE(fs::exists(Dist() / "orvane.exe")) << Dist();
        ASSERT_TRUE(fs::exists(Leitor())) << "ORVANE_WINDOWS_LEITOR names no reader";
        if (!fs::exists(Prefixo() / "system.reg")) {
            RodarWine({"wineboot", "-i"});
        }
    }
    static void TearDownTestSuite() {
        TProcesso::TOpcoes op;
        op.argumentos = {"wineserver", "-k"};
        op.ambiente = AmbienteWine();
        TProcesso(op).EsperarFim(30s);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Versao("win10")); }
    void TearDown() override { FClientes.clear(); }

    // Starts orvane.exe from a folder of its own holding the Windows build (`preparar` may add
    // to it first). With `iniciar` false, Comecar() starts it.
    TOrvane& Iniciar(const std::vector<std::string>& parametros,
                     const TOrvane::TPreparo& preparar = nullptr, bool iniciar = true) {
        const auto montar = [preparar](const fs::path& pasta) {
            fs::copy(Dist(), pasta,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            if (preparar) {
                preparar(pasta);
            }
        };
        FClientes.push_back(std::make_unique<TOrvane>(parametros, montar, false));
        TOrvane& c = *FClientes.back();
        auto& op = c.Opcoes();
        op.argumentos[0] = (c.PastaPrograma() / "orvane.exe").string();
        op.argumentos.insert(op.argumentos.begin(), Wine());
        for (const auto& [nome, valor] : AmbienteWine()) {
            op.ambiente[nome] = valor;
        }
        if (iniciar) {
            c.Comecar();
        }
        return c;
    }

    std::vector<std::unique_ptr<TOrvane>> FClientes;
};

// The box names each missing piece once, each folder it was looked for in whole on a line of
// its own; then the chat offers the default browser, as for a service it cannot reach.
TEST_F(ClienteWindows, SemOsArquivosDoMotorACaixaNomeiaCadaPecaEOChatOfereceONavegador) {
    const std::string url = UrlFechada();
    auto& cliente = Iniciar(ParametrosChat(url));
    const auto caixa = nX::EsperarJanela("Talmiro Orvane", -1, 60s);
    ASSERT_TRUE(caixa) << "no missing-engine box" << cliente.Log();
    const std::string texto = CopiarCaixa(*caixa);
    EXPECT_TRUE(Contem(texto, "Não foi possível iniciar o navegador embutido. Faltam os arquivos "
                              "do motor Chromium"))
        << texto;
    for (const char* parte :
         {"orvane_engine.dll", "QtWebEngineProcess.exe", "qtwebengine_resources.pak", "*.pak"}) {
        const std::string peca = std::string("\n") + parte + ", procurado em:\n    Z:\\";
        const auto primeira = texto.find(peca);
        EXPECT_NE(primeira, std::string::npos) << peca << "\n" << texto;
        EXPECT_EQ(texto.find(peca, primeira + 1), std::string::npos) << peca << "\n" << texto;
    }
    EXPECT_TRUE(Contem(texto, "\n    Z:\\") && Contem(texto, "engine_chrome\\locales\n")) << texto;
    EXPECT_TRUE(Contem(texto, "\nOK   \n")) << texto;
    EXPECT_FALSE(nX::Procurar(TituloChat())) << "a chat window before the engine's box";
    ASSERT_TRUE(nX::Responder(*caixa, "Return"));

    const std::string oferta = ResponderOferta("Return");
    EXPECT_TRUE(Contem(oferta, "Não foi possível conectar ao Talmiro Orvane. Deseja abrir o "
                               "chamado pelo seu navegador ? "))
        << oferta;
    EXPECT_EQ(cliente.EsperarFim(60s), 0) << cliente.Log();
    const auto aberto = cliente.EsperarNavegador(1, 30s);
    ASSERT_EQ(aberto.size(), 1u);
    EXPECT_EQ(aberto[0].rfind(url + "/api/atendimentocliente?token=", 0), 0u) << aberto[0];
    EXPECT_FALSE(Contem(aberto[0], "isTalmiro")) << aberto[0];
}

TEST_F(ClienteWindows, JanelasAbremNoCantoInferiorDireitoComOConteudoDeEspera) {
    const auto casos = nCasosJanelas::Janelas(TituloChat());
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto parametros = ParametrosChat(UrlFechada());
        parametros.insert(parametros.end(), caso.extra.begin(), caso.extra.end());
        auto& cliente = Iniciar(parametros, ArquivosDoMotorVazios);
        const auto janela = nX::EsperarJanela(caso.titulo, -1, 60s);
        ASSERT_TRUE(janela) << "no window" << cliente.Log();
        ASSERT_TRUE(EsperarAte([&] { return nX::Visivel(*janela); }));
        // In the system's own terms: the window as one sees it on Windows 10, where the frame's
        // sides and bottom are invisible resize borders (the toolkit places what is seen: the
        // title bar and the client area), has its size, its right edge on the work area's and
        // its bottom 50 pixels above the work area's (Xvfb's 1920 x 1080, no taskbar).
        const auto lugar = Lugar(caso.titulo);
        ASSERT_TRUE(lugar);
        const nX::TGeometria& j = lugar->janela;
        const nX::TGeometria& cl = lugar->cliente;
        const nX::TGeometria& t = lugar->trabalho;
        EXPECT_EQ(t.largura, 1920);
        EXPECT_EQ(t.altura, 1080);
        EXPECT_EQ(cl.largura, caso.largura);
        EXPECT_EQ(cl.y + cl.altura - j.y, caso.altura) << "title bar and client area";
        EXPECT_EQ(cl.x + cl.largura, t.x + t.largura) << cl.x << "+" << cl.largura;
        EXPECT_EQ(cl.y + cl.altura, t.y + t.altura - 50) << cl.y << "+" << cl.altura;
        const auto c = nX::GeometriaCliente(*janela);

        // The module that is not one is found out when the engine starts, after the window.
        const auto caixa = nX::EsperarJanela("Talmiro Orvane", -1, 60s);
        ASSERT_TRUE(caixa) << "no box for the damaged engine module";
        if (caso.titulo == TituloChat()) {
            // The loading picture fills the window: the blue of its middle.
            const auto cor = nX::Cor(*janela, c.largura / 2, c.altura / 2);
            ASSERT_TRUE(cor);
            EXPECT_EQ(*cor, 0x1f5fa8u) << std::hex << *cor;
        }
        const std::string texto = CopiarCaixa(*caixa);
        EXPECT_TRUE(Contem(texto, "orvane_engine.dll")) << texto;
        ASSERT_TRUE(nX::Responder(*caixa, "Return"));
        // An engine that cannot give the window its page: the page's load error, the offer of
        // the default browser in the window's own words; Não closes the window.
        const std::string oferta = ResponderOferta("Escape");
        EXPECT_TRUE(Contem(oferta, caso.titulo == TituloChat()
                                       ? "Deseja abrir o chamado pelo seu navegador ? "
                                       : "Deseja abrir o endereço pelo seu navegador ? "))
            << oferta;
        EXPECT_EQ(cliente.EsperarFim(60s), 0) << cliente.Log();
        EXPECT_TRUE(cliente.EsperarNavegador(1, 3s).empty());
    }
}

TEST_F(ClienteWindows, InicioPosteriorDoTituloTrazAPrimeiraJanelaDeVolta) {
    auto& primeiro = Iniciar(ParametrosChat(UrlFechada()), ArquivosDoMotorVazios);
    const auto janela = nX::EsperarJanela(TituloChat(), -1, 60s);
    ASSERT_TRUE(janela) << primeiro.Log();
    const auto caixa = nX::EsperarJanela("Talmiro Orvane", -1, 60s);
    ASSERT_TRUE(caixa);
    ASSERT_TRUE(nX::Responder(*caixa, "Return"));
    // The offer of the default browser that follows stays open meanwhile. A window under a
    // modal box cannot be minimised from the X side under Wine (the toolkit refuses the
    // blocked window's request), so the restore of a minimised window is the windows tier's
    // (Janelas.AchaRestauraEAtivaJanelaMinimizadaPeloTituloExato); here the second launch
    // finds the first window and gives way.
    const auto oferta = nX::EsperarJanela("Talmiro Orvane", -1, 60s);
    ASSERT_TRUE(oferta);

    auto& segundo = Iniciar(ParametrosChat(UrlFechada()), ArquivosDoMotorVazios);
    EXPECT_EQ(segundo.EsperarFim(60s), 0) << segundo.Log();
    EXPECT_TRUE(primeiro.Processo().Vivo());
    EXPECT_TRUE(nX::Existe(*janela));
    ASSERT_TRUE(nX::Responder(*oferta, "Escape")); // Não: the window closes
    EXPECT_EQ(primeiro.EsperarFim(60s), 0);
    ASSERT_TRUE(EsperarAte([] { return !nX::Procurar(TituloChat()); }));

    // Two launches at one moment: one window, the other launch ends.
    std::vector<TOrvane*> juntos;
    for (int i = 0; i < 2; ++i) {
        juntos.push_back(&Iniciar(ParametrosChat(UrlFechada()), ArquivosDoMotorVazios, false));
    }
    for (TOrvane* c : juntos) {
        c->Comecar();
    }
    ASSERT_TRUE(nX::EsperarJanela(TituloChat(), -1, 60s));
    ASSERT_TRUE(EsperarAte(
        [&] { return !juntos[0]->Processo().Vivo() || !juntos[1]->Processo().Vivo(); }, 60s))
        << "neither launch gave way";
    TOrvane* dono = juntos[0]->Processo().Vivo() ? juntos[0] : juntos[1];
    TOrvane* outro = dono == juntos[0] ? juntos[1] : juntos[0];
    EXPECT_EQ(outro->EsperarFim(), 0);
    int janelas = 0;
    for (const auto& j : nX::Janelas()) {
        janelas += j.titulo == TituloChat() ? 1 : 0;
    }
    EXPECT_EQ(janelas, 1);
    // The engine's box, then the offer, which Não ends.
    for (const char* tecla : {"Return", "Escape"}) {
        if (const auto caixaDono = nX::EsperarJanela("Talmiro Orvane", -1, 60s)) {
            nX::Responder(*caixaDono, tecla);
        }
    }
    EXPECT_EQ(dono->EsperarFim(60s), 0);
}

TEST_F(ClienteWindows, ParametrosFaltandoTerminamNumaCaixa) {
    for (const auto& caso : nCasosParametros::Casos()) {
        SCOPED_TRACE(caso.nome);
        auto& cliente = Iniciar(nCasosParametros::Lancamento(ParametrosChat(UrlFechada()), caso),
                                ArquivosDoMotorVazios);
        const auto caixa = nX::EsperarJanela(caso.titulo, -1, 60s);
        ASSERT_TRUE(caixa) << cliente.Log();
        EXPECT_TRUE(nX::TituloInteiro(*caixa));
        const std::string texto = CopiarCaixa(*caixa);
        EXPECT_TRUE(Contem(texto, std::string(caso.titulo) + "\n")) << texto;
        EXPECT_TRUE(Contem(texto, caso.texto)) << texto;
        EXPECT_TRUE(Contem(texto, "\nOK   \n")) << texto;
        EXPECT_FALSE(nX::Procurar(TituloChat())) << "a chat window opened";
        ASSERT_TRUE(nX::Responder(*caixa, "Return"));
        EXPECT_EQ(cliente.EsperarFim(60s), caso.codigo)
            << "orvane.exe passes the program's exit code on";
    }
}

TEST_F(ClienteWindows, AbaixoDoMinimoOSistemaEhRecusadoComAOfertaDoNavegador) {
    struct Caso {
        const char* versao;
        const char* minimo; // the system the refusal asks for
    };
    const Caso casos[] = {{"winxp64", "Windows 7"}, {"win7", "Windows 10"}};
    struct Resposta {
        const char* nome;
        const char* tecla;
        bool abre;
    };
    const Resposta respostas[] = {{"Sim", "Return", true}, {"Não", "n", false}};
    for (const Caso& caso : casos) {
        ASSERT_NO_FATAL_FAILURE(Versao(caso.versao));
        for (const Resposta& resposta : respostas) {
            SCOPED_TRACE(std::string(caso.versao) + ", " + resposta.nome);
            auto& cliente = Iniciar(ParametrosChat(UrlFechada()));
            const auto caixa = nX::EsperarJanela("Aviso", -1, 60s);
            ASSERT_TRUE(caixa) << "no refusal" << cliente.Log();
            const std::string texto = LerCaixaDoSistema("Aviso");
            EXPECT_TRUE(Contem(texto, std::string("Este aplicativo não pode ser executado pois "
                                                  "necessita do ") +
                                          caso.minimo +
                                          " ou superior.\r\nDeseja abrir o atendimento "
                                          "diretamente em seu navegador padrão?"))
                << texto;
            EXPECT_TRUE(Contem(texto, "\n&Sim\n&Não\n")) << texto;
            nX::Teclar(*caixa, resposta.tecla);
            EXPECT_EQ(cliente.EsperarFim(60s), 0) << cliente.Log();
            const auto aberto = cliente.EsperarNavegador(1, resposta.abre ? 30s : 3s);
            if (resposta.abre) {
                ASSERT_EQ(aberto.size(), 1u);
                EXPECT_TRUE(TerminaCom(aberto[0], "&isTalmiro=true")) << aberto[0];
                EXPECT_EQ(aberto[0].rfind("http://127.0.0.1:", 0), 0u) << aberto[0];
            } else {
                EXPECT_TRUE(aberto.empty()) << aberto[0];
            }
            EXPECT_FALSE(nX::Procurar("Talmiro Orvane")) << "the Qt program was started";
        }
    }
    // Windows 10 is not refused: the program goes on to its missing-engine box.
    ASSERT_NO_FATAL_FAILURE(Versao("win10"));
    auto& cliente = Iniciar(ParametrosChat(UrlFechada()));
    const auto caixa = nX::EsperarJanela("Talmiro Orvane", -1, 60s);
    ASSERT_TRUE(caixa) << cliente.Log();
    EXPECT_FALSE(nX::Procurar("Aviso"));
    ASSERT_TRUE(nX::Responder(*caixa, "Return"));
    ResponderOferta("Escape");
    EXPECT_EQ(cliente.EsperarFim(60s), 0);
}

// What Explorer, the file's properties and an inventory tool read from the two programs: the
// icon in the sizes Windows asks for, this build's version, which of the two a file is, and
// the manifest that declares Windows 10 and 11, no elevation, Qt's own DPI awareness and the
// current controls, read back by orvane_ler_recursos.exe inside the prefix.
TEST_F(ClienteWindows, OsDoisProgramasTrazemIconeVersaoEManifesto) {
    const fs::path leitor = Leitor().parent_path() / "orvane_ler_recursos.exe";
    ASSERT_TRUE(fs::exists(leitor)) << leitor;
    struct Case {
        const char* programa;
        const char* descricao;
    };
    const Case casos[] = {
        {"orvane.exe", ORVANE_PRODUTO " (início e verificação do sistema)"},
        {"orvane_qt.exe", ORVANE_PRODUTO " (janelas do chat e dos serviços)"},
    };
    const std::string versao = ORVANE_VERSAO; // CMake's project version, A.B.C
    for (const Case& c : casos) {
        SCOPED_TRACE(c.programa);
        std::string saida;
        ASSERT_EQ(RodarWine({leitor.string(), "Z:" + (Dist() / c.programa).string()}, &saida), 0)
            << saida;
        const size_t inicioManifesto = saida.find("manifesto\n");
        ASSERT_NE(inicioManifesto, std::string::npos) << saida;
        const std::string manifesto = saida.substr(inicioManifesto);
        std::map<std::string, std::string> campos;
        std::istringstream linhas(saida.substr(0, inicioManifesto));
        for (std::string linha; std::getline(linhas, linha);) {
            const size_t igual = linha.find('=');
            if (igual != std::string::npos) {
                campos[linha.substr(0, igual)] = linha.substr(igual + 1);
            }
        }
        EXPECT_EQ(campos["versao-arquivo"], versao + ".0");
        EXPECT_EQ(campos["versao-produto"], versao + ".0");
        EXPECT_EQ(campos["FileVersion"], versao);
        EXPECT_EQ(campos["ProductVersion"], versao);
        EXPECT_EQ(campos["ProductName"], ORVANE_PRODUTO);
        EXPECT_EQ(campos["FileDescription"], c.descricao);
        EXPECT_EQ(campos["OriginalFilename"], c.programa);
        EXPECT_FALSE(campos["CompanyName"].empty());
        EXPECT_FALSE(campos["LegalCopyright"].empty());
        EXPECT_EQ(campos["icone"], "16 24 32 48 0"); // 0: 256 pixels
        for (const char* parte :
             {"<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", // Windows 10 and 11
              "level=\"asInvoker\"", ">PerMonitorV2<", "name=\"Microsoft.Windows.Common-Controls\"",
              "version=\"6.0.0.0\""}) {
            EXPECT_TRUE(Contem(manifesto, parte)) << parte << "\n" << manifesto;
        }
        // The token is made in the system's code page: the programs keep it.
        EXPECT_FALSE(Contem(manifesto, "activeCodePage")) << manifesto;
    }
}

// The folder a user gets carries no debug information: every program and DLL in it is
// stripped and names its debug file, which stays in the build folder (cmake --install).
TEST(PastaWindows, ProgramasEDllsSemInformacaoDeDepuracao) {
    ASSERT_FALSE(Dist().empty()) << "ORVANE_WINDOWS_DIST names no folder";
    ASSERT_TRUE(fs::exists(ORVANE_OBJDUMP)) << "no mingw-w64 objdump (binutils-mingw-w64-x86-64)";
    int binarios = 0;
    for (const auto& entrada : fs::recursive_directory_iterator(Dist())) {
        const std::string extensao = entrada.path().extension().string();
        if (extensao != ".exe" && extensao != ".dll") {
            continue;
        }
        ++binarios;
        SCOPED_TRACE(entrada.path().string());
        TProcesso::TOpcoes op;
        op.argumentos = {ORVANE_OBJDUMP, "-h", entrada.path().string()};
        op.lerSaida = true;
        TProcesso objdump(op);
        std::string secoes;
        while (const auto linha = objdump.LerLinha(30s)) {
            secoes += *linha + "\n";
        }
        ASSERT_EQ(objdump.EsperarFim(30s), 0) << objdump.Log();
        EXPECT_FALSE(Contem(secoes, " .debug_")) << secoes;
        EXPECT_TRUE(Contem(secoes, " .gnu_debuglink ")) << secoes;
    }
    // The two programs, Qt's three DLLs and its plugins, mingw's runtime.
    EXPECT_GE(binarios, 10);
}

} // namespace
} // namespace nE2e
