// The operating-system test of the program entry and the address it opens in the default
// browser when the system is refused.
#include "platform/nPlatform_U.h"
#include "launch/nOrvaneUrls_U.h"
#include "start/nProgramEntry_U.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ProgramEntry, SoXpEVistaSaoRecusados) {
    struct Caso {
        const char* nome;
        bool suportado;
    };
    const std::vector<Caso> casos{
        {"Windows 2000", true},        {"Windows XP", false},
        {"Windows Server 2003", true}, {"Windows Server 2003 R2", true},
        {"Windows Vista", false},      {"WINDOWS VISTA", false},
        {"Windows Server 2008", true}, {"Windows 7", true},
        {"Windows 10", true},          {"Windows", true},
        {"Debian GNU/Linux 12", true}, {"Microsoft Windows xp Embedded", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TnOrvaneUtils::VersaoWindowsSuportada(c.nome), c.suportado);
    }
}

TEST(ProgramEntry, EnderecoDoNavegadorAposRecusa) {
    struct Caso {
        std::vector<std::string> args;
        bool raiz; // the adjusted "Url" only, else the chat address with the flag
    };
    const std::vector<Caso> casos{
        {{"orvane", "-Url", " exemplo.com.br ", "-servico_tipo", "listar"}, true},
        {{"orvane", "-Url", "https://h", "-servico_tipo", "x"}, true},
        {{"orvane", "-Url", "h"}, false},
        {{"orvane"}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.size());
        nPlatform::DefinirArgumentos(c.args);
        const std::string url = TnOrvaneUtils::MontarUrlAtendimentoNoBrowser();
        if (c.raiz) {
            EXPECT_EQ(url, TnOrvaneUtils::AjustarUrlHttp(c.args[2]));
        } else {
            EXPECT_NE(url.find("/api/atendimentocliente?token="), std::string::npos);
            EXPECT_EQ(url.size() - url.rfind("&isTalmiro=true"), 15u);
        }
    }
    nPlatform::DefinirArgumentos({"orvane"});
}
