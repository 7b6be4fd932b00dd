/*
 * Gives tests a scratch folder that lives as long as its object, and whole-file reads and writes
 * in binary mode, so that line breaks and byte-order marks pass through untouched. The wait for
 * another process's output repeats the same read until enough line feeds are there or the deadline
 * passes.
 */
#include "support/nTesteArquivos_U.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace nTeste {

TPastaTemporaria::TPastaTemporaria(const std::string& prefixo) {
    // The counter keeps folders of one process apart even when the random source repeats.
    static std::atomic<int> contador{0};
    FPasta = fs::temp_directory_path() /
             (prefixo + std::to_string(std::random_device{}()) + "_" + std::to_string(contador++));
    fs::create_directories(FPasta);
}

TPastaTemporaria::~TPastaTemporaria() {
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    std::error_code e;
    fs::remove_all(FPasta, e);
}

std::string Ler(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Escrever(const fs::path& p, const std::string& conteudo) {
    std::ofstream f(p, std::ios::binary);
    f << conteudo;
}

std::string EsperarLinhas(const fs::path& p, std::size_t linhas) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const std::string conteudo = Ler(p);
        // With `linhas` 1, "a\nb" has enough breaks but is refused, since its last line is
        // unfinished.
        const bool completo =
            !conteudo.empty() && conteudo.back() == '\n' &&
            static_cast<std::size_t>(std::count(conteudo.begin(), conteudo.end(), '\n')) >= linhas;
        if (completo || std::chrono::steady_clock::now() >= fim) {
            return conteudo;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace nTeste
