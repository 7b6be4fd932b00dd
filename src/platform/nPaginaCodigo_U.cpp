#include "platform/nPaginaCodigo_U.h"

#include <algorithm>
#include <iterator>

namespace nPlatform {

TnConversaoPagina EscolherConversaoPagina(unsigned APagina) {
    // WideCharToMultiByte's documentation: these take no flags (ERROR_INVALID_FLAGS), UTF-8
    // and UTF-7 no default character either (ERROR_INVALID_PARAMETER); without one the others
    // use their own.
    static constexpr unsigned kSemOpcoes[] = {
        42,                                       // Symbol
        50220, 50221, 50222, 50225, 50227, 50229, // ISO-2022: Japanese, Korean, Chinese
        52936,                                    // HZ-GB2312
        54936,                                    // GB18030
        65000,                                    // UTF-7
        65001,                                    // UTF-8
    };
    const bool iscii = APagina >= 57002 && APagina <= 57011;
    if (iscii ||
        std::find(std::begin(kSemOpcoes), std::end(kSemOpcoes), APagina) != std::end(kSemOpcoes)) {
        return {};
    }
    return {kSemSemelhantes, "?"};
}

} // namespace nPlatform
