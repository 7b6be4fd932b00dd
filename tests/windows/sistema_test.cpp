// What the Win32 backend reads from the system: version, registry, regional settings.
#include "launch/nOrvaneIE_U.h"
#include "platform/nPlatform_U.h"
#include "platform/nWindowsVersion_U.h"
#include "start/nProgramEntry_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

TEST(Sistema, NomeDoSistemaEhUmQueAChecagemDoInicioAceita) {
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
    EXPECT_TRUE(nInicio::VersaoWindowsSuportada(nome));
    const std::optional<nPlatform::TVersaoWindows> v = nPlatform::VersaoWindows();
    ASSERT_TRUE(v);
    EXPECT_GE(v->major, 6u);
    EXPECT_GT(v->build, 0u);
}

// What the Qt layer asks of the system when it starts the engine and offers a file.
TEST(Sistema, NomeDeProgramaSuperusuarioEPadraoDeTodosOsArquivos) {
    EXPECT_EQ(nPlatform::NomeExecutavel("QtWebEngineProcess"), "QtWebEngineProcess.exe");
    EXPECT_FALSE(nPlatform::UsuarioEhSuperusuario());
    EXPECT_EQ(nPlatform::PadraoTodosArquivos(), "*.*");
}

namespace {
const wchar_t kVariavelSaida[] = L"ORVANE_SISTEMA_OUT";
}

TEST(Sistema, NomeDoSistemaDeCadaVersaoQueOWineFinge) {
    // Wine reports the version configured for an executable under AppDefaults, read when the
    // process starts: the helper program that reports the system sees the release set here.
    const std::string registrador = nWinTest::ProgramaAuxiliar("orvane_sistema_filho");
    std::wstring programa = nWinTest::Largo(registrador);
    programa = programa.substr(programa.find_last_of(L'\\') + 1);
    const std::wstring chave = L"Software\\Wine\\AppDefaults\\" + programa;
    struct Case {
        const wchar_t* versaoWine;
        const char* nome;
        bool suportado;   // by the display name alone
        const char* pede; // the system the refusal asks for; empty: none
    };
    const Case casos[] = {
        {L"win2k", "Windows 2000", true, "Windows 10"},
        {L"winxp", "Windows XP", false, "Windows 7"},
        {L"winxp64", "Windows XP", false, "Windows 7"},
        {L"win2003", "Windows Server 2003", true, "Windows 10"},
        {L"vista", "Windows Vista", false, "Windows 7"},
        {L"win2008", "Windows Server 2008", true, "Windows 10"},
        // 6.1 is left out: Wine 8 gives its "win7" setting the server product type and
        // "win2008r2" the workstation one. The prefix's own default is Windows 7 (above).
        {L"win8", "Windows 8", true, "Windows 10"},
        {L"win81", "Windows 8.1", true, "Windows 10"},
        {L"win10", "Windows 10", true, ""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(nWinTest::Estreito(c.versaoWine));
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, chave.c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        const std::wstring valor = c.versaoWine;
        RegSetValueExW(h, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(valor.c_str()),
                       static_cast<DWORD>((valor.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
        nWinTest::TPastaTemporaria pasta;
        const std::string saida = pasta.Em("nome.txt");
        const int codigo = nWinTest::Executar(
            registrador, L"", {std::wstring(kVariavelSaida) + L"=" + nWinTest::Largo(saida)});
        RegDeleteTreeW(HKEY_CURRENT_USER, chave.c_str());
        ASSERT_EQ(codigo, 0);
        const std::string lido = nWinTest::LerBytes(saida);
        const std::string nome = lido.substr(0, lido.find('\n'));
        const std::string recusa = lido.substr(nome.size() + 1);
        EXPECT_EQ(nome, c.nome);
        EXPECT_EQ(nInicio::VersaoWindowsSuportada(nome), c.suportado);
        if (*c.pede == '\0') {
            EXPECT_EQ(recusa, "");
        } else {
            EXPECT_NE(recusa.find(std::string("necessita do ") + c.pede + " ou superior"),
                      std::string::npos)
                << recusa;
        }
    }
}

TEST(Sistema, ChaveDoInternetExplorerComoOWineAInstala) {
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

TEST(Sistema, FormatoDeDataSegueAsConfiguracoesRegionaisDoUsuario) {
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
