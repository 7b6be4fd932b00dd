// Start-up: from launch to the chat page shown, the client against a bare Qt WebEngine window
// that loads the same demo page, alternating, several runs, medians. The client's fixed waits
// (the 500 ms browser-creation timer and the 200 ms pause after the first load end) are taken
// off its time before the comparison. Also the peak resident memory of each process tree.
//   bench_startup [runs]   (on an X display)
#include "../common/nBenchUtil_U.h"
#include "support/nE2eHarness.h"

#include <cstdio>
#include <thread>

using namespace nE2e;
using Relogio = std::chrono::steady_clock;

namespace {

struct TMedida {
    double paginaMs = -1; // launch to the page's load record
    double chatMs = -1;   // launch to the chat mode (client only)
    int64_t picoKiB = 0;
};

double Desde(Relogio::time_point t0) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
}

// Polls every 10 ms until the page reported itself loaded (and, for the client, until the
// chat mode shows), sampling the memory of the process tree meanwhile; then 1 s more of
// memory samples, since the engine goes on allocating after the first paint.
TMedida Medir(TDemo& demo, TProcesso& processo, Relogio::time_point t0, const std::string& titulo) {
    TMedida m;
    const auto limite = t0 + 60s;
    Relogio::time_point fimAmostras{};
    while (Relogio::now() < limite) {
        m.picoKiB = std::max(m.picoKiB, nBench::RssArvoreKiB(processo.Pid()));
        if (m.paginaMs < 0 && !demo.ChamadasDe("__loaded").empty()) {
            m.paginaMs = Desde(t0);
        }
        if (!titulo.empty() && m.chatMs < 0) {
            auto j = nX::Procurar(titulo, processo.Pid());
            if (j && nX::PodeMaximizar(*j)) {
                m.chatMs = Desde(t0);
            }
        }
        const bool pronto = m.paginaMs >= 0 && (titulo.empty() || m.chatMs >= 0);
        if (pronto && fimAmostras == Relogio::time_point{}) {
            fimAmostras = Relogio::now() + 1s;
        }
        if (pronto && Relogio::now() >= fimAmostras) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    const int voltas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TDemo demo;
    const std::string produto = "Orvane ERP 5.2";
    std::vector<double> cliPagina, cliChat, barePagina, cliPico, barePico;
    for (int i = 0; i < voltas; ++i) {
        {
            demo.Reset();
            const auto t0 = Relogio::now();
            TOrvane cliente(ParametrosChat(demo.Url(), produto));
            auto m = Medir(demo, cliente.Processo(), t0, kTituloChat + produto);
            if (m.paginaMs < 0 || m.chatMs < 0) {
                std::fprintf(stderr, "client run %d: page not shown\n%s\n", i + 1,
                             cliente.Log().c_str());
                return 1;
            }
            cliPagina.push_back(m.paginaMs);
            cliChat.push_back(m.chatMs);
            cliPico.push_back(static_cast<double>(m.picoKiB));
        }
        {
            demo.Reset();
            // The same address the client loads: the chat page with a token and the flag.
            const std::string url = demo.Url() +
                                    "/api/atendimentocliente?token="
                                    "MjAvMTIvMjAyNnw0MnxPcnZhbmUgRVJQIDUuMnwxMi4zNDUuNjc4LzAwMDEt"
                                    "OTB8am9hbmFAZXhhbXBsZS5jb20uYnJ8Sm9hbmEgQ29uY2Vp5+NvfDEw"
                                    "&isTalmiro=true";
            TPastaTemp pasta;
            TProcesso::TOpcoes op;
            op.argumentos = {ORVANE_BENCH_BARE_EXE, url};
            op.pastaTrabalho = pasta.Caminho();
            op.ambiente = {{"XDG_DATA_HOME", pasta.Caminho().string()},
                           {"XDG_CACHE_HOME", pasta.Caminho().string()}};
            op.log = pasta.Caminho() / "bare.log";
            const auto t0 = Relogio::now();
            TProcesso bare(op);
            auto m = Medir(demo, bare, t0, "");
            if (m.paginaMs < 0) {
                std::fprintf(stderr, "bare run %d: page not shown\n%s\n", i + 1,
                             bare.Log().c_str());
                return 1;
            }
            barePagina.push_back(m.paginaMs);
            barePico.push_back(static_cast<double>(m.picoKiB));
        }
        std::printf("run %d: client page %.0f ms, chat mode %.0f ms, %.0f MiB; bare page %.0f ms, "
                    "%.0f MiB\n",
                    i + 1, cliPagina.back(), cliChat.back(), cliPico.back() / 1024,
                    barePagina.back(), barePico.back() / 1024);
    }
    const double cp = nBench::Mediana(cliPagina), cc = nBench::Mediana(cliChat);
    const double bp = nBench::Mediana(barePagina);
    const double cm = nBench::Mediana(cliPico), bm = nBench::Mediana(barePico);
    // The chat mode comes after the page's load end and the 200 ms pause; compared with the
    // bare window's page load, both fixed waits come off.
    const double cliLiquido = cc - 500 - 200;
    const bool tempoOk = cliLiquido <= 1.15 * bp;
    const bool memOk = cm <= 1.1 * bm;
    std::printf("startup, median of %d: client page loaded %.0f ms, chat mode %.0f ms "
                "(less 700 ms of fixed waits: %.0f ms); bare window page loaded %.0f ms; "
                "target <= 1.15 x bare = %.0f ms: %s\n",
                voltas, cp, cc, cliLiquido, bp, 1.15 * bp, tempoOk ? "PASS" : "FAIL");
    std::printf("peak RSS of the process tree, median: client %.0f MiB, bare %.0f MiB; "
                "target <= 1.1 x bare = %.0f MiB: %s\n",
                cm / 1024, bm / 1024, 1.1 * bm / 1024, memOk ? "PASS" : "FAIL");
    return tempoOk && memOk ? 0 : 1;
}
