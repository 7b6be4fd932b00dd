// What the Win32 backend reads from the system: version, registry, regional settings.
#include "platform/nPlatform_U.h"
#include "platform/nWindowsVersion_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>

TEST(Sistema, OperatingSystemNameIsOneTheStartupCheckAccepts) {
    const std::string nome = nPlatform::NomeSistemaOperacional();
    // Wine presents itself as Windows 7 or 10 depending on the prefix's setting.
    const char* aceitos[] = {"Windows 7",
                             "Windows 8",
                             "Windows 8.1",
                             "Windows 10",
                             "Windows Server 2008 R2",
                             "Windows Server 2012",
                             "Windows Server 2012 R2",
                             "Windows Server 2016"};
    EXPECT_NE(std::find(std::begin(aceitos), std::end(aceitos), nome), std::end(aceitos)) << nome;
    std::string minusculo = nome;
    std::transform(minusculo.begin(), minusculo.end(), minusculo.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(minusculo.find("xp"), std::string::npos);
    EXPECT_EQ(minusculo.find("vista"), std::string::npos);
}

TEST(Sistema, InternetExplorerKeyAsWineInstallsIt) {
    const nPlatform::TLeitorRegistroIE ler = nPlatform::LeitorRegistroIE();
    ASSERT_TRUE(ler);
    const std::optional<std::string> svc = ler("svcVersion");
    const std::optional<std::string> versao = ler("Version");
    ASSERT_TRUE(svc && versao);
    EXPECT_EQ(svc->rfind("11.0.9600.", 0), 0u) << *svc;
    EXPECT_EQ(versao->rfind("9.11.9600.", 0), 0u) << *versao;
    EXPECT_EQ(ler("NoSuchValueOrvane"), std::optional<std::string>(""));
}

TEST(Sistema, UserDateFormatIsTheLocalesShortDate) {
    const nPlatform::TFormatoData f = nPlatform::FormatoDataUsuario();
    for (char letra : {'d', 'M', 'y'})
        EXPECT_NE(f.padraoDataCurta.find(letra), std::string::npos) << f.padraoDataCurta;
    EXPECT_NE(f.padraoDataCurta.find(f.separadorData), std::string::npos) << f.padraoDataCurta;
    EXPECT_NE(f.separadorHora, '\0');
}
