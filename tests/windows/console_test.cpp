// Console commands run through cmd.exe with one pipe for stdout and stderr.
#include "platform/nPlatform_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

using nWinTest::TPastaTemporaria;

TEST(ExecutarComandoConsole, CapturaSaidaEErroIntercaladosNaPastaDeTrabalho) {
    TPastaTemporaria pasta;
    // A tool printing bytes of the ANSI code page: "ação" in Windows-1252.
    nWinTest::GravarBytes(pasta.Em("ansi.txt"), "a\xE7\xE3o\r\n");
    ASSERT_TRUE(nPlatform::CriarPasta(pasta.Em("sub ção")));
    nWinTest::GravarBytes(pasta.Em("sub ção\\ansi.txt"), "\xE9\r\n");
    struct Case {
        const char* comando;
        std::string esperado;
    };
    const Case casos[] = {
        {"echo a& echo b>&2& echo c", "a\r\nb\r\nc\r\n"},
        {"echo solo>&2", "solo\r\n"},
        {"type ansi.txt", "ação\r\n"},
        {"type \"sub ção\\ansi.txt\"", "é\r\n"},
        {"cd", pasta.Caminho() + "\r\n"},
        {"exit 3", ""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.comando);
        EXPECT_EQ(nPlatform::ExecutarComandoConsole(c.comando, pasta.Caminho()), c.esperado);
    }
}

TEST(ExecutarComandoConsole, SemPastaRodaNaAtual) {
    TPastaTemporaria pasta;
    nWinTest::GravarBytes(pasta.Em("marca.txt"), "aqui\r\n");
    wchar_t antes[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, antes);
    ASSERT_TRUE(SetCurrentDirectoryW(nWinTest::Largo(pasta.Caminho()).c_str()));
    const std::string saida = nPlatform::ExecutarComandoConsole("type marca.txt& cd", "");
    SetCurrentDirectoryW(antes);
    EXPECT_EQ(saida, "aqui\r\n" + pasta.Caminho() + "\r\n");
}

TEST(ExecutarComandoConsole, LeInteiraSaidaMaiorQueUmPedaco) {
    TPastaTemporaria pasta;
    // 2000 lines of a non-ASCII text cross the 255-byte pieces at every offset.
    std::string bytes;
    std::string esperado;
    for (int i = 0; i < 2000; ++i) {
        bytes += "linha \xE9 " + std::to_string(i) + "\r\n";
        esperado += "linha é " + std::to_string(i) + "\r\n";
    }
    nWinTest::GravarBytes(pasta.Em("grande.txt"), bytes);
    EXPECT_EQ(nPlatform::ExecutarComandoConsole("type grande.txt", pasta.Caminho()), esperado);
}

TEST(ExecutarComandoConsole, VazioQuandoOProcessoNaoInicia) {
    TPastaTemporaria pasta;
    EXPECT_EQ(nPlatform::ExecutarComandoConsole("echo never", pasta.Em("no such folder")), "");
}

TEST(ExecutarComandoConsole, SoVoltaQuandoTodoDonoDoTuboOFechou) {
    TPastaTemporaria pasta;
    // A program the command starts in the background inherits the pipe; its late output
    // still belongs to the result.
    const std::string saida = nPlatform::ExecutarComandoConsole(
        "start /b cmd /c \"ping -n 2 127.0.0.1 >nul & echo tarde\" & echo cedo", pasta.Caminho());
    EXPECT_NE(saida.find("cedo"), std::string::npos) << saida;
    EXPECT_NE(saida.find("tarde"), std::string::npos) << saida;
}
