#include "platform/nUtf8_U.h"

namespace nPlatform {

std::size_t SequenciaUtf8(std::string_view s, std::size_t i, std::size_t& invalidos) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // This read is unchecked, so `i` must be below `s.size()`.
    const unsigned char c = b(i);
    invalidos = 1;
    if (c < 0x80) {
        return 1;
    }
    std::size_t len;
    // Narrowed for the second byte only: E0 80 fails against A0 as overlong, ED A0 against 9F as a
    // surrogate.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) {
            lo = 0xA0;
        } else if (c == 0xED) {
            hi = 0x9F;
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) {
            lo = 0x90;
        } else if (c == 0xF4) {
            hi = 0x8F;
        }
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= s.size()) {
            invalidos = k;
            return 0;
        }
        const unsigned char cc = b(i + k);
        const unsigned char l = k == 1 ? lo : 0x80;
        const unsigned char h = k == 1 ? hi : 0xBF;
        // The offending byte is not counted, so a decoder reads it afresh: E2 82 41 gives 2 and
        // keeps the 41.
        if (cc < l || cc > h) {
            invalidos = k;
            return 0;
        }
    }
    return len;
}

void AcrescentarUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace nPlatform
