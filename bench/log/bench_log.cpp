// What the action log costs the thread that logs, with the log switched on:
// - a page that sends refused messages without end: the time per refusal handed over
//   (LogarRecusa), against the least a hand-over to another thread costs (a line pushed into
//   a vector under a mutex);
// - a burst of ordinary lines: the time until all are in the file (DescarregarLog), against
//   appending the same lines to the file one write each;
// - for the record, the whole-file rewrite each line once cost (GravarArquivo with append).
// Medians of several runs; exits non-zero when a refusal costs more than 3 times the bare
// hand-over or the burst takes more than 1.5 times the plain appends.
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRecusas = 200000;
constexpr int kLinhas = 20000;
constexpr int kReescritas = 2000;
constexpr int kRodadas = 7;
constexpr double kLimiteRecusa = 3.0;
constexpr double kLimiteRajada = 1.5;

using TnRelogio = std::chrono::steady_clock;

double Ms(TnRelogio::time_point inicio) {
    return std::chrono::duration<double, std::milli>(TnRelogio::now() - inicio).count();
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string Linha(int i) {
    return "AbrirUrlNoBrowser http://servico.example/api/atendimentocliente?token=***&n=" +
           std::to_string(i);
}

} // namespace

int main() {
    const fs::path chave = fs::path(nPlatform::PegarPastaPrograma()) / "logar_orvane";
    const fs::path pasta =
        fs::temp_directory_path() / ("orvane_bench_log_" + std::to_string(getpid()));
    fs::create_directories(pasta / "temp");
    std::ofstream(chave).close();
    const fs::path anterior = fs::current_path();
    fs::current_path(pasta);
    const fs::path log = pasta / "temp" / "orvaneLog.txt";

    std::vector<double> recusa, entrega, rajada, anexos, reescrita;
    for (int r = 0; r < kRodadas; ++r) {
        // Each run its own kind, so that every run starts a second of its own.
        const std::string sufixo = " " + std::to_string(r);
        auto inicio = TnRelogio::now();
        for (int i = 0; i < kRecusas; ++i) {
            nSuporte::LogarRecusa("Recusa" + sufixo + " (" + std::to_string(i) + ")");
        }
        recusa.push_back(Ms(inicio) * 1e6 / kRecusas);
        nSuporte::DescarregarLog(10000);

        std::mutex trava;
        std::vector<std::string> fila;
        inicio = TnRelogio::now();
        for (int i = 0; i < kRecusas; ++i) {
            std::string texto = "Recusa" + sufixo + " (" + std::to_string(i) + ")";
            const std::lock_guard<std::mutex> l(trava);
            fila.push_back(std::move(texto));
        }
        entrega.push_back(Ms(inicio) * 1e6 / kRecusas);

        fs::remove(log);
        inicio = TnRelogio::now();
        for (int i = 0; i < kLinhas; ++i) {
            TnOrvaneUtils::LogarAcoesOrvane(Linha(i));
        }
        nSuporte::DescarregarLog(60000);
        rajada.push_back(Ms(inicio));

        fs::remove(log);
        inicio = TnRelogio::now();
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        for (int i = 0; i < kLinhas; ++i) {
            const std::string l = "03/01/2027 11:00:00 - " + Linha(i) + "\r\n";
            if (write(fd, l.data(), l.size()) < 0) {
                break;
            }
        }
        close(fd);
        anexos.push_back(Ms(inicio));

        if (r == 0) {
            fs::remove(log);
            inicio = TnRelogio::now();
            for (int i = 0; i < kReescritas; ++i) {
                TnOrvaneUtils::GravarArquivo("03/01/2027 11:00:00 - " + Linha(i), log.string(),
                                             true, true);
            }
            reescrita.push_back(Ms(inicio));
        }
    }
    fs::current_path(anterior);
    fs::remove(chave);
    fs::remove_all(pasta);

    const double mRecusa = Mediana(recusa), mEntrega = Mediana(entrega);
    const double mRajada = Mediana(rajada), mAnexos = Mediana(anexos);
    std::printf(
        "refusal handed over (LogarRecusa), one kind: %.0f ns each; bare hand-over: %.0f ns "
        "(ratio %.2f, target <= %.1f)\n",
        mRecusa, mEntrega, mRecusa / mEntrega, kLimiteRecusa);
    std::printf("%d lines until in the file: %.1f ms; one write each: %.1f ms (ratio %.2f, target "
                "<= %.1f)\n",
                kLinhas, mRajada, mAnexos, mRajada / mAnexos, kLimiteRajada);
    std::printf("for the record, %d lines each rewriting the whole file: %.1f ms\n", kReescritas,
                reescrita.front());
    return mRecusa <= kLimiteRecusa * mEntrega && mRajada <= kLimiteRajada * mAnexos ? 0 : 1;
}
