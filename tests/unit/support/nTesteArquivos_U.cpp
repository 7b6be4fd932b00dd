#include "support/nTesteArquivos_U.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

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

} // namespace nTeste
