// What the Win32 backend reads from the system: version, registry, regional settings.
#include "platform/nPlatform_U.h"
#include "platform/nWindowsVersion_U.h"
#include "start/nOrvaneIE_U.h"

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

    // The version check of the service-request window, on the real key: 11 passes the
    // default minimum.
    EXPECT_EQ(TnOrvaneUtils::GetIEVersion(), *svc);
    EXPECT_EQ(TnOrvaneUtils::GetIEVersionPrincipal(), 11);
    EXPECT_FALSE(TnOrvaneUtils::EhNavegadorInternetExplorerVersaoInferior());
}

TEST(Sistema, UserDateFormatFollowsTheUsersRegionalSettings) {
    // The user's own choices in the regional settings, restored afterwards.
    const LCTYPE tipos[] = {LOCALE_SDATE, LOCALE_SSHORTDATE, LOCALE_STIME};
    std::wstring originais[3];
    for (int i = 0; i < 3; ++i) {
        wchar_t valor[128] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, tipos[i], valor, 128);
        originais[i] = valor;
    }
    struct Case {
        const wchar_t* data;
        const wchar_t* dataCurta;
        const wchar_t* hora;
        const char* padrao;
        char separadorData, separadorHora;
    };
    const Case casos[] = {
        {L"/", L"dd/MM/yyyy", L":", "dd/MM/yyyy", '/', ':'},
        {L"-", L"yyyy-MM-dd", L":", "yyyy-MM-dd", '-', ':'},
        {L".", L"d.M.yyyy", L".", "d.M.yyyy", '.', '.'},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.padrao);
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, c.data));
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, c.dataCurta));
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, c.hora));
        const nPlatform::TFormatoData f = nPlatform::FormatoDataUsuario();
        EXPECT_EQ(f.padraoDataCurta, c.padrao);
        EXPECT_EQ(f.separadorData, c.separadorData);
        EXPECT_EQ(f.separadorHora, c.separadorHora);
    }
    for (int i = 0; i < 3; ++i)
        SetLocaleInfoW(LOCALE_USER_DEFAULT, tipos[i], originais[i].c_str());
}
