// The system ANSI code page at the bytes the service and the tools see. The tier runs this
// twice: with Windows-1252, and with UTF-8 as the system code page (tests/windows/pagina-utf8.sh).
#include "platform/nPlatform_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* nome;
    std::string utf8;
    std::string ansi;
    bool deVolta; // DeAnsi(ansi) gives utf8 again
};

std::vector<Case> CasosDaPagina(UINT APagina) {
    if (APagina == 1252) {
        return {
            {"accents", "José Conceição",
             "\x4A\x6F\x73\xE9\x20\x43\x6F\x6E\x63\x65\x69\xE7\xE3\x6F", true},
            {"euro and dash", "R$ 10 € — ok", "R$ 10 \x80 \x97 ok", true},
            {"empty", "", "", true},
            // No look-alike replacement: "Ł" is not turned into "L".
            {"outside the code page", "Łódź",
             "?\xF3"
             "d?",
             false},
            {"CJK", "日本", "??", false},
            {"invalid byte",
             "a\xFF"
             "b",
             "a?b", false},
            {"truncated sequence", "a\xC3", "a?", false},
        };
    }
    if (APagina == CP_UTF8) {
        return {
            {"accents", "José Conceição", "José Conceição", true},
            {"euro and dash", "R$ 10 € — ok", "R$ 10 € — ok", true},
            {"empty", "", "", true},
            {"beyond Windows-1252", "Łódź 日本", "Łódź 日本", true},
            {"invalid byte",
             "a\xFF"
             "b",
             "a\xEF\xBF\xBD"
             "b",
             false},
        };
    }
    return {};
}

} // namespace

TEST(Ansi, BytesDaPaginaDoSistemaNosDoisSentidos) {
    ASSERT_EQ(GetACP(), nWinTest::PaginaDoSistemaEsperada());
    const std::vector<Case> casos = CasosDaPagina(GetACP());
    ASSERT_FALSE(casos.empty()) << "no cases for the system code page " << GetACP();
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(nPlatform::ParaAnsi(c.utf8), c.ansi);
        if (c.deVolta) {
            EXPECT_EQ(nPlatform::DeAnsi(c.ansi), c.utf8);
        }
    }
}
