// Page commands and parameter lists are split by StrToStrArray: any text, any separator.
#include "support/nOrvaneClasses_U.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const char sep = static_cast<char>(data[0]);
    const std::string texto(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> partes = TnOrvaneUtils::StrToStrArray(texto, sep);
    std::size_t total = 0;
    for (const std::string& p : partes) {
        total += p.size();
    }
    // Parts only ever drop separators and quotes: never more text than came in.
    if (total > texto.size() || (texto.empty() != partes.empty())) {
        __builtin_trap();
    }
    return 0;
}
