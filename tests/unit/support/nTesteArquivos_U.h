// Files and folders the unit tests set up and read back.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace nTeste {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TPastaTemporaria {
public:
    // `prefixo` starts the folder's name, so a folder left behind shows which test made it.
    explicit TPastaTemporaria(const std::string& prefixo);
    ~TPastaTemporaria();
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;

    const std::filesystem::path& path() const { return FPasta; }
    std::string str() const { return FPasta.string(); }

private:
    std::filesystem::path FPasta;
};

// The file's bytes; empty when it cannot be read.
std::string Ler(const std::filesystem::path& p);
// Replaces the file's bytes with `conteudo`.
void Escrever(const std::filesystem::path& p, const std::string& conteudo);
// The bytes of a file another process writes, once they are `linhas` whole lines (each
// ending in a line feed); what there is after 10 seconds otherwise, so that a broken run
// does not hang.
std::string EsperarLinhas(const std::filesystem::path& p, std::size_t linhas = 1);

} // namespace nTeste
