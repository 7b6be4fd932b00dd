// The page command bridge: round trips from external.Notificar("OnOpenCall") to the page's
// buildRemoteButton call, timed inside the page with performance.now(), through the client
// and through a WebChannel echo of the same shape in the same engine (the page-facing function
// hands the text to a script world of its own, which holds the channel: what a bridge the page
// cannot reach can get to); medians compared. A bare echo, the channel in the page's own
// world, is shown for reference.
//
// The benchmark serves its own page at the client's chat address, so the client loads it as
// its chat page. The page's clock is coarsened to 100 us (unless the page is cross-origin
// isolated), close to a third of one trip: so the trips are
// also timed in blocks of ten in a row, and the median of the per-trip time of the blocks is
// the figure compared. When the page has its timings it posts them and sends
// "CloseChatWindow" (the confirmation on close that OnOpenCall sets must not stop the
// client); each program must then end by itself with exit code 0.
//   bench_bridge [round trips per launch, at least 1000] [launches per side]
#include "../common/nBenchUtil_U.h"
#include "support/nE2eHarness.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace nE2e;

namespace {

const char* const kPagina = R"PAGE(<!DOCTYPE html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Ponte</title></head>
<body><p id="estado">Medindo</p>
<script>
const VOLTAS = {{VOLTAS}}, BLOCO = 10, AQUECIMENTO = 50;
let resposta = null;
function buildRemoteButton(ferramentas) {
  if (resposta && Array.isArray(ferramentas) && ferramentas.length === 2) {
    const r = resposta; resposta = null; r();
  }
}
function volta() {
  return new Promise(function (r) { resposta = r; external.Notificar('OnOpenCall'); });
}
window.addEventListener('load', async function () {
  for (let i = 0; i < AQUECIMENTO; i++) await volta();
  const tempos = [], blocos = [];
  const inicio = performance.now();
  for (let b = 0; b < VOLTAS / BLOCO; b++) {
    const tb = performance.now();
    for (let i = 0; i < BLOCO; i++) {
      const t0 = performance.now();
      await volta();
      tempos.push(performance.now() - t0);
    }
    blocos.push((performance.now() - tb) / BLOCO);
  }
  const total = performance.now() - inicio;
  document.getElementById('estado').textContent = 'Pronto';
  await fetch('/resultados', { method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ tempos: tempos, blocos: blocos, total: total }) });
  external.Notificar('CloseChatWindow');
});
</script></body></html>
)PAGE";

// The chat page's service: the bench page at the chat address, the timings it posts.
class TServico {
public:
    explicit TServico(int voltas) {
        std::string pagina = kPagina;
        const std::string marca = "{{VOLTAS}}";
        pagina.replace(pagina.find(marca), marca.size(), std::to_string(voltas));
        FServidor.Get("/api/atendimentocliente",
                      [pagina](const httplib::Request&, httplib::Response& res) {
                          res.set_header("Cache-Control", "no-store");
                          res.set_content(pagina, "text/html; charset=utf-8");
                      });
        FServidor.Post("/resultados", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> trava(FTrava);
                FResultados.push_back(json::parse(req.body));
            }
            FSinal.notify_all();
            res.status = 204;
        });
        FPorta = FServidor.bind_to_any_port("127.0.0.1");
        FLinha = std::thread([this] { FServidor.listen_after_bind(); });
    }
    ~TServico() {
        FServidor.stop();
        FLinha.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPorta); }
    std::string UrlPagina() const { return Url() + "/api/atendimentocliente"; }

    // Waits for the `n`-th set of timings (1-based).
    std::optional<json> Resultado(size_t n, std::chrono::seconds limite) {
        std::unique_lock<std::mutex> trava(FTrava);
        if (!FSinal.wait_for(trava, limite, [&] { return FResultados.size() >= n; })) {
            return std::nullopt;
        }
        return FResultados[n - 1];
    }

private:
    httplib::Server FServidor;
    int FPorta = 0;
    std::thread FLinha;
    std::mutex FTrava;
    std::condition_variable FSinal;
    std::vector<json> FResultados;
};

struct TLado {
    std::vector<double> tempos, blocos;
    double totalMs = 0;
};

// One launch: waits for its timings and for the program to end by itself.
bool Rodar(TServico& servico, size_t n, TProcesso& processo, const char* nome, TLado& lado) {
    auto r = servico.Resultado(n, 120s);
    if (!r) {
        std::fprintf(stderr, "%s: no timings from the page\n%s\n", nome, processo.Log().c_str());
        return false;
    }
    const auto codigo = processo.EsperarFim(15s);
    if (codigo != 0) {
        std::fprintf(stderr, "%s: did not end by itself after CloseChatWindow (%d)\n%s\n", nome,
                     codigo.value_or(-1), processo.Log().c_str());
        return false;
    }
    for (const char* chave : {"tempos", "blocos"}) {
        const auto v = (*r)[chave].get<std::vector<double>>();
        auto& destino = std::string(chave) == "tempos" ? lado.tempos : lado.blocos;
        destino.insert(destino.end(), v.begin(), v.end());
    }
    lado.totalMs += (*r)["total"].get<double>();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int voltas = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000;
    const int lancamentos = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    TServico servico(voltas);
    TPastaTemp pasta;
    TLado cliente, eco, ecoIsolado;
    size_t n = 0;
    auto lancarEco = [&](TLado& lado, bool isolado) {
        TProcesso::TOpcoes op;
        op.argumentos = {ORVANE_BENCH_ECHO_EXE, servico.UrlPagina()};
        if (isolado) {
            op.argumentos.push_back("--isolated-world");
        }
        op.pastaTrabalho = pasta.Caminho();
        op.ambiente = {{"XDG_DATA_HOME", pasta.Caminho().string()},
                       {"XDG_CACHE_HOME", pasta.Caminho().string()}};
        op.log = pasta.Caminho() / "echo.log";
        TProcesso processo(op);
        return Rodar(servico, ++n, processo, isolado ? "isolated echo" : "bare echo", lado);
    };
    // Alternating, so that a busy spell of the machine falls on all sides alike.
    for (int i = 0; i < lancamentos; ++i) {
        {
            TOrvane orvane(ParametrosChat(servico.Url()));
            if (!Rodar(servico, ++n, orvane.Processo(), "client", cliente)) {
                return 1;
            }
        }
        if (!lancarEco(eco, false) || !lancarEco(ecoIsolado, true)) {
            return 1;
        }
    }
    auto mostrar = [](const char* nome, const TLado& l) {
        std::printf("  %-48s per trip median %.3f ms (clock 0.1 ms), mean %.4f ms; in blocks of "
                    "ten, median %.4f ms\n",
                    nome, nBench::Mediana(l.tempos),
                    l.totalMs / static_cast<double>(l.tempos.size()), nBench::Mediana(l.blocos));
    };
    std::printf("bridge, OnOpenCall -> buildRemoteButton, %zu round trips per side over %d "
                "launches each:\n",
                cliente.tempos.size(), lancamentos);
    mostrar("client:", cliente);
    mostrar("echo through an isolated world (floor):", ecoIsolado);
    mostrar("bare WebChannel echo (for reference):", eco);
    const double mc = nBench::Mediana(cliente.blocos), me = nBench::Mediana(eco.blocos);
    const double mi = nBench::Mediana(ecoIsolado.blocos);
    const bool ok = mc <= 1.1 * mi;
    std::printf(
        "client %.4f ms against 1.1 x isolated echo = %.4f ms (ratio %.2f; %.2f of the bare "
        "echo): %s\n",
        mc, 1.1 * mi, mc / mi, mc / me, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
