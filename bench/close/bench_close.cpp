// Close-to-exit with a busy page: the page says it is ready, then runs a busy loop and holds
// unload handlers; the window is closed from its title bar as a user closes it, and the time
// runs until the program has ended (its exit code read) and until every process it started
// (the engine's helpers and renderers) has gone. Target: the client ends within 2 s, every
// launch. The bare Qt WebEngine window on the same page is the reference line.
//   bench_close [launches per side, default 7]
#include "../common/nBenchUtil_U.h"
#include "support/nE2eHarness.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace nE2e;

namespace {

const char* const kPagina = R"PAGE(<!DOCTYPE html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Ocupada</title></head>
<body><p>Ocupada</p>
<script>
addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = ''; });
addEventListener('unload', function () { for (;;) {} });
fetch('/pronta', { method: 'POST' }).then(function () {
  setTimeout(function () { for (;;) {} }, 20);
});
</script></body></html>
)PAGE";

class TServico {
public:
    TServico() {
        FServidor.Get("/api/atendimentocliente",
                      [](const httplib::Request&, httplib::Response& res) {
                          res.set_header("Cache-Control", "no-store");
                          res.set_content(kPagina, "text/html; charset=utf-8");
                      });
        FServidor.Post("/pronta", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> trava(FTrava);
                ++FProntas;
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
    // Waits until `n` pages in all have said they are ready.
    bool EsperarProntas(int n, std::chrono::seconds limite) {
        std::unique_lock<std::mutex> trava(FTrava);
        return FSinal.wait_for(trava, limite, [&] { return FProntas >= n; });
    }

private:
    httplib::Server FServidor;
    int FPorta = 0;
    std::thread FLinha;
    std::mutex FTrava;
    std::condition_variable FSinal;
    int FProntas = 0;
};

struct TLado {
    std::vector<double> fim, arvore; // ms from the close request
};

double MsDesde(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Closes the window `titulo` of `processo` once its page is busy and times the end.
bool Medir(TServico& servico, int n, TProcesso& processo, const std::string& titulo,
           const char* nome, TLado& lado) {
    if (!servico.EsperarProntas(n, 60s)) {
        std::fprintf(stderr, "%s: the page never got ready\n%s\n", nome, processo.Log().c_str());
        return false;
    }
    // The window is in its final shape (the client's chat mode) before it is closed.
    std::optional<nX::TJanela> janela;
    EsperarAte(
        [&] {
            janela = nX::Procurar(titulo, processo.Pid());
            return janela && nX::PodeMaximizar(*janela);
        },
        30s, 20ms);
    if (!janela) {
        std::fprintf(stderr, "%s: no window\n", nome);
        return false;
    }
    std::this_thread::sleep_for(300ms); // the busy loop has begun
    const auto t0 = std::chrono::steady_clock::now();
    nX::Fechar(*janela);
    while (processo.Vivo() && MsDesde(t0) < 30000) {
        std::this_thread::sleep_for(1ms);
    }
    const double fim = MsDesde(t0);
    const auto codigo = processo.EsperarFim(0ms);
    if (codigo != 0) {
        std::fprintf(stderr, "%s: %s after the close (%d)\n", nome,
                     codigo ? "ended with an error" : "did not end", codigo.value_or(-1));
        return false;
    }
    while (!ProcessosDoGrupo(processo.Pid()).empty() && MsDesde(t0) < 30000) {
        std::this_thread::sleep_for(1ms);
    }
    lado.fim.push_back(fim);
    lado.arvore.push_back(MsDesde(t0));
    return true;
}

double Maximo(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char** argv) {
    const int lancamentos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    TServico servico;
    TPastaTemp pasta;
    TLado cliente, bare;
    int n = 0;
    // Alternating, so that a busy spell of the machine falls on both sides alike.
    for (int i = 0; i < lancamentos; ++i) {
        {
            TOrvane orvane(ParametrosChat(servico.Url()));
            if (!Medir(servico, ++n, orvane.Processo(), TituloChat(), "client", cliente)) {
                return 1;
            }
        }
        TProcesso::TOpcoes op;
        op.argumentos = {ORVANE_BENCH_BARE_EXE, servico.UrlPagina(),
                         (pasta.Caminho() / "perfil").string()};
        op.pastaTrabalho = pasta.Caminho();
        op.log = pasta.Caminho() / "bare.log";
        TProcesso processo(op);
        if (!Medir(servico, ++n, processo, "Bare WebEngine window", "bare window", bare)) {
            return 1;
        }
    }
    auto mostrar = [](const char* nome, const TLado& l) {
        std::printf("  %-36s exit median %.0f ms, max %.0f ms; whole tree median %.0f ms, max "
                    "%.0f ms\n",
                    nome, nBench::Mediana(l.fim), Maximo(l.fim), nBench::Mediana(l.arvore),
                    Maximo(l.arvore));
    };
    std::printf("close to exit with a busy page (busy loop, unload handlers), %d launches each:\n",
                lancamentos);
    mostrar("client:", cliente);
    mostrar("bare Qt WebEngine window (reference):", bare);
    const double pior = Maximo(cliente.arvore);
    const bool ok = pior <= 2000;
    std::printf("client's slowest end, whole tree, %.0f ms against 2000 ms: %s\n", pior,
                ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
