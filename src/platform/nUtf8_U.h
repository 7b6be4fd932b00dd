// Reading UTF-8 byte by byte and writing it, shared by the conversions of the platform layer and
// the text files and replies of the core, so that every one of them judges a sequence alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nPlatform {

// Length of the well-formed UTF-8 sequence at `s[i]` (no overlong forms, no surrogates,
// nothing beyond U+10FFFF), or 0 when there is none; `invalidos` then gets the length of the
// maximal ill-formed subpart there (at least 1), which a decoder replaces by one U+FFFD.
std::size_t SequenciaUtf8(std::string_view s, std::size_t i, std::size_t& invalidos);

// Appends the code point `c` (at most U+10FFFF) to `s` in UTF-8: the one encoder of the
// program.
void AcrescentarUtf8(std::string& s, char32_t c);

} // namespace nPlatform
