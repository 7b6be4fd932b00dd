// The conversion into each Windows code page: the flags and default character that
// WideCharToMultiByte accepts for it. Wine takes flags that Windows refuses, so this table,
// checked on every platform, is where a wrong choice shows.
#include "platform/nPaginaCodigo_U.h"

#include <gtest/gtest.h>

#include <string>

using nPlatform::EscolherConversaoPagina;
using nPlatform::kSemSemelhantes;

TEST(EscolherConversaoPagina, SemOpcoesOndeAPaginaAsRecusa) {
    struct Case {
        unsigned pagina;
        const char* nome;
        unsigned long flags;
        const char* padrao;
    };
    const Case casos[] = {
        {1252, "Windows-1252", kSemSemelhantes, "?"},
        {1250, "Windows-1250", kSemSemelhantes, "?"},
        {932, "Shift JIS", kSemSemelhantes, "?"},
        {65001, "UTF-8", 0, nullptr},
        {65000, "UTF-7", 0, nullptr},
        {54936, "GB18030", 0, nullptr},
        {52936, "HZ-GB2312", 0, nullptr},
        {50220, "ISO-2022-JP", 0, nullptr},
        {50225, "ISO-2022-KR", 0, nullptr},
        {50229, "ISO-2022 Chinese", 0, nullptr},
        {57002, "ISCII Devanagari", 0, nullptr},
        {57011, "ISCII Punjabi", 0, nullptr},
        {42, "Symbol", 0, nullptr},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        const nPlatform::TnConversaoPagina conversao = EscolherConversaoPagina(c.pagina);
        EXPECT_EQ(conversao.FFlags, c.flags);
        if (c.padrao == nullptr) {
            EXPECT_EQ(conversao.FCaracterPadrao, nullptr);
        } else {
            ASSERT_NE(conversao.FCaracterPadrao, nullptr);
            EXPECT_EQ(std::string(conversao.FCaracterPadrao), c.padrao);
        }
    }
}
