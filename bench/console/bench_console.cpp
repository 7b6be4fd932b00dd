// How much the client's console capture costs over the cheapest way to read the same
// command's output: a command printing 10 MB is captured by GetDosOutput (pieces of at most
// 255 bytes, each converted from the ANSI code page) and by popen read in 64 KiB blocks.
// Medians of several interleaved runs; exits non-zero when the capture takes more than 1.1
// times the plain read.
#include "support/nOrvaneClasses_U.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTamanho = 10'000'000;
constexpr int kRodadas = 9;
constexpr double kLimite = 1.1;

const std::string kComando = "head -c " + std::to_string(kTamanho) + " /dev/zero | tr '\\0' a";

std::string LerComPopen() {
    std::string saida;
    FILE* f = popen(kComando.c_str(), "r");
    if (f == nullptr) {
        return saida;
    }
    std::vector<char> bloco(64 * 1024);
    for (;;) {
        const std::size_t n = std::fread(bloco.data(), 1, bloco.size(), f);
        if (n == 0) {
            break;
        }
        saida.append(bloco.data(), n);
    }
    pclose(f);
    return saida;
}

template <class F> double Medir(F&& f, std::size_t& tamanho, bool& correto) {
    const auto inicio = std::chrono::steady_clock::now();
    const std::string saida = f();
    const auto fim = std::chrono::steady_clock::now();
    tamanho = saida.size();
    correto = saida.size() == kTamanho &&
              std::all_of(saida.begin(), saida.end(), [](char c) { return c == 'a'; });
    return std::chrono::duration<double, std::milli>(fim - inicio).count();
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    const std::string pasta = std::filesystem::temp_directory_path().string();
    std::vector<double> captura, piso;
    for (int i = 0; i < kRodadas; ++i) {
        std::size_t tamanho = 0;
        bool correto = false;
        captura.push_back(
            Medir([&] { return TnOrvaneUtils::GetDosOutput(kComando, pasta); }, tamanho, correto));
        if (!correto) {
            std::printf("GetDosOutput returned %zu bytes, not %zu times 'a'\n", tamanho, kTamanho);
            return 2;
        }
        piso.push_back(Medir(LerComPopen, tamanho, correto));
        if (!correto) {
            std::printf("popen returned %zu bytes, not %zu times 'a'\n", tamanho, kTamanho);
            return 2;
        }
    }
    const double mCaptura = Mediana(captura);
    const double mPiso = Mediana(piso);
    const double razao = mCaptura / mPiso;
    std::printf("console capture of %zu bytes, median of %d runs\n", kTamanho, kRodadas);
    std::printf("  GetDosOutput (255-byte pieces): %8.1f ms\n", mCaptura);
    std::printf("  popen, 64 KiB blocks (floor):   %8.1f ms\n", mPiso);
    std::printf("  ratio %.2f (limit %.2f): %s\n", razao, kLimite,
                razao <= kLimite ? "ok" : "TOO SLOW");
    return razao <= kLimite ? 0 : 1;
}
