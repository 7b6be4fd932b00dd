// An action log left by anything (another program, an older version, a broken disk) gets its
// lines appended in the encoding it has: whatever its bytes, read back it has exactly one line
// more, the new one last, and what was there reads as before but for a last line that lacked
// its break.
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::size_t Linhas(const std::string& texto) {
    std::size_t n = 0;
    for (std::size_t p = 0; (p = texto.find("\r\n", p)) != std::string::npos; p += 2) {
        ++n;
    }
    return n;
}

// The log lies in "temp" under the current folder, its switch beside the program: both made
// once, and removed at the end.
struct TAmbiente {
    fs::path pasta = fs::temp_directory_path() / ("orvane_log_fuzz_" + std::to_string(getpid()));
    fs::path chave = fs::path(nPlatform::PegarPastaPrograma()) / "logar_orvane";
    fs::path log = pasta / "temp" / "orvaneLog.txt";
    TAmbiente() {
        fs::create_directories(pasta / "temp");
        fs::current_path(pasta);
        std::ofstream(chave).close();
    }
    ~TAmbiente() {
        std::error_code e;
        fs::remove(chave, e);
        fs::remove_all(pasta, e);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TAmbiente ambiente;
    {
        std::ofstream f(ambiente.log, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string antes = TnOrvaneUtils::PegarConteudoArquivo(ambiente.log.string());
    TnOrvaneUtils::LogarAcoesOrvane("linha ação");
    if (!nSuporte::DescarregarLog(10000)) {
        std::abort();
    }
    const std::string depois = TnOrvaneUtils::PegarConteudoArquivo(ambiente.log.string());
    const std::string fim = " - linha ação\r\n";
    if (Linhas(depois) != Linhas(antes) + 1 || depois.size() < fim.size() ||
        depois.compare(depois.size() - fim.size(), fim.size(), fim) != 0) {
        std::abort();
    }
    // Everything but the old last line, which may have gained its break, is as it was.
    const std::size_t ultima = antes.rfind("\r\n", antes.size() >= 2 ? antes.size() - 3 : 0);
    const std::size_t igual = antes.empty() || ultima == std::string::npos ? 0 : ultima + 2;
    if (depois.compare(0, igual, antes, 0, igual) != 0) {
        std::abort();
    }
    return 0;
}
