// What the window manager makes of the client on Linux (openbox under Xvfb): the loading
// picture's window keeps its size when the window manager maximises it anyway, message boxes
// ask for a close button only and the plain ones carry the application's title, and a product
// name holding Qt's title placeholder keeps it, so a second launch still finds the first
// window.
#include "comum/nPortaMuda_U.h"
#include "support/nE2eHarness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <X11/Xlib.h>

namespace nE2e {
namespace {

using TPortaMuda = nTeste::TnPortaMuda;

// Whether the window's frame has a minimise button (its Motif decorations).
bool PodeMinimizar(nX::TJanela janela) {
    const std::string cmd = "xprop -id " + std::to_string(janela) + " _MOTIF_WM_HINTS";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return true;
    }
    char linha[512] = {};
    const bool leu = std::fgets(linha, sizeof linha, p) != nullptr;
    pclose(p);
    // "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = flags, functions, decorations, ..."
    unsigned long campos[3] = {};
    const char* igual = leu ? std::strchr(linha, '=') : nullptr;
    if (igual == nullptr ||
        std::sscanf(igual + 1, " 0x%lx, 0x%lx, 0x%lx", &campos[0], &campos[1], &campos[2]) != 3) {
        return true; // no hints: the window manager's full frame
    }
    constexpr unsigned long kDecoracoes = 1ul << 1, kTodas = 1ul << 0, kMinimizar = 1ul << 5;
    if (!(campos[0] & kDecoracoes)) {
        return true;
    }
    return (campos[2] & kTodas) ? !(campos[2] & kMinimizar) : (campos[2] & kMinimizar) != 0;
}

// Double-clicks the window's title bar, as a user asking the window manager to maximise.
void ClicarDuasVezesNoTitulo(nX::TJanela janela) {
    const nX::TGeometria fora = nX::GeometriaExterna(janela);
    const nX::TGeometria dentro = nX::GeometriaCliente(janela);
    const int x = dentro.x + dentro.largura / 3;
    const int y = (fora.y + dentro.y) / 2;
    const std::string cmd = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                            " click --repeat 2 --delay 80 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

class JanelaLinux : public TE2eTeste {};

TEST_F(JanelaLinux, FiguraDeCargaMantemOTamanhoQuandoOGerenciadorMaximiza) {
    TPortaMuda servico;
    auto& cliente = Iniciar(ParametrosChat(servico.Url()));
    const auto janela = nX::EsperarJanela(TituloChat(), cliente.Processo().Pid());
    ASSERT_TRUE(janela);
    // Past the browser's creation (its page's renderer runs); the page itself never comes.
    ASSERT_TRUE(EsperarAte([&] {
        return !ProcessosDoGrupo(cliente.Processo().Pid(), "--type=renderer").empty();
    })) << "no renderer process";
    EXPECT_FALSE(nX::PodeMaximizar(*janela));
    const nX::TGeometria antes = nX::GeometriaCliente(*janela);
    ASSERT_GT(antes.largura, 0);
    ASSERT_GT(antes.y - nX::GeometriaExterna(*janela).y, 4) << "no title bar to click";

    ClicarDuasVezesNoTitulo(*janela);
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(nX::TemEstado(*janela, "_NET_WM_STATE_MAXIMIZED_VERT"));
    EXPECT_FALSE(nX::TemEstado(*janela, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    const nX::TGeometria depois = nX::GeometriaCliente(*janela);
    EXPECT_EQ(depois.largura, antes.largura);
    EXPECT_EQ(depois.altura, antes.altura);
    EXPECT_TRUE(cliente.Processo().Vivo());
}

// The frame's buttons as the boxes ask the window manager for them (Motif hints). Openbox
// draws minimise and maximise on any dialog whatever the hints say, by its own design; window
// managers that honour the hints show a close button only.
TEST_F(JanelaLinux, CaixasPedemSoOBotaoFecharEAsSimplesTemOTituloDoAplicativo) {
    // The default-browser offer (a box of given title and captions) and the plain box of a
    // launch without its parameters (the application's title).
    struct Caso {
        const char* nome;
        std::vector<std::string> parametros;
        const char* titulo;
    };
    auto semNome = ParametrosChat(FDemo->Url());
    for (auto it = semNome.begin(); it != semNome.end(); ++it) {
        if (*it == "-NomeUsuario") {
            semNome.erase(it, it + 2);
            break;
        }
    }
    const Caso casos[] = {
        {"offer", ParametrosChat(UrlFechada()), "Talmiro Orvane"},
        {"plain box", semNome, "Talmiro Orvane"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& cliente = Iniciar(c.parametros);
        const auto caixa = nX::EsperarOutraJanela(cliente.Processo().Pid(), TituloChat());
        ASSERT_TRUE(caixa) << "no box";
        EXPECT_EQ(caixa->titulo, c.titulo);
        // Managed by now: the frame's buttons are known.
        ASSERT_TRUE(EsperarAte([&] { return !nX::AcoesPermitidas(caixa->id).empty(); }));
        EXPECT_FALSE(nX::PodeMaximizar(caixa->id));
        EXPECT_FALSE(PodeMinimizar(caixa->id));
        nX::Teclar(caixa->id, "Escape");
        EXPECT_TRUE(cliente.EsperarFim().has_value());
    }
}

TEST_F(JanelaLinux, NomeDeProdutoComOMarcadorDoTituloOMantemEEhAchadoDeNovo) {
    const std::string produto = "Orvane ERP [*] 5.2";
    // Waits for the window titled exactly with the product's name.
    const auto primeira = IniciarChatCarregado({}, produto);
    ASSERT_NE(primeira, 0u);
    nX::Minimizar(primeira);
    ASSERT_TRUE(EsperarAte([&] { return nX::Minimizada(primeira); }));

    auto& segundo = Iniciar(ParametrosChat(FDemo->Url(), produto));
    EXPECT_EQ(segundo.EsperarFim(), 0);
    EXPECT_TRUE(EsperarAte([&] { return !nX::Minimizada(primeira); }))
        << "the second launch did not find the first window";
    EXPECT_EQ(FDemo->ChamadasDe("__loaded").size(), 1u) << "the second launch loaded a page";
}

// The visual OpenGL takes for the display's windows is remembered by a launch; later launches
// make their window with it, and the page is drawn in that very window. A remembered visual
// that OpenGL no longer takes is put right for the launch after.
TEST_F(JanelaLinux, InicioPosteriorCriaAJanelaComOVisualDoOpenGLEDesenhaAPaginaNele) {
    namespace fs = std::filesystem;
    // A run-time folder of the test's own, where launches leave what the next ones read.
    TPastaTemp execucao;
    const fs::path pasta = execucao.Caminho() / ("orvane-" + std::to_string(geteuid()));
    auto lancar = [&]() -> TOrvane& {
        FClientes.push_back(
            std::make_unique<TOrvane>(ParametrosChat(FDemo->Url()), nullptr, false));
        TOrvane& c = *FClientes.back();
        c.Opcoes().ambiente["TMPDIR"] = execucao.Caminho().string();
        c.Opcoes().remover.push_back("XDG_RUNTIME_DIR");
        c.Comecar();
        return c;
    };
    auto arquivo = [&]() -> fs::path {
        std::error_code erro;
        for (const auto& e : fs::directory_iterator(pasta, erro)) {
            if (e.path().filename().string().rfind("orvane-visual-opengl-", 0) == 0) {
                return e.path();
            }
        }
        return {};
    };
    auto lembrado = [&]() -> unsigned long {
        const fs::path a = arquivo();
        std::ifstream f(a);
        unsigned long v = 0;
        return a.empty() || !(f >> std::hex >> v) ? 0 : v;
    };
    // The page's header, at the top of the window: the page is on the screen.
    auto paginaDesenhada = [](nX::TJanela janela) {
        return EsperarAte([&] { return nX::Cor(janela, 30, 8) == 0x0b5cadul; });
    };
    auto fechar = [](TOrvane& c, nX::TJanela janela) {
        nX::Fechar(janela);
        EXPECT_EQ(c.EsperarFim(), 0);
    };

    // Nothing remembered: the window is made for OpenGL, and its visual is remembered.
    unsigned long doOpenGL = 0;
    {
        TOrvane& c = lancar();
        const nX::TJanela janela = EsperarChatCarregado(c);
        ASSERT_NE(janela, 0u);
        doOpenGL = nX::Visual(janela);
        ASSERT_TRUE(EsperarAte([&] { return lembrado() != 0; })) << "nothing was remembered";
        EXPECT_EQ(lembrado(), doOpenGL);
        EXPECT_TRUE(paginaDesenhada(janela));
        fechar(c, janela);
    }
    // Remembered: the window has that visual from its first moment, and shows the page
    // without being made again.
    {
        TOrvane& c = lancar();
        const auto primeira = nX::EsperarJanela(TituloChat(), c.Processo().Pid());
        ASSERT_TRUE(primeira);
        EXPECT_EQ(nX::Visual(*primeira), doOpenGL);
        const nX::TJanela janela = EsperarChatCarregado(c);
        EXPECT_EQ(janela, *primeira);
        EXPECT_TRUE(paginaDesenhada(janela));
        fechar(c, janela);
    }
    // A remembered visual OpenGL does not take (the screen's default one, when that is
    // another): this launch goes on with it (Mesa draws there), the next one gets OpenGL's.
    Display* tela = XOpenDisplay(nullptr);
    ASSERT_NE(tela, nullptr);
    const unsigned long outro = XVisualIDFromVisual(DefaultVisual(tela, DefaultScreen(tela)));
    XCloseDisplay(tela);
    if (outro == doOpenGL) {
        GTEST_SKIP() << "OpenGL takes the screen's default visual here";
    }
    { std::ofstream(arquivo(), std::ios::trunc) << std::hex << outro << "\n"; }
    ASSERT_EQ(lembrado(), outro);
    TOrvane& c = lancar();
    const nX::TJanela janela = EsperarChatCarregado(c);
    ASSERT_NE(janela, 0u);
    EXPECT_EQ(nX::Visual(janela), outro);
    EXPECT_TRUE(paginaDesenhada(janela));
    EXPECT_EQ(lembrado(), doOpenGL);
    fechar(c, janela);
}

} // namespace
} // namespace nE2e
