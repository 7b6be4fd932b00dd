// Files and folders through the Win32 backend, with names outside ASCII.
#include "platform/nPlatform_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <winioctl.h>

#include <string>
#include <vector>

using nWinTest::TPastaTemporaria;

// Each name is put to both queries, so a file must not pass for a folder nor a folder for a file;
// a missing or empty name is neither.
TEST(Arquivos, ExistenciaDistingueArquivosDePastas) {
    TPastaTemporaria pasta;
    const std::string arquivo = pasta.Em("relatório ção.txt");
    const std::string sub = pasta.Em("pasta ção");
    nWinTest::GravarBytes(arquivo, "x");
    ASSERT_TRUE(nPlatform::CriarPasta(sub));
    EXPECT_FALSE(nPlatform::CriarPasta(sub)) << "a second creation reports failure";
    // The parent is absent here: CriarPasta is expected to make one level only and to report
    // failure instead of creating the parents.
    EXPECT_FALSE(nPlatform::CriarPasta(pasta.Em("missing\\child")));

    struct Case {
        std::string caminho;
        bool arquivo, pasta;
    };
    const Case casos[] = {
        {arquivo, true, false},
        {sub, false, true},
        {pasta.Em("missing.txt"), false, false},
        {"", false, false},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(nPlatform::ArquivoExiste(c.caminho), c.arquivo);
        EXPECT_EQ(nPlatform::PastaExiste(c.caminho), c.pasta);
    }
}

TEST(Arquivos, TamanhoPelosAtributosAlemDeQuatroGiB) {
    TPastaTemporaria pasta;
    const std::string pequeno = pasta.Em("pequeno.bin");
    nWinTest::GravarBytes(pequeno, std::string(1234, 'a'));
    EXPECT_EQ(nPlatform::TamanhoArquivo(pequeno), 1234);
    // -1 stands for a missing file, which keeps it apart from an empty one of size 0.
    EXPECT_EQ(nPlatform::TamanhoArquivo(pasta.Em("missing.bin")), -1);

    // A sparse file of 5 GiB + 7 bytes takes no disk space but reports its full size, whose
    // high 32-bit half is 1.
    const std::string grande = pasta.Em("grande ção.bin");
    HANDLE h = CreateFileW(nWinTest::Largo(grande).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD devolvidos = 0;
    // Marked sparse before it is extended, so that the range up to the new end stays unallocated.
    // Only disk use hangs on this call, not the size reported.
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &devolvidos, nullptr);
    // 5368709127 bytes, that is 1 * 2^32 + 1073741831: a result built from the low half alone
    // would come out as 1073741831.
    const int64_t tamanho = 5LL * 1024 * 1024 * 1024 + 7;
    LARGE_INTEGER fim;
    fim.QuadPart = tamanho;
    // SetEndOfFile puts the end at the current file pointer, so the pointer has to move first; no
    // byte is written.
    ASSERT_TRUE(SetFilePointerEx(h, fim, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    EXPECT_EQ(nPlatform::TamanhoArquivo(grande), tamanho);
}

TEST(Arquivos, ApagarArvoreRemoveAArvoreInteiraDeVez) {
    struct Case {
        const char* nome;
        const char* sufixo; // how the caller spells the folder
    };
    const Case casos[] = {
        {"plain", ""},
        {"trailing separator", "\\"},
        {"doubled separator", "\\\\"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new folder for each case, since the previous one's tree has been deleted.
        TPastaTemporaria pasta;
        const std::string alvo = pasta.Em("temp\\orvane_screenshots");
        ASSERT_TRUE(nPlatform::CriarPasta(pasta.Em("temp")));
        ASSERT_TRUE(nPlatform::CriarPasta(alvo));
        ASSERT_TRUE(nPlatform::CriarPasta(alvo + "\\sub ção"));
        nWinTest::GravarBytes(alvo + "\\ScreenShot_01012026101010.jpg", "jpeg");
        nWinTest::GravarBytes(alvo + "\\sub ção\\b.txt", "b");
        const std::string irmao = pasta.Em("temp\\keep.txt");
        nWinTest::GravarBytes(irmao, "k");
        // Windows refuses to delete a read-only file, so the whole tree goes only if ApagarArvore
        // deals with the attribute. It is set after the bytes are written, as it would also block
        // the write.
        SetFileAttributesW(nWinTest::Largo(alvo + "\\sub ção\\b.txt").c_str(),
                           FILE_ATTRIBUTE_READONLY);

        nPlatform::ApagarArvore(alvo + c.sufixo);

        EXPECT_FALSE(nPlatform::PastaExiste(alvo));
        EXPECT_TRUE(nPlatform::ArquivoExiste(irmao)) << "only the named folder goes";
        EXPECT_TRUE(nPlatform::PastaExiste(pasta.Em("temp")));
    }
}

TEST(Arquivos, ApagarArvoreDeNomeAusenteOuVazioNaoTocaEmNada) {
    TPastaTemporaria pasta;
    const std::string arquivo = pasta.Em("fica.txt");
    nWinTest::GravarBytes(arquivo, "x");
    // The current folder is the test's; an empty name must not reach the drive's root.
    wchar_t atual[MAX_PATH];
    // The current folder belongs to the whole process, so it is kept here and put back before the
    // test ends.
    GetCurrentDirectoryW(MAX_PATH, atual);
    SetCurrentDirectoryW(nWinTest::Largo(pasta.Caminho()).c_str());
    nPlatform::ApagarArvore("");
    nPlatform::ApagarArvore(pasta.Em("missing"));
    // The drive alone ("C:", "C:\\", "C:/") names that drive's current folder or its root:
    // neither goes.
    const std::string unidade = pasta.Caminho().substr(0, 2);
    // The first two characters of a path such as "C:\Users\x" give "C:"; a path without a drive
    // letter stops the test before the loop.
    ASSERT_EQ(unidade[1], ':');
    // With the current folder set above, the bare "C:" means the test's own folder, while the
    // other spellings lead to the root of the drive. The file is checked after each name, so the
    // trace tells which spelling did harm.
    for (const std::string& nome : {unidade, unidade + "\\", unidade + "/", unidade + "\\.",
                                    std::string("\\"), std::string("\\.")}) {
        SCOPED_TRACE(nome);
        nPlatform::ApagarArvore(nome);
        EXPECT_TRUE(nPlatform::ArquivoExiste(arquivo));
    }
    SetCurrentDirectoryW(atual);
    EXPECT_TRUE(nPlatform::ArquivoExiste(arquivo));
    EXPECT_TRUE(nPlatform::PastaExiste(pasta.Caminho()));
}

// The folders below a data folder, part by part, each held open while the work goes on
// (Wine makes no reparse points: what is refused here is what is no folder or no name).
TEST(Arquivos, CadeiaDePastasEhFeitaGravadaEApagadaParteAParte) {
    TPastaTemporaria pasta;
    const std::vector<std::string> capturas = {"temp ção", "orvane_screenshots"};
    std::string motivo;
    ASSERT_TRUE(nPlatform::PrepararPastasSemLinks(pasta.Caminho(), capturas, true, motivo))
        << motivo;
    ASSERT_TRUE(nPlatform::GravarBytesSemLinks(pasta.Caminho(), capturas, "ScreenShot_1.jpg",
                                               "\xFF\xD8", true, motivo))
        << motivo;
    EXPECT_EQ(nWinTest::LerBytes(pasta.Em("temp ção\\orvane_screenshots\\ScreenShot_1.jpg")),
              "\xFF\xD8");
    ASSERT_TRUE(nPlatform::CriarPasta(pasta.Em("temp ção\\orvane_screenshots\\sub")));
    nWinTest::GravarBytes(pasta.Em("temp ção\\orvane_screenshots\\sub\\b.txt"), "b");

    nWinTest::GravarBytes(pasta.Em("arquivo"), "x");
    for (const std::vector<std::string>& partes : std::vector<std::vector<std::string>>{
             {"arquivo"}, {"arquivo", "sub"}, {".."}, {"a\\..\\.."}, {"c:"}, {"a/b"}}) {
        SCOPED_TRACE(partes.back());
        EXPECT_FALSE(nPlatform::PrepararPastasSemLinks(pasta.Caminho(), partes, true, motivo));
        EXPECT_FALSE(
            nPlatform::GravarBytesSemLinks(pasta.Caminho(), partes, "f", "x", true, motivo));
    }
    EXPECT_FALSE(
        nPlatform::GravarBytesSemLinks(pasta.Caminho(), capturas, "..\\fora", "x", false, motivo));
    EXPECT_EQ(nWinTest::LerBytes(pasta.Em("arquivo")), "x");

    nPlatform::ApagarArvoreSemLinks(pasta.Caminho(), capturas);
    EXPECT_FALSE(nPlatform::PastaExiste(pasta.Em("temp ção\\orvane_screenshots")));
    EXPECT_TRUE(nPlatform::PastaExiste(pasta.Em("temp ção")));
}
