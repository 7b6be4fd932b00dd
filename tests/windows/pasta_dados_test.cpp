// Where the client keeps what it writes on Windows: beside the program where its folder can be
// written, in %LOCALAPPDATA%\Orvane\ where it cannot (a client installed under Program Files).
// This program runs from a read-only program folder (tests/windows/programa-somente-leitura.sh)
// and starts a copy of the helper program orvane_pasta_dados_filho from a writable one; and a
// reparse point in a file's place is never written through.
#include "helpers/cliente_pasta_dados.h"
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using nWinTest::TPastaTemporaria;

namespace {

const wchar_t KVariavelSaida[] = L"ORVANE_PASTA_DADOS_OUT";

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

} // namespace

// The copy runs from a folder of the user's temporary folder, which can be written also when
// this program's own folder cannot.
TEST(PastaDados, ProgramaGravavelGuardaTudoAoLado) {
    TPastaTemporaria raiz;
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("programa")));
    ASSERT_TRUE(nPlatform::CriarPasta(raiz.Em("TightVNC")));
    nWinTest::GravarBytes(raiz.Em("TightVNC\\tvnserver.exe"), "MZ");
    const std::string programa = raiz.Em("programa");
    const std::string exe = programa + "\\orvane.exe";
    ASSERT_TRUE(
        CopyFileW(nWinTest::Largo(nWinTest::ProgramaAuxiliar("orvane_pasta_dados_filho")).c_str(),
                  nWinTest::Largo(exe).c_str(), TRUE));
    const std::string saida = raiz.Em("saida.txt");
    ASSERT_EQ(
        nWinTest::Executar(exe, L"",
                           {std::wstring(KVariavelSaida) + L"=" + nWinTest::Largo(saida),
                            L"ORVANE_PASTA_FERRAMENTA=" + nWinTest::Largo(raiz.Em("TightVNC"))},
                           programa),
        0);

    EXPECT_EQ(nWinTest::LerBytes(saida),
              nPastaDadosCliente::RelatoEsperado(programa + "\\", raiz.Em("TightVNC")));
    EXPECT_EQ(nWinTest::LerBytes(programa + "\\temp\\orvane_screenshots\\" +
                                 nPastaDadosCliente::KCaptura),
              nPastaDadosCliente::KBytesCaptura);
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
    EXPECT_EQ(nPastaDadosCliente::GravarComoOCliente(raiz.Em("TightVNC")),
              nPastaDadosCliente::RelatoEsperado(usuario, raiz.Em("TightVNC")));
    EXPECT_EQ(
        nWinTest::LerBytes(usuario + "temp\\orvane_screenshots\\" + nPastaDadosCliente::KCaptura),
        nPastaDadosCliente::KBytesCaptura);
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
