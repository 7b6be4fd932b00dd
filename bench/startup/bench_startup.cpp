// Start-up: from launch to the chat page shown, the client against a bare Qt WebEngine window
// that loads the same demo page with the same engine set-up; alternating, several runs,
// medians. Also the peak resident memory of each process tree.
//
// "Shown" is observed from outside and alike for both: the moment the demo service holds the
// page's own "loaded" record (the page's load event). For the client also the moment the chat
// mode is reached, seen as the maximise button appearing on its window. The client's fixed
// waits (the 500 ms browser-creation timer and the 200 ms pause after the load end) come off
// its chat-mode time before the comparison (target: no more than the bare window's time).
// While the timer waits, the client starts its engine, so the page the timer asks for loads
// warm: launch to the page's load end, target 500 ms + 0.6 x the bare window's time. Both
// sides run in Chromium's own process model; the bare window in a single process is shown
// beside them, for reference. The memory target: 1.1 x the bare window's process tree.
//
// Two passes: "fresh", every launch with a new, empty program/profile folder (the first start
// after installing); "warm", one folder per side kept over the runs, warmed by one launch that
// is not measured (every later start). Each launch ends with a close request to its window.
//   bench_startup [runs]   (on an X display)
#include "../common/nBenchUtil_U.h"
#include "support/nE2eHarness.h"

#include <cstdio>
#include <thread>

using namespace nE2e;
namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

const std::string kProduto = "Orvane ERP 5.2";
const std::string kTituloBare = "Bare WebEngine window";

struct TMedida {
    double paginaMs = -1; // launch to the page's load record
    double chatMs = -1;   // launch to the chat mode (client only)
    int64_t picoKiB = 0;
};

double Desde(Relogio::time_point t0) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
}

// A program (client) or profile (bare) folder; with private XDG folders so that nothing of
// this machine's desktop settings takes part.
struct TLocal {
    TPastaTemp pasta;
    fs::path exe; // the client's copy, beside which its engine folder grows
};

std::map<std::string, std::string> Ambiente(const TLocal& local) {
    const fs::path& p = local.pasta.Caminho();
    fs::create_directories(p / "xdg-config");
    fs::create_directories(p / "xdg-data");
    fs::create_directories(p / "xdg-cache");
    return {{"XDG_CONFIG_HOME", (p / "xdg-config").string()},
            {"XDG_DATA_HOME", (p / "xdg-data").string()},
            {"XDG_CACHE_HOME", (p / "xdg-cache").string()}};
}

std::unique_ptr<TLocal> NovoLocalCliente() {
    auto l = std::make_unique<TLocal>();
    l->exe = CopiarPrograma(l->pasta.Caminho());
    return l;
}

TProcesso::TOpcoes OpcoesCliente(const TLocal& local, const std::string& urlDemo) {
    TProcesso::TOpcoes op;
    op.argumentos = {local.exe.string()};
    const auto parametros = ParametrosChat(urlDemo, kProduto);
    op.argumentos.insert(op.argumentos.end(), parametros.begin(), parametros.end());
    op.ambiente = Ambiente(local);
    op.pastaTrabalho = local.pasta.Caminho();
    op.log = local.pasta.Caminho() / "orvane.log";
    return op;
}

TProcesso::TOpcoes OpcoesBare(const TLocal& local, const std::string& urlPagina) {
    TProcesso::TOpcoes op;
    op.argumentos = {ORVANE_BENCH_BARE_EXE, urlPagina, (local.pasta.Caminho() / "perfil").string()};
    op.ambiente = Ambiente(local);
    op.pastaTrabalho = local.pasta.Caminho();
    op.log = local.pasta.Caminho() / "bare.log";
    return op;
}

// Polls every 10 ms until the page reported itself loaded (and, for the client, until the
// chat mode shows), sampling the memory of the process tree meanwhile; then 1 s more of
// memory samples, since the engine goes on allocating after the first paint. Then closes the
// window as the title-bar button does and waits for the process to end.
TMedida Medir(TDemo& demo, TProcesso& processo, Relogio::time_point t0, const std::string& titulo,
              bool cliente) {
    TMedida m;
    const auto limite = t0 + 60s;
    Relogio::time_point fimAmostras{};
    while (Relogio::now() < limite && processo.Vivo()) {
        m.picoKiB = std::max(m.picoKiB, nBench::RssArvoreKiB(processo.Pid()));
        if (m.paginaMs < 0 && !demo.ChamadasDe("__loaded").empty()) {
            m.paginaMs = Desde(t0);
        }
        if (cliente && m.chatMs < 0) {
            auto j = nX::Procurar(titulo, processo.Pid());
            if (j && nX::PodeMaximizar(*j)) {
                m.chatMs = Desde(t0);
            }
        }
        const bool pronto = m.paginaMs >= 0 && (!cliente || m.chatMs >= 0);
        if (pronto && fimAmostras == Relogio::time_point{}) {
            fimAmostras = Relogio::now() + 1s;
        }
        if (pronto && Relogio::now() >= fimAmostras) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (auto j = nX::Procurar(titulo, processo.Pid())) {
        nX::Fechar(*j);
    }
    if (processo.EsperarFim(15s) != 0) {
        std::fprintf(stderr, "%s did not end cleanly after the close request\n%s\n",
                     cliente ? "client" : "bare window", processo.Log().c_str());
        m.paginaMs = -1;
    }
    return m;
}

struct TSerie {
    std::vector<double> pagina, chat, pico;
};

struct TResultado {
    double cliPagina, cliChat, cliLiquido, barePagina, cliPico, barePico;
    bool tempoOk, memOk, quenteOk;
};

// One launch of a bare window (in Chromium's own process model, or with `processoUnico` in a
// single process) on `urlPagina`.
std::optional<TMedida> LancarBare(TDemo& demo, TLocal& local, const std::string& urlPagina,
                                  bool processoUnico) {
    auto op = OpcoesBare(local, urlPagina);
    if (processoUnico) {
        op.argumentos.push_back("--single-process");
    }
    demo.Reset();
    const auto t0 = Relogio::now();
    TProcesso processo(op);
    auto m = Medir(demo, processo, t0, kTituloBare, false);
    if (m.paginaMs < 0) {
        std::fprintf(stderr, "bare window%s: page not shown\n%s\n",
                     processoUnico ? " (single process)" : "", processo.Log().c_str());
        return std::nullopt;
    }
    return m;
}

// `runs` alternating launches of each side; with `quente`, one folder per side for all of
// them and one unmeasured launch of each first. Beside the floor, the bare window in a single
// process, for reference (the engine's setting before Chromium's own process model).
std::optional<TResultado> Passada(TDemo& demo, int runs, bool quente) {
    const char* nome = quente ? "warm" : "fresh";
    // The address the client builds and loads: the chat page with the access token and the
    // flag. The bare window is given the one the client loaded (recorded by the demo page), so
    // both ask the service for the same page.
    std::string urlPagina;
    std::unique_ptr<TLocal> localCli, localBare, localUnico;
    if (quente) {
        localCli = NovoLocalCliente();
        localBare = std::make_unique<TLocal>();
        localUnico = std::make_unique<TLocal>();
    }
    TSerie cli, bare, unico;
    for (int i = quente ? -1 : 0; i < runs; ++i) {
        {
            if (!quente) {
                localCli = NovoLocalCliente();
            }
            const auto op = OpcoesCliente(*localCli, demo.Url());
            demo.Reset();
            const auto t0 = Relogio::now();
            TProcesso processo(op);
            auto m = Medir(demo, processo, t0, kTituloChat + kProduto, true);
            if (m.paginaMs < 0 || m.chatMs < 0) {
                std::fprintf(stderr, "%s client run %d: chat page not shown\n%s\n", nome, i + 1,
                             processo.Log().c_str());
                return std::nullopt;
            }
            if (urlPagina.empty()) {
                urlPagina = demo.ChamadasDe("__loaded").at(0)["args"][0].get<std::string>();
            }
            if (i >= 0) {
                cli.pagina.push_back(m.paginaMs);
                cli.chat.push_back(m.chatMs);
                cli.pico.push_back(static_cast<double>(m.picoKiB));
            }
        }
        for (bool processoUnico : {false, true}) {
            auto& local = processoUnico ? localUnico : localBare;
            if (!quente) {
                local = std::make_unique<TLocal>();
            }
            auto m = LancarBare(demo, *local, urlPagina, processoUnico);
            if (!m) {
                return std::nullopt;
            }
            if (i >= 0) {
                auto& serie = processoUnico ? unico : bare;
                serie.pagina.push_back(m->paginaMs);
                serie.pico.push_back(static_cast<double>(m->picoKiB));
            }
        }
        if (i >= 0) {
            std::printf("%s run %d: client page %.0f ms, chat mode %.0f ms, %.0f MiB; bare page "
                        "%.0f ms, %.0f MiB; bare single-process page %.0f ms, %.0f MiB\n",
                        nome, i + 1, cli.pagina.back(), cli.chat.back(), cli.pico.back() / 1024,
                        bare.pagina.back(), bare.pico.back() / 1024, unico.pagina.back(),
                        unico.pico.back() / 1024);
            std::fflush(stdout);
        }
    }
    TResultado r{};
    r.cliPagina = nBench::Mediana(cli.pagina);
    r.cliChat = nBench::Mediana(cli.chat);
    r.cliLiquido = r.cliChat - 500 - 200;
    r.barePagina = nBench::Mediana(bare.pagina);
    r.cliPico = nBench::Mediana(cli.pico);
    r.barePico = nBench::Mediana(bare.pico);
    r.tempoOk = r.cliLiquido <= 1.0 * r.barePagina;
    r.memOk = r.cliPico <= 1.1 * r.barePico;
    // The engine starts while the creation timer waits, so the page the timer asks for loads
    // warm.
    const double alvoQuente = 500 + 0.6 * r.barePagina;
    r.quenteOk = r.cliPagina <= alvoQuente;
    std::printf("startup (%s profile), median of %d: client page loaded %.0f ms, chat mode "
                "%.0f ms, less the 700 ms of fixed waits %.0f ms; bare window page loaded "
                "%.0f ms (single process %.0f ms); target <= 1.0 x bare = %.0f ms: %s\n",
                nome, runs, r.cliPagina, r.cliChat, r.cliLiquido, r.barePagina,
                nBench::Mediana(unico.pagina), r.barePagina, r.tempoOk ? "PASS" : "FAIL");
    std::printf("launch to the page's load end (%s profile), median: client %.0f ms; target <= "
                "500 ms + 0.6 x bare = %.0f ms: %s\n",
                nome, r.cliPagina, alvoQuente, r.quenteOk ? "PASS" : "FAIL");
    std::printf("peak RSS of the process tree (%s profile), median: client %.0f MiB, bare %.0f "
                "MiB (single process %.0f MiB); target <= 1.1 x bare = %.0f MiB: %s\n",
                nome, r.cliPico / 1024, r.barePico / 1024, nBench::Mediana(unico.pico) / 1024,
                1.1 * r.barePico / 1024, r.memOk ? "PASS" : "FAIL");
    std::fflush(stdout);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    TDemo demo;
    bool ok = true;
    for (bool quente : {false, true}) {
        auto r = Passada(demo, runs, quente);
        ok = ok && r && r->tempoOk && r->memOk && r->quenteOk;
    }
    return ok ? 0 : 1;
}
