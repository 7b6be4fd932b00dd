// The system ANSI code page at the bytes the service and the tools see.
#include "platform/nPlatform_U.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(Ansi, BytesWindows1252NosDoisSentidos) {
    ASSERT_EQ(GetACP(), 1252u) << "these bytes assume the Western European code page";
    struct Case {
        const char* utf8;
        std::string ansi;
    };
    const Case casos[] = {
        {"José Conceição", "\x4A\x6F\x73\xE9\x20\x43\x6F\x6E\x63\x65\x69\xE7\xE3\x6F"},
        {"R$ 10 € — ok", "R$ 10 \x80 \x97 ok"},
        {"", ""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(nPlatform::ParaAnsi(c.utf8), c.ansi);
        EXPECT_EQ(nPlatform::DeAnsi(c.ansi), c.utf8);
    }
}

TEST(Ansi, IrrepresentavelEInvalidoViramInterrogacao) {
    struct Case {
        const char* nome;
        std::string utf8;
        std::string ansi;
    };
    const Case casos[] = {
        // No look-alike replacement: "Ł" is not turned into "L".
        {"outside the code page", "Łódź",
         "?\xF3"
         "d?"},
        {"CJK", "日本", "??"},
        {"invalid byte",
         "a\xFF"
         "b",
         "a?b"},
        {"truncated sequence", "a\xC3", "a?"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(nPlatform::ParaAnsi(c.utf8), c.ansi);
    }
}
