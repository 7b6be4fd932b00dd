// The upload reply as any service might send it: the slices and the page call built from them
// never read outside the text, and what reaches the page is valid UTF-8.
#include "platform/nPlatform_U.h"
#include "upload/nOrvaneArquivos_U.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

bool Utf8Valido(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        if (n == 0 || i + n > s.size()) {
            return false;
        }
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const nUpload::TnRetornoUpload r = nUpload::LerRetornoUpload(nPlatform::DeAnsi(bytes));
    if (!Utf8Valido(r.Nome) || !Utf8Valido(r.Url)) {
        std::abort();
    }
    (void)nUpload::MontarUploadFile(r);
    // A reply taken as describing the file has its markers where the slices find them: each
    // slice runs from its start marker to the end of its end marker.
    if (nUpload::RetornoTemArquivo(bytes)) {
        for (const auto& [inicio, fim] :
             {std::pair<std::string, std::string>{"\"name\":\"", "\",\"size\""},
              {"\"url\":\"", "\",\"thumbnailUrl\""}}) {
            const std::string f = nUpload::ExtrairTextoEntre(bytes, inicio, fim);
            if (f.size() < inicio.size() + fim.size() || f.rfind(inicio, 0) != 0 ||
                f.compare(f.size() - fim.size(), fim.size(), fim) != 0) {
                std::abort();
            }
        }
    }

    // Markers taken from the input itself.
    const std::size_t a = size / 3, b = 2 * size / 3;
    const std::string fatia =
        nUpload::ExtrairTextoEntre(bytes, bytes.substr(0, a % 7), bytes.substr(a, b % 5));
    if (fatia.size() > bytes.size()) {
        std::abort();
    }
    return 0;
}
