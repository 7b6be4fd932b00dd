// Accented folders as the users have them: the client installed under an accented folder
// (its temp and screenshots folders, the action log), remote tools in accented folders and
// the cache files that remember them.
#include "platform/nPlatform_U.h"
#include "remote/nOrvaneRemoteUtils_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nUserInterface_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using nWinTest::TPastaTemporaria;

namespace {

const wchar_t KVariavelSaida[] = L"ORVANE_PASTAS_OUT";

// A scripted user: answers the open-file dialog with one path and notes what was shown.
class TUsuario final : public nUserInterface::TnUserInterface {
public:
    explicit TUsuario(std::string resposta) : FResposta(std::move(resposta)) {}
    void ShowMessage(const std::string& texto) override { Mostrado.push_back(texto); }
    void MensagemAvisoOk(const std::string& texto) override { Mostrado.push_back(texto); }
    std::string AbrirArquivo(const std::string& titulo, const std::string&,
                             const std::string&) override {
        Mostrado.push_back(titulo);
        return FResposta;
    }
    std::vector<std::string> Mostrado;

private:
    std::string FResposta;
};

} // namespace

TEST(PastasAcentuadas, TempCapturasELogDeProgramaInstaladoEmPastaAcentuada) {
    TPastaTemporaria raiz;
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("Usuários")));
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("Usuários\\João Conceição")));
    const std::string programa = raiz.Em("Usuários\\João Conceição");
    const std::string exe = programa + "\\orvane ção.exe";
    // The helper orvane_pastas_filho, installed there.
    ASSERT_TRUE(
        CopyFileW(nWinTest::Largo(nWinTest::ProgramaAuxiliar("orvane_pastas_filho")).c_str(),
                  nWinTest::Largo(exe).c_str(), TRUE));
    // The switch that turns the action log on, beside the program.
    nWinTest::GravarBytes(programa + "\\logar_orvane", "");
    const std::string saida = raiz.Em("saída.txt");

    // Started from its own folder, as a shortcut starts it: the log lies under the current one.
    ASSERT_EQ(nWinTest::Executar(exe, L"",
                                 {std::wstring(KVariavelSaida) + L"=" + nWinTest::Largo(saida)},
                                 programa),
              0);

    EXPECT_EQ(nWinTest::Linhas(nWinTest::LerBytes(saida)),
              (std::vector<std::string>{programa + "\\", programa + "\\temp\\",
                                        programa + "\\temp\\orvane_screenshots\\"}));
    EXPECT_EQ(nWinTest::LerBytes(programa + "\\temp\\orvane_screenshots\\"
                                            "ScreenShot_20261221010203.jpg"),
              "\xFF\xD8\xFF\xD9");
    // The log's line, in the ANSI code page as every text file the client writes.
    const std::string log = nWinTest::LerBytes(programa + "\\temp\\orvaneLog.txt");
    EXPECT_NE(log.find(" - A\xE7\xE3o na pasta de Jo\xE3o\r\n"), std::string::npos) << log;
}

TEST(PastasAcentuadas, PastaDaFerramentaEscolhidaPeloUsuarioFicaGuardadaEEhAchadaDeNovo) {
    TPastaTemporaria raiz;
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("Programas Ção")));
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("Programas Ção\\Acesso Remoto")));
    const std::string ferramenta = raiz.Em("Programas Ção\\Acesso Remoto");
    nWinTest::GravarBytes(ferramenta + "\\tvnserver.exe", "MZ");
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("Instalação")));
    const std::string cache = raiz.Em("Instalação\\pathtightvnc.txt");

    // Nothing known yet: the user points at the executable, its folder is cached.
    TUsuario usuario(ferramenta + "\\tvnserver.exe");
    nUserInterface::SetUserInterface(&usuario);
    const std::string escolhida = TnOrvaneUtils::PegarPathPasta({"c:\\Program Files\\TightVNC\\"},
                                                                cache, "TightVNC", "tvnserver.exe");
    nUserInterface::SetUserInterface(nullptr);
    EXPECT_EQ(escolhida, ferramenta + "\\");
    EXPECT_EQ(usuario.Mostrado.size(), 2u);
    // The cache file: the folder in the ANSI code page, one line.
    EXPECT_EQ(nWinTest::LerBytes(cache), nPlatform::ParaAnsi(ferramenta) + "\\\r\n");
    EXPECT_EQ(nPlatform::ParaAnsi(ferramenta).find("Programas \xC7\xE3o"),
              nPlatform::ParaAnsi(raiz.Caminho()).size() + 1);

    // The next time the cache answers, without asking.
    TUsuario ninguem("");
    nUserInterface::SetUserInterface(&ninguem);
    EXPECT_EQ(TnOrvaneUtils::PegarPathPasta({"c:\\Program Files\\TightVNC\\"}, cache, "TightVNC",
                                            "tvnserver.exe"),
              ferramenta + "\\");
    nUserInterface::SetUserInterface(nullptr);
    EXPECT_TRUE(ninguem.Mostrado.empty());
}
