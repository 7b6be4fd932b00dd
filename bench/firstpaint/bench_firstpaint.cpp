// First paint: from launch until the window is mapped and painted, the client against a bare
// Qt Widgets window (a QLabel and nothing else) of the same size in the same run; alternating
// launches, medians. Two pairs: the chat window with its loading picture against a label with
// the same picture, and the service window with its "Aguarde..." against a label with that
// text.
//
// Seen from outside and alike for all: the driver puts a magenta backdrop under every window,
// finds the launched program's window (by title and process) and grabs its content every
// millisecond or so; "mapped" is the moment the server reports it viewable, "painted" the
// first grab with (almost) no backdrop left in it. A window painted first with something it
// replaces at once (a blank frame, a picture at a size it corrects) is no answer to the user,
// so the first painted picture is also compared with the window's content 50 ms later, and a
// launch where they differ is reported. Each program is then ended with its process tree.
// The launches of a run share a run-time folder of their own, as the launches of a user on a
// display do. The first launch of the run (the chat window's) is the only one on a display
// where no earlier launch has left anything; the unmeasured launches are reported apart.
//   bench_firstpaint [launches per side]   (on an X display)
#include "../common/nBenchUtil_U.h"
#include "support/nE2eHarness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <thread>

using namespace nE2e;
namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr unsigned long kFundo = 0xFF00FF; // the backdrop's colour, in no picture of ours

Display* Tela() {
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

int IgnorarErro(Display*, XErrorEvent*) {
    return 0;
}

// A full-screen window in that colour under every window that is mapped later.
void CriarFundo() {
    Display* d = Tela();
    const int tela = DefaultScreen(d);
    XSetWindowAttributes atributos{};
    atributos.override_redirect = True;
    atributos.background_pixel = kFundo;
    const Window fundo = XCreateWindow(
        d, RootWindow(d, tela), 0, 0, DisplayWidth(d, tela), DisplayHeight(d, tela), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &atributos);
    XMapWindow(d, fundo);
    XLowerWindow(d, fundo);
    XSync(d, False);
}

struct TImagem {
    int largura = 0, altura = 0;
    std::vector<uint32_t> pixels;
};

std::optional<TImagem> Capturar(Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(Tela(), w, &a) || a.map_state != IsViewable) {
        return std::nullopt;
    }
    XImage* img = XGetImage(Tela(), w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (img == nullptr) {
        return std::nullopt;
    }
    TImagem r{a.width, a.height, {}};
    r.pixels.reserve(static_cast<size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            r.pixels.push_back(static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(img);
    return r;
}

double FracaoFundo(const TImagem& i) {
    if (i.pixels.empty()) {
        return 1;
    }
    size_t n = 0;
    for (uint32_t p : i.pixels) {
        n += p == kFundo;
    }
    return static_cast<double>(n) / static_cast<double>(i.pixels.size());
}

// The share of equal pixels where both pictures have some (the window may have been given
// its final size in between).
double Semelhanca(const TImagem& a, const TImagem& b) {
    const int w = std::min(a.largura, b.largura), h = std::min(a.altura, b.altura);
    if (w <= 0 || h <= 0) {
        return 0;
    }
    size_t iguais = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            iguais += a.pixels[static_cast<size_t>(y) * a.largura + x] ==
                      b.pixels[static_cast<size_t>(y) * b.largura + x];
        }
    }
    return static_cast<double>(iguais) / (static_cast<double>(w) * h);
}

struct TMedida {
    double mapeadaMs = -1, pintadaMs = -1;
    bool estavel = false;
};

double Desde(Relogio::time_point t0) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
}

// With `atePagina`, the program is left running until its window shows something other than
// its first picture (its page), up to 15 s: a launch the user goes on with.
TMedida Medir(TProcesso::TOpcoes opcoes, const std::string& titulo, bool atePagina = false) {
    TMedida m;
    const auto t0 = Relogio::now();
    TProcesso processo(std::move(opcoes));
    std::optional<nX::TJanela> janela;
    std::optional<TImagem> primeira;
    const auto limite = t0 + 20s;
    while (Relogio::now() < limite && processo.Vivo()) {
        if (!janela) {
            janela = nX::Procurar(titulo, processo.Pid());
        }
        if (janela) {
            XWindowAttributes a{};
            if (m.mapeadaMs < 0 && XGetWindowAttributes(Tela(), *janela, &a) &&
                a.map_state == IsViewable) {
                m.mapeadaMs = Desde(t0);
            }
            if (m.mapeadaMs >= 0 && m.pintadaMs < 0) {
                const double t = Desde(t0);
                if (auto img = Capturar(*janela); img && FracaoFundo(*img) < 0.01) {
                    m.pintadaMs = t;
                    primeira = std::move(img);
                }
            }
            if (m.pintadaMs >= 0 && Desde(t0) >= m.pintadaMs + 50) {
                // The toolkit replaces the window's X window when the engine's view joins
                // it (its content is then drawn through OpenGL): the window of the title.
                auto depois = Capturar(*janela);
                if (!depois) {
                    if (auto outra = nX::Procurar(titulo, processo.Pid())) {
                        depois = Capturar(*outra);
                    }
                }
                m.estavel = depois && Semelhanca(*primeira, *depois) >= 0.95;
                if (atePagina) {
                    const auto fimPagina = Relogio::now() + 15s;
                    while (Relogio::now() < fimPagina && processo.Vivo()) {
                        if (auto agora = Capturar(*janela);
                            agora && Semelhanca(*primeira, *agora) < 0.9) {
                            break;
                        }
                        std::this_thread::sleep_for(20ms);
                    }
                }
                break;
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    // Only the start is measured here; the process tree goes at once, whatever it is doing.
    processo.Terminar();
    return m;
}

struct TLado {
    const char* nome;
    std::string titulo;
    std::function<TProcesso::TOpcoes(const fs::path& pasta)> opcoes;
    std::vector<double> mapeada, pintada;
    int instaveis = 0;
};

// The run's own folder for the programs' run-time files (what a launch leaves for the next
// ones on the display), so that the first launch is a first one.
fs::path& PastaDeExecucao() {
    static fs::path pasta;
    return pasta;
}

TProcesso::TOpcoes Base(const fs::path& pasta, std::vector<std::string> argumentos) {
    fs::create_directories(pasta / "xdg-config");
    fs::create_directories(pasta / "xdg-data");
    fs::create_directories(pasta / "xdg-cache");
    TProcesso::TOpcoes op;
    op.argumentos = std::move(argumentos);
    op.ambiente = {{"XDG_CONFIG_HOME", (pasta / "xdg-config").string()},
                   {"XDG_DATA_HOME", (pasta / "xdg-data").string()},
                   {"XDG_CACHE_HOME", (pasta / "xdg-cache").string()},
                   {"TMPDIR", PastaDeExecucao().string()}};
    op.remover = {"XDG_RUNTIME_DIR"};
    op.pastaTrabalho = pasta;
    op.log = pasta / "saida.log";
    return op;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (Tela() == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnorarErro);
    CriarFundo();
    TPastaTemp execucao;
    PastaDeExecucao() = execucao.Caminho();
    TDemo demo;
    const std::string kTituloBare = "Bare label window";
    auto cliente = [&](std::vector<std::string> extra) {
        return [&demo, extra](const fs::path& pasta) {
            std::vector<std::string> args{CopiarPrograma(pasta).string()};
            const auto p = ParametrosChat(demo.Url());
            args.insert(args.end(), p.begin(), p.end());
            args.insert(args.end(), extra.begin(), extra.end());
            return Base(pasta, args);
        };
    };
    auto bare = [&](int w, int h, std::string modo, std::string valor) {
        return [=](const fs::path& pasta) {
            return Base(pasta, {ORVANE_BENCH_LABEL_EXE, kTituloBare, std::to_string(w),
                                std::to_string(h), modo, valor});
        };
    };
    std::vector<TLado> lados;
    lados.push_back({"chat window (loading picture)", TituloChat(), cliente({}), {}, {}, 0});
    lados.push_back({"bare QLabel 415 x 450, same picture",
                     kTituloBare,
                     bare(415, 450, "--picture", ORVANE_LOADING_PNG),
                     {},
                     {},
                     0});
    lados.push_back({"service window (Aguarde...)",
                     "Solicitação de Serviços",
                     cliente({"-servico_tipo", "novo"}),
                     {},
                     {},
                     0});
    lados.push_back({"bare QLabel 420 x 510, \"Aguarde...\"",
                     kTituloBare,
                     bare(420, 510, "--text", "Aguarde..."),
                     {},
                     {},
                     0});

    // One unmeasured launch of each first, left running until its page shows: the programs'
    // files in the page cache, and what a first launch on the display leaves for the next
    // ones. Its time is reported apart.
    for (int i = -1; i < runs; ++i) {
        for (auto& lado : lados) {
            TPastaTemp pasta;
            const TMedida m = Medir(lado.opcoes(pasta.Caminho()), lado.titulo, i < 0);
            if (m.pintadaMs < 0) {
                std::fprintf(stderr, "%s: no painted window\n", lado.nome);
                return 1;
            }
            if (i < 0) {
                std::printf("unmeasured first launch, %-40s painted %4.0f ms\n", lado.nome,
                            m.pintadaMs);
                std::fflush(stdout);
                continue;
            }
            lado.mapeada.push_back(m.mapeadaMs);
            lado.pintada.push_back(m.pintadaMs);
            lado.instaveis += !m.estavel;
            std::printf("run %d, %-40s mapped %4.0f ms, painted %4.0f ms%s\n", i + 1, lado.nome,
                        m.mapeadaMs, m.pintadaMs,
                        m.estavel ? "" : " (first picture replaced within 50 ms)");
            std::fflush(stdout);
        }
    }
    bool ok = true;
    for (size_t k = 0; k + 1 < lados.size(); k += 2) {
        const TLado& c = lados[k];
        const TLado& b = lados[k + 1];
        const double mc = nBench::Mediana(c.pintada), mb = nBench::Mediana(b.pintada);
        const bool passou = mc <= 1.5 * mb && c.instaveis == 0;
        ok = ok && passou;
        auto faixa = [](const std::vector<double>& v) {
            return std::to_string(static_cast<int>(*std::min_element(v.begin(), v.end()))) + "-" +
                   std::to_string(static_cast<int>(*std::max_element(v.begin(), v.end())));
        };
        std::printf("first paint, median of %d (range): %s %.0f ms (%s; mapped %.0f ms); %s %.0f "
                    "ms (%s; mapped %.0f ms); ratio %.2f, target <= 1.5%s: %s\n",
                    runs, c.nome, mc, faixa(c.pintada).c_str(), nBench::Mediana(c.mapeada), b.nome,
                    mb, faixa(b.pintada).c_str(), nBench::Mediana(b.mapeada), mc / mb,
                    c.instaveis ? ", first picture not kept" : "", passou ? "PASS" : "FAIL");
    }
    return ok ? 0 : 1;
}
