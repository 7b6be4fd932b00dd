// The page command bridge: round trips from external.Notificar("OnOpenCall") to the page's
// buildRemoteButton, timed inside the page with performance.now(), through the client and
// through a bare WebChannel echo in the same engine; medians compared.
//   bench_bridge [round trips]   (on an X display)
#include "../common/nBenchUtil_U.h"
#include "support/nE2eHarness.h"

#include <cstdio>

using namespace nE2e;

namespace {

// Waits for the `n`-th set of timings the bench page posted.
std::optional<std::vector<double>> Tempos(TDemo& demo, size_t n) {
    httplib::Client http(demo.Url());
    std::optional<std::vector<double>> tempos;
    EsperarAte(
        [&] {
            auto r = http.Get("/demo/bench-results");
            if (!r || r->status != 200) {
                return false;
            }
            auto todos = json::parse(r->body);
            if (todos.size() < n) {
                return false;
            }
            tempos = todos[n - 1]["tempos"].get<std::vector<double>>();
            return true;
        },
        120s, 100ms);
    return tempos;
}

} // namespace

int main(int argc, char** argv) {
    const int voltas = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000;
    TDemo demo;
    const std::string pagina = demo.Url() + "/demo/bench-bridge?n=" + std::to_string(voltas);

    std::vector<double> cliente;
    {
        TOrvane orvane(ParametrosChat(demo.Url()));
        if (!demo.EsperarChamada("__loaded")) {
            std::fprintf(stderr, "the client did not show the chat page\n%s\n",
                         orvane.Log().c_str());
            return 1;
        }
        // The bench page lies on the service's own origin, so the client takes its commands.
        demo.Acao({{"kind", "navigate"}, {"url", pagina}});
        auto t = Tempos(demo, 1);
        if (!t) {
            std::fprintf(stderr, "no timings from the client\n%s\n", orvane.Log().c_str());
            return 1;
        }
        cliente = *t;
    }
    std::vector<double> eco;
    {
        TPastaTemp pasta;
        TProcesso::TOpcoes op;
        op.argumentos = {ORVANE_BENCH_ECHO_EXE, pagina};
        op.pastaTrabalho = pasta.Caminho();
        op.ambiente = {{"XDG_DATA_HOME", pasta.Caminho().string()},
                       {"XDG_CACHE_HOME", pasta.Caminho().string()}};
        op.log = pasta.Caminho() / "echo.log";
        TProcesso processo(op);
        auto t = Tempos(demo, 2);
        if (!t) {
            std::fprintf(stderr, "no timings from the echo\n%s\n", processo.Log().c_str());
            return 1;
        }
        eco = *t;
    }
    const double mc = nBench::Mediana(cliente), me = nBench::Mediana(eco);
    auto media = [](const std::vector<double>& v) {
        double soma = 0;
        for (double x : v) {
            soma += x;
        }
        return v.empty() ? 0 : soma / static_cast<double>(v.size());
    };
    const bool ok = mc <= 1.2 * me;
    // The page's clock is coarsened to 0.1 ms, so the means are printed beside the medians.
    std::printf("bridge, %zu round trips each: client median %.3f ms (mean %.3f), bare echo "
                "median %.3f ms (mean %.3f); target <= 1.2 x echo = %.3f ms: %s\n",
                cliente.size(), mc, media(cliente), me, media(eco), 1.2 * me, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
