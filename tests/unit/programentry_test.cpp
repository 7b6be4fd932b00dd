// The operating-system test of the program entry and the address it opens in the default
// browser when the system is refused.
#include "launch/nOrvaneUrls_U.h"
#include "platform/nPlatform_U.h"
#include "start/nProgramEntry_U.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EntradaDoPrograma, SoXpEVistaSaoRecusados) {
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
        EXPECT_EQ(nInicio::VersaoWindowsSuportada(c.nome), c.suportado);
    }
}

TEST(EntradaDoPrograma, AbaixoDoWindows10Versao1809ARecusaPedeOMinimo) {
    struct Caso {
        const char* nome;
        unsigned major, minor, build;
        const char* pede; // the system the refusal asks for; empty: no refusal
    };
    const std::vector<Caso> casos{
        {"Windows XP", 5, 1, 2600, "Windows 7"},
        {"Windows Vista", 6, 0, 6002, "Windows 7"},
        {"Windows 2000", 5, 0, 2195, "Windows 10"},
        {"Windows Server 2003", 5, 2, 3790, "Windows 10"},
        {"Windows Server 2008", 6, 0, 6003, "Windows 10"},
        {"Windows 7", 6, 1, 7601, "Windows 10"},
        {"Windows 8", 6, 2, 9200, "Windows 10"},
        {"Windows 8.1", 6, 3, 9600, "Windows 10"},
        {"Windows 10", 10, 0, 17134, "Windows 10 versão 1809"},
        {"Windows 10", 10, 0, 17763, ""},
        {"Windows 10", 10, 0, 19045, ""},
        {"Windows", 10, 0, 26100, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " build " + std::to_string(c.build));
        const std::string texto =
            nInicio::TextoRecusaSistema(c.nome, c.major, c.minor, c.build);
        if (*c.pede == '\0') {
            EXPECT_EQ(texto, "");
        } else {
            EXPECT_EQ(texto, std::string("Este aplicativo não pode ser executado pois necessita "
                                         "do ") +
                                 c.pede +
                                 " ou superior.\r\nDeseja abrir o atendimento diretamente em "
                                 "seu navegador padrão?");
        }
    }
}

TEST(EntradaDoPrograma, EnderecoDoNavegadorAposRecusa) {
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
        const std::string url = nInicio::MontarUrlAtendimentoNoBrowser();
        if (c.raiz) {
            EXPECT_EQ(url, TnOrvaneUtils::AjustarUrlHttp(c.args[2]));
        } else {
            EXPECT_NE(url.find("/api/atendimentocliente?token="), std::string::npos);
            EXPECT_EQ(url.size() - url.rfind("&isTalmiro=true"), 15u);
        }
    }
    nPlatform::DefinirArgumentos({"orvane"});
}
