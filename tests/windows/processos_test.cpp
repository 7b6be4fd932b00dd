// Programs started by the shell and the raw command line as a started program sees it.
#include "platform/nPlatform_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

using nWinTest::TPastaTemporaria;

namespace {

const wchar_t kVariavelSaida[] = L"ORVANE_ARGS_OUT";
const wchar_t kVariavelUrl[] = L"ORVANE_URL_OUT";

// The helper program that reports the command line it was given.
std::string Registrador() {
    return nWinTest::ProgramaAuxiliar("orvane_linha_comando_filho");
}

// Registers a URL scheme opened by `comando`; the caller removes it with RegDeleteTreeW.
bool RegistrarEsquema(const std::wstring& chave, const std::wstring& comando) {
    HKEY h = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, chave.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegSetValueExW(h, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""),
                   sizeof(wchar_t));
    RegCloseKey(h);
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, (chave + L"\\shell\\open\\command").c_str(), 0, nullptr,
                        0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(comando.c_str()),
                   static_cast<DWORD>((comando.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return true;
}

} // namespace

TEST(LinhaComando, FilhoVeALinhaCruaDivididaDoNossoJeito) {
    TPastaTemporaria pasta;
    const std::string saida = pasta.Em("args.txt");
    const std::wstring cauda =
        L" -NomeUsuario \"José Conceição\"\t-Url http://h/a?b=1&c=2 \"\"-vazio \"meio\"junto \"\"";
    ASSERT_EQ(nWinTest::Executar(Registrador(), cauda,
                                 {std::wstring(kVariavelSaida) + L"=" + nWinTest::Largo(saida)}),
              0);
    const std::vector<std::string> esperado = {
        Registrador(),        "-NomeUsuario", "José Conceição", "-Url",
        "http://h/a?b=1&c=2", "-vazio",       "meiojunto"};
    EXPECT_EQ(nWinTest::Linhas(nWinTest::LerBytes(saida)), esperado);
}

TEST(LinhaComando, OPrimeiroTermoEhOProgramaNuncaUmNomeDeParametro) {
    // A host may start us with a command line that does not begin with our path; its first
    // token is still argument 0, as for every Windows program.
    TPastaTemporaria pasta;
    const std::string saida = pasta.Em("url.txt");
    struct Case {
        std::wstring linha;
        std::string esperado;
    };
    const Case casos[] = {
        {L"-Url errado", "[(nenhum)]"},
        {L"-Url -Url certo", "[certo]"},
        {L"\"-Url\" errado -Url certo", "[certo]"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(nWinTest::Estreito(c.linha));
        DeleteFileW(nWinTest::Largo(saida).c_str());
        ASSERT_EQ(
            nWinTest::ExecutarLinha(Registrador(), c.linha,
                                    {std::wstring(kVariavelUrl) + L"=" + nWinTest::Largo(saida)}),
            0);
        EXPECT_EQ(nWinTest::LerBytes(saida), c.esperado);
    }
}

TEST(LinhaComando, DefinidosSubstituemALinhaCrua) {
    nPlatform::DefinirArgumentos({"orvane.exe", "-token", "abc"});
    EXPECT_EQ(nPlatform::ArgumentosLinhaComando(),
              (std::vector<std::string>{"orvane.exe", "-token", "abc"}));
}

TEST(Shell, IniciarProgramaIniciaProgramaComBrancosEAcentosNoCaminho) {
    TPastaTemporaria pasta;
    const std::string sub = pasta.Em("Arquivos de Programas ção");
    ASSERT_TRUE(nPlatform::CriarPasta(sub));
    nWinTest::GravarBytes(sub + "\\ferramenta.bat", "@echo iniciado> \"%~dp0marca.txt\"\r\n");
    for (bool minimizado : {false, true}) {
        SCOPED_TRACE(minimizado ? "minimized" : "normal");
        DeleteFileW(nWinTest::Largo(sub + "\\marca.txt").c_str());
        nPlatform::IniciarPrograma(sub + "\\ferramenta.bat", minimizado);
        ASSERT_TRUE(nWinTest::EsperarArquivo(sub + "\\marca.txt", 30000));
        EXPECT_EQ(nWinTest::LerBytes(sub + "\\marca.txt"), "iniciado\r\n");
    }
}

TEST(Shell, AbrirNoNavegadorPadraoEntregaOEnderecoInteiroAoTratadorRegistrado) {
    // A URL scheme of our own, handled by the helper program that records exactly what the
    // shell handed over.
    const std::wstring chave = L"orvaneteste";
    ASSERT_TRUE(RegistrarEsquema(chave, L"\"" + nWinTest::Largo(Registrador()) + L"\" \"%1\""));

    TPastaTemporaria pasta;
    const std::string saida = pasta.Em("url.txt");
    SetEnvironmentVariableW(kVariavelSaida, nWinTest::Largo(saida).c_str());
    const std::string url = "orvaneteste://chat/api/atendimentocliente?token=YWJj&isTalmiro=true";
    nPlatform::AbrirNoNavegadorPadrao(url);
    const bool gravou = nWinTest::EsperarArquivo(saida, 30000);
    SetEnvironmentVariableW(kVariavelSaida, nullptr);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, chave.c_str());

    ASSERT_TRUE(gravou);
    const std::vector<std::string> args = nWinTest::Linhas(nWinTest::LerBytes(saida));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], url);
}

TEST(Shell, AbrirNoNavegadorPadraoLevantaOMotivoDoSistemaQuandoOTratadorNaoInicia) {
    // A scheme whose registered handler is gone: the shell cannot open the address, and says
    // so to the caller instead of in a box of its own.
    const std::wstring chave = L"orvanetestefalho";
    ASSERT_TRUE(RegistrarEsquema(chave, L"\"C:\\orvane-nao-existe\\navegador.exe\" \"%1\""));
    std::string mensagem;
    try {
        nPlatform::AbrirNoNavegadorPadrao("orvanetestefalho://chat/api/atendimentocliente");
    } catch (const std::runtime_error& e) {
        mensagem = e.what();
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, chave.c_str());
    EXPECT_EQ(mensagem.rfind(nPlatform::KFalhaAbrirNavegador, 0), 0u) << mensagem;
    EXPECT_GT(mensagem.size(), std::string(nPlatform::KFalhaAbrirNavegador).size()) << mensagem;
}
