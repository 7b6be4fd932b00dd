// One owner per window title: the claim between real processes (held, refused, dropped when
// the holder is killed, not inherited by what it started, per display, in a private folder),
// and a later launch waiting for the holder's window on a real X server.
#ifndef _WIN32

#include "comum/nAmbienteTeste_U.h"
#include "comum/nCasosTitulo_U.h"
#include "platform/nPlatform_U.h"
#include "support/nJanelaUnica_U.h"
#include "support/nTesteArquivos_U.h"
#include "support/nXvfbTeste_U.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using nCasosTitulo::TituloUnico;

const char kVarTitulo[] = "ORVANE_TESTE_TITULO";
const char kVarNeto[] = "ORVANE_TESTE_NETO";

// Another launch: the helper program orvane_titulo_filho (a fork alone would share our
// claims), which claims a title and keeps running until it is killed; with
// `iniciarPrograma`, it then starts a program that outlives it and reports its process id.
class TOutroProcesso {
public:
    explicit TOutroProcesso(const std::string& titulo, bool iniciarPrograma = false) {
        int tubo[2];
        if (pipe2(tubo, O_CLOEXEC) != 0) {
            return;
        }
        std::string programa = ORVANE_TITULO_FILHO;
        char* argv[] = {programa.data(), nullptr};
        FPid = fork();
        if (FPid == 0) {
            dup2(tubo[1], 3); // without close-on-exec
            setenv(kVarTitulo, titulo.c_str(), 1);
            if (iniciarPrograma) {
                setenv(kVarNeto, "1", 1);
            }
            int nulo = open("/dev/null", O_WRONLY);
            dup2(nulo, 1);
            execv(programa.c_str(), argv);
            _exit(127);
        }
        close(tubo[1]);
        std::string lido;
        char buf[256];
        for (ssize_t n; (n = read(tubo[0], buf, sizeof buf)) > 0;) {
            lido.append(buf, static_cast<size_t>(n));
        }
        close(tubo[0]);
        FAssumiu = !lido.empty() && lido[0] == '1';
        FSaida = lido.empty() ? lido : lido.substr(1);
    }
    ~TOutroProcesso() { Matar(); }
    TOutroProcesso(const TOutroProcesso&) = delete;
    TOutroProcesso& operator=(const TOutroProcesso&) = delete;

    bool Assumiu() const { return FAssumiu; }
    const std::string& Saida() const { return FSaida; }
    // kill -9, and reaped: the process is gone when this returns.
    void Matar() {
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            int status;
            waitpid(FPid, &status, 0);
            FPid = -1;
        }
    }

private:
    pid_t FPid = -1;
    bool FAssumiu = false;
    std::string FSaida;
};

// Whether another process could claim the title now.
bool OutroAssumiria(const std::string& titulo) {
    return TOutroProcesso(titulo).Assumiu();
}

// The cases every system passes (comum/nCasosTitulo_U.h), on a private X server: a later
// launch looks for the holder's window there.
struct TSistemaPosix {
    using TOutro = TOutroProcesso;
    bool Pronto() const { return FXvfb.Ativo(); }
    std::string Motivo() const { return "Xvfb is not installed"; }
    nTeste::TXvfb FXvfb;
};

} // namespace

namespace nCasosTitulo {
INSTANTIATE_TYPED_TEST_SUITE_P(Posix, TituloEntreProcessos, TSistemaPosix);
} // namespace nCasosTitulo

TEST(Titulo, ProgramasIniciadosPeloDonoNaoLevamOTitulo) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - Produto");
    // The holder leaves a program running behind it (a remote-assistance tool, a browser).
    TOutroProcesso dono(titulo, true);
    ASSERT_TRUE(dono.Assumiu());
    const pid_t neto = std::atoi(dono.Saida().c_str());
    ASSERT_GT(neto, 0) << dono.Saida();
    dono.Matar();
    EXPECT_EQ(kill(neto, 0), 0) << "precondition: the started program outlives the holder";
    EXPECT_TRUE(nPlatform::AssumirTitulo(titulo)) << "the started program kept the claim";
    kill(neto, SIGKILL);
}

TEST(Titulo, CadaDisplayTemOSeu) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - Display");
    nTeste::TnAmbienteTeste ambiente;
    ambiente.Definir("DISPLAY", ":71");
    TOutroProcesso dono(titulo);
    ASSERT_TRUE(dono.Assumiu());
    ambiente.Definir("DISPLAY", ":72");
    EXPECT_TRUE(nPlatform::AssumirTitulo(titulo)) << "the window search never sees :71";
    ambiente.Definir("DISPLAY", ":71");
    EXPECT_FALSE(nPlatform::AssumirTitulo(titulo));
}

TEST(Titulo, OsRegistrosFicamNumaPastaSoDoUsuario) {
    nTeste::TPastaTemporaria base("orvane_titulo_");
    const fs::path privada = base.path() / "runtime";
    const fs::path aberta = base.path() / "aberta";
    const fs::path tmp = base.path() / "tmp";
    fs::create_directories(privada);
    fs::create_directories(aberta);
    fs::create_directories(tmp);
    chmod(privada.c_str(), 0700);
    chmod(aberta.c_str(), 0777);
    const fs::path propria = tmp / ("orvane-" + std::to_string(geteuid()));
    const auto registros = [](const fs::path& pasta) {
        int n = 0;
        if (fs::is_directory(pasta)) {
            for (const auto& e : fs::directory_iterator(pasta)) {
                n += e.path().filename().string().rfind("orvane-titulo-", 0) == 0;
            }
        }
        return n;
    };
    nTeste::TnAmbienteTeste ambiente;
    ambiente.Definir("XDG_RUNTIME_DIR", privada.string());
    ambiente.Definir("TMPDIR", tmp.string());

    // The session's runtime folder.
    ASSERT_TRUE(nPlatform::AssumirTitulo(TituloUnico("Privada")));
    ASSERT_EQ(registros(privada), 1);
    for (const auto& e : fs::directory_iterator(privada)) {
        struct stat st {};
        ASSERT_EQ(stat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
    }
    EXPECT_FALSE(OutroAssumiria(TituloUnico("Privada")));

    // A runtime folder others may write to is not used: a private one in the temporary
    // folder instead.
    ambiente.Definir("XDG_RUNTIME_DIR", aberta.string());
    ASSERT_TRUE(nPlatform::AssumirTitulo(TituloUnico("Aberta")));
    EXPECT_EQ(registros(aberta), 0);
    EXPECT_EQ(registros(propria), 1);
    struct stat st {};
    ASSERT_EQ(lstat(propria.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(OutroAssumiria(TituloUnico("Aberta")));

    // Nowhere to be trusted: no claim is recorded, and every launch goes on as before.
    ambiente.Remover("XDG_RUNTIME_DIR");
    fs::remove_all(propria);
    fs::create_directories(propria);
    chmod(propria.c_str(), 0777);
    EXPECT_TRUE(nPlatform::AssumirTitulo(TituloUnico("Nenhuma")));
    EXPECT_TRUE(OutroAssumiria(TituloUnico("Nenhuma")));
    EXPECT_EQ(registros(propria), 0);
}

// A later launch against the holder's window on a real X server.
class TituloComJanelas : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FXvfb.Ativo()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        FDisplay = XOpenDisplay(FXvfb.Display().c_str());
        ASSERT_NE(FDisplay, nullptr);
    }
    void TearDown() override {
        if (FDisplay) {
            XCloseDisplay(FDisplay);
        }
    }
    // An unmapped top-level window, as a launch has made it before it shows it.
    Window CriarJanela(const std::string& titulo) {
        const Window w =
            XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 100, 100, 0, 0, 0);
        XStoreName(FDisplay, w, titulo.c_str());
        XSync(FDisplay, False);
        return w;
    }
    bool Visivel(Window w) {
        XSync(FDisplay, False);
        XWindowAttributes a{};
        return XGetWindowAttributes(FDisplay, w, &a) != 0 && a.map_state == IsViewable;
    }

    nTeste::TXvfb FXvfb;
    Display* FDisplay = nullptr;
};

TEST_F(TituloComJanelas, EsperaAJanelaDoDonoETrazParaFrente) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - Espera");
    TOutroProcesso dono(titulo);
    ASSERT_TRUE(dono.Assumiu());
    Window janela = None;
    std::atomic<bool> mostrada{false};
    std::atomic<bool> cedo{false};
    // The holder's window comes a moment after the later launch has begun to wait; its owner
    // places it for a while before showing it.
    std::thread criador([&] {
        std::this_thread::sleep_for(300ms);
        janela = CriarJanela(titulo);
        std::this_thread::sleep_for(400ms);
        cedo = Visivel(janela);
        mostrada = true;
        Display* d = XOpenDisplay(nullptr);
        XMapWindow(d, janela);
        XSync(d, False);
        XCloseDisplay(d);
    });
    const bool trouxe = nSuporte::AssumirTituloOuTrazerJanela(titulo);
    const bool depoisDeMostrada = mostrada;
    criador.join();
    EXPECT_TRUE(trouxe);
    EXPECT_FALSE(cedo) << "brought forward before its owner showed it";
    EXPECT_TRUE(depoisDeMostrada);
    EXPECT_TRUE(Visivel(janela)) << "not restored";
    EXPECT_FALSE(nPlatform::AssumirTitulo(titulo)) << "the holder keeps the title";
}

TEST_F(TituloComJanelas, SemDonoAJanelaDoTituloNaoEhDoCliente) {
    // Holding the title, this launch knows that no other launch shows it: a window of the
    // title is another program's, left alone, and the launch opens its own. No window and no
    // holder: the same. An empty title is never looked for.
    const std::string titulo = TituloUnico("Orvane - Atendimento - Outro programa");
    const Window janela = CriarJanela(titulo);
    EXPECT_FALSE(nSuporte::AssumirTituloOuTrazerJanela(titulo));
    EXPECT_FALSE(Visivel(janela)) << "another program's window was brought forward";
    EXPECT_FALSE(OutroAssumiria(titulo));

    const std::string novo = TituloUnico("Orvane - Atendimento - Novo");
    EXPECT_FALSE(nSuporte::AssumirTituloOuTrazerJanela(novo));
    EXPECT_FALSE(OutroAssumiria(novo));

    const Window semTitulo = CriarJanela("");
    EXPECT_FALSE(nSuporte::AssumirTituloOuTrazerJanela(""));
    EXPECT_FALSE(Visivel(semTitulo));
}

#endif
