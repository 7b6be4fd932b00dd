// Where the client keeps what it writes on Windows: beside the program where its folder can be
// written, in %LOCALAPPDATA%\Orvane\ where it cannot (a client installed under Program Files).
// This program runs from a read-only program folder (tests/windows/programa-somente-leitura.sh)
// and starts a copy of itself from a writable one; and a reparse point in a file's place is
// never written through.
#include "platform/nPlatform_U.h"
#include "remote/nOrvaneVNC_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nUserInterface_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using nWinTest::TPastaTemporaria;

namespace {

const wchar_t KVariavelSaida[] = L"ORVANE_PASTA_DADOS_OUT";

// A scripted user: answers the open-file dialog with one path and counts the questions.
class TUsuario final : public nUserInterface::TnUserInterface {
public:
    explicit TUsuario(std::string resposta) : FResposta(std::move(resposta)) {}
    void ShowMessage(const std::string&) override { ++Perguntas; }
    void MensagemAvisoOk(const std::string&) override { ++Perguntas; }
    std::string AbrirArquivo(const std::string&, const std::string&, const std::string&) override {
        ++Perguntas;
        return FResposta;
    }
    int Perguntas = 0;

private:
    std::string FResposta;
};

std::string PastaDoUsuarioEsperada() {
    wchar_t local[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    return n > 0 && n < MAX_PATH ? nWinTest::Estreito(std::wstring(local, n)) + "\\Orvane\\"
                                 : std::string();
}

bool SomenteLeitura() {
    wchar_t v[8] = {};
    return GetEnvironmentVariableW(L"ORVANE_PROGRAMA_SOMENTE_LEITURA", v, 8) > 0;
}

// What a run does with its files: a screenshot in the screenshots folder, the AnyDesk answer
// file's folder, and a TightVNC folder picked by the user, then found again without asking.
// Returns the folder the files went to.
std::string GravarComoOCliente(const std::string& ferramenta) {
    const std::string capturas =
        TnOrvaneUtils::PegarCriarPastaPrivada("temp\\orvane_screenshots\\");
    std::string motivo;
    EXPECT_TRUE(nPlatform::GravarBytesArquivo(capturas + "ScreenShot_21122026010203.jpg",
                                              "\xFF\xD8\xFF\xD9", true, motivo))
        << motivo;
    EXPECT_EQ(TnOrvaneUtils::PegarCriarPastaTemp(), TnOrvaneUtils::PegarPastaDados() + "temp\\");
    TUsuario usuario(ferramenta + "\\tvnserver.exe");
    nUserInterface::SetUserInterface(&usuario);
    TnOrvaneVNCTightVNC tight;
    EXPECT_EQ(tight.GetPathPasta(), ferramenta + "\\");
    EXPECT_EQ(usuario.Perguntas, 2);
    TUsuario ninguem("");
    nUserInterface::SetUserInterface(&ninguem);
    TnOrvaneVNCTightVNC deNovo;
    EXPECT_EQ(deNovo.GetPathPasta(), ferramenta + "\\");
    EXPECT_EQ(ninguem.Perguntas, 0);
    nUserInterface::SetUserInterface(nullptr);
    return TnOrvaneUtils::PegarPastaDados();
}

} // namespace

// Runs only as the copy the test below starts from a writable program folder.
TEST(PastaDadosFilho, Registra) {
    wchar_t saida[MAX_PATH];
    if (GetEnvironmentVariableW(KVariavelSaida, saida, MAX_PATH) == 0)
        GTEST_SKIP() << "started by the tests below only";
    wchar_t ferramenta[MAX_PATH];
    GetEnvironmentVariableW(L"ORVANE_PASTA_FERRAMENTA", ferramenta, MAX_PATH);
    const std::string pasta = GravarComoOCliente(nWinTest::Estreito(ferramenta));
    nWinTest::GravarBytes(nWinTest::Estreito(saida), pasta);
}

// The copy runs from a folder of the user's temporary folder, which can be written also when
// this program's own folder cannot.
TEST(PastaDados, ProgramaGravavelGuardaTudoAoLado) {
    TPastaTemporaria raiz;
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("programa")));
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("TightVNC")));
    nWinTest::GravarBytes(raiz.Em("TightVNC\\tvnserver.exe"), "MZ");
    const std::string programa = raiz.Em("programa");
    const std::string exe = programa + "\\orvane.exe";
    ASSERT_TRUE(CopyFileW(nWinTest::Largo(nWinTest::ProgramaAtual()).c_str(),
                          nWinTest::Largo(exe).c_str(), TRUE));
    const std::string saida = raiz.Em("saida.txt");
    std::wstring linha = L"\"" + nWinTest::Largo(exe) + L"\" --gtest_filter=PastaDadosFilho.*";
    SetEnvironmentVariableW(KVariavelSaida, nWinTest::Largo(saida).c_str());
    SetEnvironmentVariableW(L"ORVANE_PASTA_FERRAMENTA",
                            nWinTest::Largo(raiz.Em("TightVNC")).c_str());
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    const BOOL iniciou =
        CreateProcessW(nWinTest::Largo(exe).c_str(), linha.data(), nullptr, nullptr, FALSE, 0,
                       nullptr, nWinTest::Largo(programa).c_str(), &si, &pi);
    SetEnvironmentVariableW(KVariavelSaida, nullptr);
    SetEnvironmentVariableW(L"ORVANE_PASTA_FERRAMENTA", nullptr);
    ASSERT_TRUE(iniciou);
    WaitForSingleObject(pi.hProcess, 120000);
    DWORD codigo = 1;
    GetExitCodeProcess(pi.hProcess, &codigo);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ASSERT_EQ(codigo, 0u);

    EXPECT_EQ(nWinTest::LerBytes(saida), programa + "\\");
    EXPECT_EQ(nWinTest::LerBytes(programa + "\\temp\\orvane_screenshots\\"
                                            "ScreenShot_21122026010203.jpg"),
              "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(nWinTest::LerBytes(programa + "\\pathtightvnc.txt"),
              nPlatform::ParaAnsi(raiz.Em("TightVNC")) + "\\\r\n");
}

TEST(PastaDados, ProgramaSomenteLeituraGuardaNaPastaLocalDoUsuario) {
    if (!SomenteLeitura())
        GTEST_SKIP() << "runs from a read-only program folder (programa-somente-leitura.sh)";
    const std::string programa = nPlatform::PegarPastaPrograma();
    EXPECT_FALSE(nPlatform::PastaGravavel(programa));
    const std::string usuario = PastaDoUsuarioEsperada();
    ASSERT_FALSE(usuario.empty());
    EXPECT_EQ(nPlatform::PastaDadosDoUsuario(), usuario);

    TPastaTemporaria raiz;
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("TightVNC")));
    nWinTest::GravarBytes(raiz.Em("TightVNC\\tvnserver.exe"), "MZ");
    EXPECT_EQ(GravarComoOCliente(raiz.Em("TightVNC")), usuario);
    EXPECT_EQ(nWinTest::LerBytes(usuario + "temp\\orvane_screenshots\\"
                                           "ScreenShot_21122026010203.jpg"),
              "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(nWinTest::LerBytes(usuario + "pathtightvnc.txt"),
              nPlatform::ParaAnsi(raiz.Em("TightVNC")) + "\\\r\n");
    EXPECT_FALSE(nPlatform::ArquivoExiste(programa + "pathtightvnc.txt"));
    EXPECT_FALSE(nPlatform::PastaExiste(programa + "temp"));
    TnOrvaneUtils::DeleteFolder(usuario);
}

// A symbolic link (a reparse point) in a file's place is refused before anything is emptied:
// the file it leads to keeps its bytes.
TEST(PastaDados, PontoDeReparseNoLugarDoArquivoNuncaEhEscrito) {
    TPastaTemporaria raiz;
    const std::string alvo = raiz.Em("alvo.txt");
    const std::string link = raiz.Em("link.txt");
    nWinTest::GravarBytes(alvo, "original\r\n");
    // Creating one takes the right to (an administrator, or developer mode); Wine reports
    // success without making any, and shows its own folders' links as plain files.
    if (!CreateSymbolicLinkW(nWinTest::Largo(link).c_str(), nWinTest::Largo(alvo).c_str(), 0) ||
        (GetFileAttributesW(nWinTest::Largo(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        GetFileAttributesW(nWinTest::Largo(link).c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no symbolic link could be made here";
    std::string motivo;
    EXPECT_FALSE(nPlatform::GravarBytesArquivo(link, "novo", false, motivo));
    EXPECT_FALSE(motivo.empty());
    EXPECT_THROW(TnOrvaneUtils::GravarArquivo("novo", link, true), std::runtime_error);
    EXPECT_EQ(nWinTest::LerBytes(alvo), "original\r\n");
    EXPECT_NE(GetFileAttributesW(nWinTest::Largo(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

    // A link in the screenshots folder's place: the close removes the link, not what is in
    // the folder it leads to.
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("outra")));
    nWinTest::GravarBytes(raiz.Em("outra\\foto.jpg"), "jpeg");
    ASSERT_TRUE(CreateSymbolicLinkW(nWinTest::Largo(raiz.Em("capturas")).c_str(),
                                    nWinTest::Largo(raiz.Em("outra")).c_str(),
                                    SYMBOLIC_LINK_FLAG_DIRECTORY));
    nPlatform::ApagarArvore(raiz.Em("capturas"));
    EXPECT_FALSE(nPlatform::PastaExiste(raiz.Em("capturas")));
    EXPECT_EQ(nWinTest::LerBytes(raiz.Em("outra\\foto.jpg")), "jpeg");
}
