// How text is written into a Windows code page: the flags and the default character that
// WideCharToMultiByte takes for it. Portable, so the table is checked on every platform; the
// Win32 backend asks it for the system code page at every conversion.
#pragma once

namespace nPlatform {

// WC_NO_BEST_FIT_CHARS: a character the code page lacks becomes the default character instead
// of a look-alike ("Ł" would become "L").
constexpr unsigned long kSemSemelhantes = 0x00000400;

struct TnConversaoPagina {
    unsigned long FFlags = 0;
    // nullptr: the code page's own default character, or none where it represents everything.
    const char* FCaracterPadrao = nullptr;
};

// The conversion for a code page number: WC_NO_BEST_FIT_CHARS and '?' where the code page
// takes them, neither for the code pages that refuse them (UTF-8, UTF-7, GB18030, HZ, the
// ISO-2022 ones, ISCII, Symbol), where WideCharToMultiByte fails with them and the text would
// come out empty.
TnConversaoPagina EscolherConversaoPagina(unsigned APagina);

} // namespace nPlatform
