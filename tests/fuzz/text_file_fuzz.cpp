// Files the connectors read back were written by other programs: any bytes must read, and an
// append must keep the file readable with one more line.
#include "support/nOrvaneClasses_U.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string caminho =
        (std::filesystem::temp_directory_path() /
         ("orvane_text_file_fuzz_" + std::to_string(getpid()) + ".txt"))
            .string();
    static const struct TLimpeza {
        ~TLimpeza() { std::filesystem::remove(caminho); }
    } limpeza;
    {
        std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string texto = TnOrvaneUtils::PegarConteudoArquivo(caminho);
    if (!texto.empty() && texto.substr(texto.size() - 2) != "\r\n") {
        __builtin_trap();
    }
    TnOrvaneUtils::GravarArquivo("linha", caminho, true);
    const std::string depois = TnOrvaneUtils::PegarConteudoArquivo(caminho);
    if (depois.size() < 7 || depois.substr(depois.size() - 7) != "linha\r\n") {
        __builtin_trap();
    }
    return 0;
}
