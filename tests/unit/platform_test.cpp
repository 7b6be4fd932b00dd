// The os layer as callers see it: paths, the Windows command-line split, the ANSI code page,
// files, processes and (on X11) windows of a real display server.
#include "comum/nAmbienteTeste_U.h"
#include "platform/nPlatform_U.h"
#include "support/nTesteArquivos_U.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that children get
// the current environment, including the DISPLAY that the X11 fixture sets.
extern char** environ;
#endif

namespace fs = std::filesystem;
using namespace nPlatform;

namespace {

// Paths in the tables are written with '/', which stands for the native separator.
std::string Nativo(std::string s) {
    // With '/' as the native separator the text comes back unchanged; on Windows each one becomes
    // a backslash, so one table serves both platforms.
    for (char& c : s) {
        if (c == '/') {
            c = PathSeparator();
        }
    }
    return s;
}

using nTeste::Escrever;
using nTeste::EsperarLinhas;
using nTeste::Ler;

// Hides the helper of the same name, so the tests below can create a folder without repeating the
// prefix.
struct TPastaTemporaria : nTeste::TPastaTemporaria {
    TPastaTemporaria() : nTeste::TPastaTemporaria("orvane_platform_") {}
};

} // namespace

TEST(Caminhos, JuntarCaminhoDivideEmBarrasInvertidasEJuntaComOSeparadorNativo) {
    struct Case {
        std::string pasta, relativo, esperado;
    };
    // The relative part is split at backslashes on every platform. "/p" and "/p/" give the same
    // result because a missing separator is added, an empty folder adds none, and a trailing
    // backslash survives as a trailing separator.
    const Case casos[] = {
        {"/p/", "temp\\orvane_screenshots\\", "/p/temp/orvane_screenshots/"},
        {"/p", "temp\\orvane_screenshots\\", "/p/temp/orvane_screenshots/"},
        {"/p/", "temp\\", "/p/temp/"},
        {"/p/", "temp", "/p/temp"},
        {"", "temp\\orvaneLog.txt", "temp/orvaneLog.txt"},
        {"/p/", "a\\\\b", "/p/a/b"}, // empty parts dropped
        {"/p/", "", "/p/"},
        {"/p", "\\", "/p/"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.pasta + " + " + c.relativo);
        // The relative part goes in unconverted, since the backslash is its separator by rule and
        // not by platform.
        EXPECT_EQ(JuntarCaminho(Nativo(c.pasta), c.relativo), Nativo(c.esperado));
    }
}

TEST(Caminhos, PastaENomeSeparamNoUltimoDelimitador) {
    struct Case {
        std::string caminho, pasta, nome;
    };
    // The folder keeps its final delimiter, so folder plus name gives the path back in each row. A
    // path ending in a delimiter has an empty name.
    const Case casos[] = {
        {"/a/b/c.txt", "/a/b/", "c.txt"},
        {"/a/b/", "/a/b/", ""},
        {"c.txt", "", "c.txt"},
        {"", "", ""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(PastaDoCaminho(Nativo(c.caminho)), Nativo(c.pasta));
        EXPECT_EQ(NomeDoArquivo(Nativo(c.caminho)), Nativo(c.nome));
    }
    // On Windows the drive colon also ends a folder: "C:arquivo.txt" means a file in the current
    // folder of drive C, so adding a backslash would change its meaning.
    if (PathSeparator() == '\\') {
        EXPECT_EQ(PastaDoCaminho("C:arquivo.txt"), "C:");
    }
}

TEST(Caminhos, PastaDoProgramaEhADoExecutavelDoTeste) {
    const std::string pasta = PegarPastaPrograma();
    // Stops here when empty, because calling back() on an empty string is undefined.
    ASSERT_FALSE(pasta.empty());
    EXPECT_EQ(pasta.back(), PathSeparator());
    EXPECT_TRUE(PastaExiste(pasta));
    // Must follow the name of the test executable in the build. The folder already ends in a
    // separator, so plain concatenation gives the full path.
    const std::string exe =
        PathSeparator() == '\\' ? "unit_platform_test.exe" : "unit_platform_test";
    EXPECT_TRUE(ArquivoExiste(pasta + exe)) << pasta;
}

TEST(LinhaComando, DivideComoOWindows) {
    using V = std::vector<std::string>;
    struct Case {
        std::string linha;
        V esperado;
    };
    // Quotes switch blank splitting off and on and are dropped, so ab"c d"e becomes abc de.
    // Control characters count as blanks just as the space does. The row with a zero character
    // gives its length, 7, because the string constructor would otherwise stop at the zero and the
    // case would test nothing.
    const Case casos[] = {
        {"prog.exe -Url x", V{"prog.exe", "-Url", "x"}},
        {"  prog.exe\t\t-Url \r\n x  ", V{"prog.exe", "-Url", "x"}},
        {"\"C:\\Program Files\\a.exe\" -NomeUsuario \"José da Silva\"",
         V{"C:\\Program Files\\a.exe", "-NomeUsuario", "José da Silva"}},
        {"a -Sala \"\" -Url x", V{"a", "-Sala", "-Url", "x"}}, // "" is no argument
        {"a -x \"\"\"\"y", V{"a", "-x", "y"}},                 // leading "" pairs skipped
        {"a ab\"c d\"e", V{"a", "abc de"}},                    // quotes inside an argument
        {"a \"open to the end", V{"a", "open to the end"}},
        {"a b\"\"", V{"a", "b"}},
        {"a \"", V{"a"}}, // a lone quote at the end is an empty argument: the list ends
        {"a \x01\x1f b", V{"a", "b"}},
        {"", V{}},
        {"   ", V{}},
        {std::string("a b\0c d", 7), V{"a", "b"}},  // the line ends at a zero character
        {"a \xC3\xA9\xFF", V{"a", "\xC3\xA9\xFF"}}, // bytes above 127 are not blanks
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_EQ(DividirLinhaComando(c.linha), c.esperado);
    }
}

TEST(LinhaComando, LinhaEnormeDivideSemPerderArgumentos) {
    std::string linha = "prog";
    for (int i = 0; i < 20000; ++i) {
        // The quoted value contains a blank, so a quote state that went wrong anywhere in the line
        // would change the count below.
        linha += " -p" + std::to_string(i) + " \"valor " + std::to_string(i) + "\"";
    }
    const std::vector<std::string> args = DividirLinhaComando(linha);
    // One program name plus 20000 pairs makes 40001, so the last index is 40000. A shorter result
    // must stop the test before that index is read.
    ASSERT_EQ(args.size(), 40001u);
    EXPECT_EQ(args[40000], "valor 19999");
}

TEST(LinhaComando, DefinirArgumentosSubstituiOsDoProcesso) {
    // Kept before the list is replaced, to prove that restoring brings back the same arguments.
    const std::vector<std::string> antes = ArgumentosLinhaComando();
    ASSERT_FALSE(antes.empty()) << "argument 0 is the executable";
    DefinirArgumentos({"prog", "-Url", "x"});
    EXPECT_EQ(ArgumentosLinhaComando(), (std::vector<std::string>{"prog", "-Url", "x"}));
    // Also needed by later tests in this process, which would otherwise still see the replaced
    // list.
    RestaurarArgumentos();
    EXPECT_EQ(ArgumentosLinhaComando(), antes);
}

#ifndef _WIN32
TEST(LinhaComando, ArgvSemArgumentosVazios) {
    // The test runner never registered argv; the kernel's copy serves until it does.
    char a0[] = "prog", a1[] = "-Url", a2[] = "", a3[] = "x";
    // Arrays instead of literals because argv takes writable char pointers. The closing null
    // follows the C convention and is not part of the count of 4.
    char* argv[] = {a0, a1, a2, a3, nullptr};
    RegistrarArgv(4, argv);
    // Drops any replacement list so that the registered argv is what gets read. Its empty third
    // entry disappears, leaving three of the four arguments.
    RestaurarArgumentos();
    EXPECT_EQ(ArgumentosLinhaComando(), (std::vector<std::string>{"prog", "-Url", "x"}));
}
#endif

TEST(Ansi, ConverteParaEDeWindows1252) {
    struct Case {
        std::string utf8, ansi;
    };
    // é takes two bytes in UTF-8 and the single byte E9 in the code page, while € sits at 80. The
    // five bytes without a character pair with the control code of the same number, 81 with
    // U+0081, so they can be converted in both directions.
    const Case casos[] = {
        {"José Conceição", "Jos\xE9 Concei\xE7\xE3o"},
        {"€ ™ œ Ÿ", "\x80 \x99 \x9C \x9F"},
        {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D"}, // the 5 gaps
        {"plain ASCII |;\t", "plain ASCII |;\t"},
        {"", ""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ParaAnsi(c.utf8), c.ansi);
        EXPECT_EQ(DeAnsi(c.ansi), c.utf8);
    }
}

TEST(Ansi, CadaByteVoltaIgualPeloTexto) {
    // Files without a byte-order mark are read and rewritten through the code page: no byte
    // may change on the way.
    std::string cadaByte;
    // The counter is an int because a byte-sized one would wrap after 255 and never reach 256.
    // Zero is left out of the round trip.
    for (int b = 1; b < 256; ++b) {
        cadaByte += static_cast<char>(b);
    }
    // Starting from the ANSI side is what matters: two bytes decoded to the same character could
    // not both come back.
    EXPECT_EQ(ParaAnsi(DeAnsi(cadaByte)), cadaByte);
}

TEST(Ansi, IrrepresentavelEUtf8InvalidoViramInterrogacao) {
    struct Case {
        std::string utf8, ansi;
    };
    // The replacement is counted in UTF-16 units, hence two marks for the emoji, which needs a
    // surrogate pair. A truncated sequence costs one mark however many of its bytes are present,
    // whereas both bytes of the overlong C0 AF are invalid on their own.
    const Case casos[] = {
        {"中文", "??"},         {"a\xF0\x9F\x98\x80z", "a??z"}, // outside the BMP: two UTF-16 units
        {"a\xFFz", "a?z"},      {"a\xC3z", "a?z"},              // truncated sequence
        {"a\xE2\x82z", "a?z"},  // truncated three-byte sequence: one replacement
        {"a\xC0\xAFz", "a??z"}, // overlong
        {"\xC3", "?"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.utf8);
        // One direction only, since a question mark no longer tells which character it replaced.
        EXPECT_EQ(ParaAnsi(c.utf8), c.ansi);
    }
}

TEST(FormatoData, TraduzOFormatoDaBibliotecaC) {
    struct Case {
        std::string data, hora, padrao;
        char sepData, sepHora;
    };
    const Case casos[] = {
        {"%d/%m/%Y", "%H:%M:%S", "dd/MM/yyyy", '/', ':'}, // pt_BR
        {"%m/%d/%Y", "%r", "MM/dd/yyyy", '/', ':'},       // en_US
        {"%D", "%T", "MM/dd/yy", '/', ':'},
        {"%d.%m.%Y", "%T", "dd.MM.yyyy", '.', ':'}, // de_DE
        {"%F", "%H.%M.%S", "yyyy-MM-dd", '-', '.'},
        {"%e/%-m/%y", "%k:%M", "d/MM/yy", '/', ':'},
        {"%d.%m.%Y.", "%T", "dd.MM.yyyy", '.', ':'},
        // ja_JP: separators outside ASCII keep the defaults.
        {"%Y年%m月%d日", "%H時%M分%S秒", "yyyy年MM月dd", '/', ':'},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.data);
        const std::optional<TFormatoData> f = FormatoDataDeStrftime(c.data, c.hora);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->padraoDataCurta, c.padrao);
        EXPECT_EQ(f->separadorData, c.sepData);
        EXPECT_EQ(f->separadorHora, c.sepHora);
    }
    EXPECT_FALSE(FormatoDataDeStrftime("%A", "%T").has_value());
    EXPECT_FALSE(FormatoDataDeStrftime("", "").has_value());
}

#ifndef _WIN32
TEST(FormatoData, LocaleCDaOPadraoBrasileiro) {
    nTeste::TnAmbienteTeste ambiente;
    ambiente.Definir("LC_ALL", "C");
    const TFormatoData f = FormatoDataUsuario();
    EXPECT_EQ(f.padraoDataCurta, "dd/MM/yyyy");
    EXPECT_EQ(f.separadorData, '/');
    EXPECT_EQ(f.separadorHora, ':');
}
#endif

TEST(Arquivos, ExistenciaCriacaoTamanhoERemocao) {
    TPastaTemporaria tmp;
    const std::string arquivo = (tmp.path() / "a.txt").string();
    const std::string pasta = (tmp.path() / "sub").string();
    Escrever(arquivo, "12345");

    EXPECT_TRUE(ArquivoExiste(arquivo));
    EXPECT_FALSE(PastaExiste(arquivo));
    EXPECT_FALSE(ArquivoExiste(tmp.str())) << "a folder is no file";
    EXPECT_TRUE(PastaExiste(tmp.str()));
    EXPECT_EQ(TamanhoArquivo(arquivo), 5);
    // A missing file gives -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(TamanhoArquivo((tmp.path() / "nada").string()), -1);

    EXPECT_TRUE(CriarPasta(pasta));
    EXPECT_FALSE(CriarPasta(pasta)) << "exists already";
    EXPECT_FALSE(CriarPasta((tmp.path() / "x" / "y").string())) << "one level only";
    Escrever(fs::path(pasta) / "f", "z");
    // Two nested levels with a file at the bottom, so removing the folder requires emptying it
    // depth first.
    fs::create_directories(fs::path(pasta) / "n1" / "n2");
    Escrever(fs::path(pasta) / "n1" / "n2" / "g", "z");
    ApagarArvore(pasta);
    EXPECT_FALSE(fs::exists(pasta));
    ApagarArvore(pasta); // already gone: nothing happens
    // The neighbour of the removed folder must still be there.
    EXPECT_TRUE(ArquivoExiste(arquivo));
}

TEST(Arquivos, NomesComAcentos) {
    TPastaTemporaria tmp;
    // The path stays a UTF-8 string throughout. On Windows, fs::path would read a narrow string in
    // the ANSI code page and name another folder.
    const std::string pasta = tmp.str() + PathSeparator() + "Conceição";
    ASSERT_TRUE(CriarPasta(pasta));
    EXPECT_TRUE(PastaExiste(pasta));
    ApagarArvore(pasta);
    EXPECT_FALSE(PastaExiste(pasta));
}

#ifndef _WIN32
TEST(Arquivos, TamanhoAcimaDe4GiB) {
    TPastaTemporaria tmp;
    const fs::path p = tmp.path() / "grande";
    Escrever(p, "");
    std::error_code e;
    // The size lies above 2^32, which is 4294967296; cut to 32 bits it would read as 705032704.
    // The error_code overload reports a refusal instead of throwing, so the test can be skipped.
    fs::resize_file(p, 5'000'000'000LL, e); // sparse: no disk space used
    if (e) {
        GTEST_SKIP() << "the file system refuses sparse files: " << e.message();
    }
    EXPECT_EQ(TamanhoArquivo(p.string()), 5'000'000'000LL);
}

TEST(Arquivos, ApagarArvoreNaoSegueLinksParaForaDaArvore) {
    TPastaTemporaria tmp;
    const fs::path fora = tmp.path() / "fora";
    const fs::path arvore = tmp.path() / "arvore";
    fs::create_directories(fora);
    Escrever(fora / "precioso", "x");
    fs::create_directories(arvore);
    // A removal that walked through this link would delete the file outside the tree.
    fs::create_directory_symlink(fora, arvore / "link");
    ApagarArvore(arvore.string());
    EXPECT_FALSE(fs::exists(arvore));
    EXPECT_TRUE(fs::exists(fora / "precioso"));
    // The folder itself a link, named with a final separator as PegarCriarDiretorio gives it:
    // the link goes, what it points at stays.
    fs::create_directory_symlink(fora, arvore);
    // With a final separator the system resolves the link to its target, so the separator has to
    // be taken off before deciding what the name is.
    ApagarArvore(arvore.string() + "/");
    // symlink_status looks at the link itself, where a plain exists would follow it to the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(arvore)));
    EXPECT_TRUE(fs::exists(fora / "precioso"));
}

// The root, however it is named, survives: each name is tried in a child process shut in a
// scratch folder that is its root (chroot), so a fault could only empty that folder.
TEST(Arquivos, ApagarArvoreNuncaApagaARaiz) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "chroot needs the superuser";
    }
    TPastaTemporaria tmp;
    const fs::path raiz = tmp.path() / "raiz";
    // The nested folder gives the ".." rows a depth to climb from, and the file and folders are
    // what a wrong removal would take away.
    fs::create_directories(raiz / "sub" / "fundo");
    fs::create_directories(raiz / "outra");
    Escrever(raiz / "precioso", "x");
    // The target is absolute and is meant to be read inside the child's root, where it leads to
    // the neighbouring folder.
    fs::create_directory_symlink("/outra", raiz / "sub" / "link");
    struct Case {
        std::string nome, pastaAtual;
    };
    // Each name resolves to the root from the folder beside it, "../.." from /sub/fundo for
    // example. The row through the link shows that reducing the text is not enough: /sub/link/..
    // looks like /sub, but the link leads to /outra, whose parent is the root.
    const Case casos[] = {
        {"/", "/"},
        {"//", "/"},
        {"///", "/"},
        {"/.", "/"},
        {"/./", "/"},
        {"/..", "/"},
        {"/../..", "/"},
        {".", "/"},
        {"./", "/"},
        {"..", "/"},
        {"../", "/sub"},
        {"../..", "/sub/fundo"},
        {"/sub/..", "/"},
        {"sub/../", "/"},
        {"/sub/link/..", "/"},
        {"/outra/../.", "/"},
        {"fundo/../..", "/sub"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome + " from " + c.pastaAtual);
        // chroot holds for the whole process and cannot simply be undone, so a child takes it and
        // the parent keeps its view of the real file system.
        const pid_t filho = fork();
        if (filho == 0) {
            // chdir has to come after chroot. Otherwise the current folder would stay outside the
            // new root, and relative names with ".." could climb through the real tree.
            if (chroot(raiz.c_str()) != 0 || chdir(c.pastaAtual.c_str()) != 0) {
                _exit(2);
            }
            ApagarArvore(c.nome);
            // _exit skips destructors and exit handlers. The child holds a copy of the temporary
            // folder object, whose clean-up belongs to the parent.
            _exit(0);
        }
        int estado = 0;
        ASSERT_EQ(waitpid(filho, &estado, 0), filho);
        // Survival proves nothing if the child never reached the removal, so a failed chroot (code
        // 2) or a death by signal ends the test here.
        ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the child failed";
        EXPECT_TRUE(fs::exists(raiz / "precioso"));
        EXPECT_TRUE(fs::exists(raiz / "sub" / "fundo"));
        EXPECT_TRUE(fs::exists(raiz / "outra"));
    }
    // A folder inside still goes, also named through "..".
    const pid_t filho = fork();
    if (filho == 0) {
        if (chroot(raiz.c_str()) != 0 || chdir("/sub/fundo") != 0) {
            _exit(2);
        }
        // From /sub/fundo this climbs to the root and goes down into /outra, so the guard must
        // judge where a name leads and not whether it contains "..". It runs after the table
        // because the rows need that folder.
        ApagarArvore("../../outra/");
        _exit(0);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    // The exit code needs no check of its own: the folder can be gone only if the child got as far
    // as removing it.
    EXPECT_FALSE(fs::exists(raiz / "outra"));
    EXPECT_TRUE(fs::exists(raiz / "precioso"));
}

class ComandoConsole : public ::testing::Test {
protected:
    TPastaTemporaria FTmp;
    void Script(const std::string& nome, const std::string& corpo) {
        const fs::path p = FTmp.path() / nome;
        Escrever(p, "#!/bin/sh\n" + corpo);
        // The execute permission is needed for the script to be started by name.
        fs::permissions(p, fs::perms::owner_all);
    }
};

TEST_F(ComandoConsole, SaidaEErroIntercaladosEPastaDeTrabalhoPrimeiroNoPath) {
    Script("ferramenta", "echo \"em $(pwd)\"\necho erro 1>&2\necho fim\n");
    struct Case {
        std::string comando, esperado;
    };
    // Both streams must arrive as one text in writing order, so the b sent to stderr stands
    // between a and c. The script is found without "./" because the working folder is searched.
    // Octal 351 is byte E9, which is é in the code page. An exit code leaves no trace in the
    // result.
    const Case casos[] = {
        {"echo a; echo b 1>&2; echo c", "a\nb\nc\n"},
        {"ferramenta", "em " + fs::canonical(FTmp.path()).string() + "\nerro\nfim\n"},
        {"printf 'Jos\\351'", "José"}, // console bytes are ANSI
        {"exit 3", ""},
        {"echo 'one \"arg\" with | and ;'", "one \"arg\" with | and ;\n"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.comando);
        EXPECT_EQ(ExecutarComandoConsole(c.comando, FTmp.str()), c.esperado);
    }
}

TEST_F(ComandoConsole, SaidaLongaChegaInteira) {
    // Far more than one piece and more than a pipe's buffer.
    const std::string saida = ExecutarComandoConsole(
        "i=0; while [ $i -lt 20000 ]; do printf '\\351'; i=$((i+1)); done", FTmp.str());
    // 20000 bytes of E9 become two UTF-8 bytes each, which makes 40000. A lost or doubled piece
    // would change the total.
    ASSERT_EQ(saida.size(), 40000u);
    EXPECT_EQ(saida.substr(0, 4), "éé");
}

TEST_F(ComandoConsole, EntradaEhADoChamador) {
    // stdin is inherited, not a pipe of ours: a command reading it sees our stdin's end.
    EXPECT_EQ(ExecutarComandoConsole("cat < /dev/null; echo ok", FTmp.str()), "ok\n");
}

TEST_F(ComandoConsole, PastaInexistenteNaoInicia) {
    // A command that cannot start gives the same empty text as one that prints nothing, so callers
    // cannot tell the two apart from the result.
    EXPECT_EQ(ExecutarComandoConsole("echo a", (FTmp.path() / "nao_existe").string()), "");
}

TEST_F(ComandoConsole, SemPastaDeTrabalhoRodaNaPastaAtual) {
    // As CreateProcess with no folder: the caller's current folder, searched first for the
    // program too.
    Script("ferramenta", "echo \"em $(pwd)\"\n");
    // The current folder belongs to the whole process. It is put back right after the run, before
    // the checks and before the temporary folder is removed.
    const fs::path antes = fs::current_path();
    fs::current_path(FTmp.path());
    const std::string saida = ExecutarComandoConsole("ferramenta; pwd", "");
    fs::current_path(antes);
    const std::string pasta = fs::canonical(FTmp.path()).string();
    // Two equal lines: the first from the script, the second from the shell that ran it.
    EXPECT_EQ(saida, "em " + pasta + "\n" + pasta + "\n");
}

TEST_F(ComandoConsole, VariasThreadsAoMesmoTempo) {
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized afterwards, so each thread can write its own
    // element without a lock.
    std::vector<std::string> saidas(8);
    for (std::size_t i = 0; i < saidas.size(); ++i) {
        // The index is captured by value, since the loop goes on changing it while the thread
        // runs. The short sleep keeps the commands overlapping, so output that strayed to another
        // call would show.
        threads.emplace_back([&, i] {
            saidas[i] =
                ExecutarComandoConsole("echo " + std::to_string(i) + "; sleep 0.2", FTmp.str());
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (std::size_t i = 0; i < saidas.size(); ++i) {
        EXPECT_EQ(saidas[i], std::to_string(i) + "\n");
    }
}

TEST_F(ComandoConsole, NavegadorPadraoRecebeOEnderecoComoUmArgumento) {
    const fs::path registro = FTmp.path() / "aberto.txt";
    // Records the number of arguments and then the first one, so an address split at its blank
    // would show a count above 1.
    Script("navegador", "printf '%s\\n' \"$#\" \"$1\" > '" + registro.string() + "'\n");
    // The address contains a blank, a semicolon, an ampersand, quotes and a command substitution.
    // Were a shell to interpret it, the touch would leave a file named injetado behind.
    const std::string url =
        "http://h/api?token=a+b/c==&x=1 2;$(touch " + (FTmp.path() / "injetado").string() + ")'\"";
    setenv("BROWSER", (FTmp.path() / "navegador").c_str(), 1);
    // Desktop detection through these variables could put another opener ahead of the one named in
    // BROWSER.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    AbrirNoNavegadorPadrao(url);
    // Two lines are awaited because the script writes the count and the address separately.
    EXPECT_EQ(EsperarLinhas(registro, 2), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(FTmp.path() / "injetado"));
    unsetenv("BROWSER");
}

TEST_F(ComandoConsole, IniciarProgramaSemShellENaoEspera) {
    // The program only goes on once the caller has got control back, so a caller that
    // waited for it would read "esperou".
    const fs::path registro = FTmp.path() / "iniciado.txt";
    const fs::path sinal = FTmp.path() / "sinal";
    // The script gives up after 100 rounds of 0.05 seconds, about 5 seconds, so a blocking call
    // ends in a failed check instead of a hang. The blanks in its name would split it into three
    // words if a shell were involved.
    Script("programa com espaço", "i=0; while [ ! -f '" + sinal.string() +
                                      "' ] && [ $i -lt 100 ]; do sleep 0.05; "
                                      "i=$((i+1)); done\n"
                                      "if [ -f '" +
                                      sinal.string() +
                                      "' ]; then echo \"$#\"; else echo esperou; fi > '" +
                                      registro.string() + "'\n");
    IniciarPrograma((FTmp.path() / "programa com espaço").string(), true);
    // Written once the call has returned, which is what lets the script take the branch that
    // prints its argument count, 0.
    Escrever(sinal, "");
    EXPECT_EQ(EsperarLinhas(registro), "0\n");
}

// The name the distribution gives itself, as a shell reads it from os-release.
TEST(SistemaOperacional, NomeEhODaDistribuicao) {
    const std::string nome =
        ExecutarComandoConsole(". /etc/os-release && printf %s \"$PRETTY_NAME\"", "/");
    ASSERT_FALSE(nome.empty()) << "no PRETTY_NAME in /etc/os-release";
    EXPECT_EQ(NomeSistemaOperacional(), nome);
}

// A private X server for the window search; the test talks to it with its own connection.
class JanelasX11 : public ::testing::Test {
protected:
    void SetUp() override {
        int tubo[2];
        ASSERT_EQ(pipe(tubo), 0);
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        // Xvfb picks a free display number by itself and writes it to the descriptor named by
        // -displayfd. The write end of the pipe becomes descriptor 3 in the child to match.
        posix_spawn_file_actions_adddup2(&acoes, tubo[1], 3);
        posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
        std::string fd = "3";
        char a0[] = "Xvfb", a1[] = "-displayfd", a3[] = "-screen", a4[] = "0", a5[] = "800x600x24",
             a6[] = "-nolisten", a7[] = "tcp";
        char* argv[] = {a0, a1, fd.data(), a3, a4, a5, a6, a7, nullptr};
        const int r = posix_spawnp(&FXvfb, "Xvfb", &acoes, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&acoes);
        // The parent must give up its own write end. Otherwise the read loop below would never see
        // the end of the pipe if Xvfb died without writing a number.
        close(tubo[1]);
        if (r != 0) {
            close(tubo[0]);
            // The pid is unspecified after a failed spawn, so it is reset before TearDown looks at
            // it.
            FXvfb = -1;
            GTEST_SKIP() << "Xvfb is not installed";
        }
        std::string numero;
        char c;
        // Waits until the server announces its number, which ends in a newline. End of file and
        // errors end the loop too, leaving the text empty for the check below.
        while (read(tubo[0], &c, 1) == 1 && c != '\n') {
            numero += c;
        }
        close(tubo[0]);
        ASSERT_FALSE(numero.empty()) << "Xvfb did not start";
        const char* antes = std::getenv("DISPLAY");
        // The optional keeps "not set" apart from "set to empty". The value is copied before
        // setenv can invalidate the pointer.
        FDisplayAntes = antes ? std::optional<std::string>(antes) : std::nullopt;
        // Set before the connection is opened, because XOpenDisplay with a null name reads this
        // variable, as must the searches under test.
        setenv("DISPLAY", (":" + numero).c_str(), 1);
        FDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(FDisplay, nullptr);
    }
    void TearDown() override {
        // The connection has to close while the server is alive. Xlib treats a lost server as a
        // fatal error and ends the process.
        if (FDisplay) {
            XCloseDisplay(FDisplay);
        }
        if (FXvfb > 0) {
            kill(FXvfb, SIGTERM);
            int status;
            // Collects the ended server so that no zombie process is left behind.
            waitpid(FXvfb, &status, 0);
        }
        if (FDisplayAntes) {
            setenv("DISPLAY", FDisplayAntes->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    // Creates a window with a UTF-8 title, a Latin-1 title, both or neither: an empty string or a
    // null pointer leaves the matching property out.
    Window CriarJanela(const std::string& tituloUtf8, const char* wmNameLatin1, bool mapear) {
        const Window w =
            XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 100, 100, 0, 0, 0);
        if (!tituloUtf8.empty()) {
            // Format 8 means the property is a run of bytes, so the length counts bytes and not
            // characters.
            XChangeProperty(FDisplay, w, XInternAtom(FDisplay, "_NET_WM_NAME", False),
                            XInternAtom(FDisplay, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(tituloUtf8.data()),
                            static_cast<int>(tituloUtf8.size()));
        }
        if (wmNameLatin1) {
            XStoreName(FDisplay, w, wmNameLatin1);
        }
        if (mapear) {
            XMapWindow(FDisplay, w);
        }
        // Requests are buffered on the client side. Without this round trip, a search through
        // another connection could run before the window or its title exists.
        XSync(FDisplay, False);
        return w;
    }
    int EstadoMapa(Window w) {
        XSync(FDisplay, False);
        // Zeroed first, so if the query fails the state reads as IsUnmapped, whose value is 0.
        XWindowAttributes a{};
        XGetWindowAttributes(FDisplay, w, &a);
        return a.map_state;
    }

    // -1 stands for no server, and TearDown signals just a positive pid: kill with -1 would reach
    // every process the user is allowed to signal.
    pid_t FXvfb = -1;
    Display* FDisplay = nullptr;
    std::optional<std::string> FDisplayAntes;
};

TEST_F(JanelasX11, EncontraPeloTituloExato) {
    CriarJanela("Atendimento – Produto 1.0 ção", nullptr, true);
    CriarJanela("", "Janela Latin1 \xE9", false); // WM_NAME only, in Latin-1, never mapped
    struct Case {
        std::string titulo;
        bool existe;
    };
    // A search title is UTF-8 even when the window stores Latin-1, so é has to match the byte E9.
    // The match is exact, including case and length, and an empty title finds nothing.
    const Case casos[] = {
        {"Atendimento – Produto 1.0 ção", true},
        {"Janela Latin1 é", true},
        {"Atendimento", false}, // no partial match
        {"atendimento – produto 1.0 ção", false},
        {"", false},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(JanelaExiste(c.titulo), c.existe);
    }
}

TEST_F(JanelasX11, RestauraUmaJanelaEscondida) {
    const Window w = CriarJanela("Talmiro Orvane", nullptr, false);
    // Without this starting state the final check would pass even if nothing had been restored.
    ASSERT_EQ(EstadoMapa(w), IsUnmapped);
    EXPECT_TRUE(RestaurarEAtivarJanela("Talmiro Orvane"));
    // No window manager runs here, so nobody else can map the window. It must be visible by the
    // time the call returns.
    EXPECT_EQ(EstadoMapa(w), IsViewable);
    EXPECT_FALSE(RestaurarEAtivarJanela("Outra"));
    EXPECT_FALSE(RestaurarEAtivarJanela(""));
}

// Under a window manager the clients sit inside frames, and restoring an iconified window
// goes through the manager.
TEST_F(JanelasX11, ComGerenciadorDeJanelasRestauraEAtiva) {
    // The windows exist before the manager starts; it takes them into frames at its start,
    // which also tells that it is ready.
    const Window w = CriarJanela("Atendimento Orvane", nullptr, true);
    // A second window gives the manager something else to activate while the first one is
    // iconified.
    const Window outra = CriarJanela("Outra janela", nullptr, true);
    pid_t openbox = -1;
    std::string programa = "openbox", semSessao = "--sm-disable";
    char* argv[] = {programa.data(), semSessao.data(), nullptr};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    // Keeps the manager from inheriting the test's X connection and other descriptors, which would
    // stay open in it after the test had closed them.
    posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
    const int r = posix_spawnp(&openbox, "openbox", &acoes, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (r != 0) {
        GTEST_SKIP() << "openbox is not installed";
    }
    // The destructor stops the manager on every way out, including the early return of a failed
    // ASSERT, and so before TearDown stops the X server beneath it. It is created after the spawn
    // check, when the pid is valid.
    struct TFim {
        pid_t pid;
        ~TFim() {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
        }
    } fim{openbox};

    const Atom ativa = XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False);
    // Reads the window that the manager publishes on the root as active, or None when there is no
    // such entry.
    const auto janelaAtiva = [&]() -> Window {
        Atom tipo;
        int formato;
        unsigned long n, resto;
        unsigned char* dados = nullptr;
        Window a = None;
        if (XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay), ativa, 0, 1, False, XA_WINDOW,
                               &tipo, &formato, &n, &resto, &dados) == Success &&
            dados != nullptr) {
            if (n == 1) {
                // Xlib hands out 32-bit property items as C longs, which are 8 bytes wide on
                // 64-bit systems, so the data is read through a long pointer.
                a = static_cast<Window>(*reinterpret_cast<long*>(dados));
            }
            XFree(dados);
        }
        return a;
    };
    // A window starts as a child of the root. Once the manager has put it into a frame, its parent
    // is something else.
    const auto emMoldura = [&](Window j) {
        Window raiz, pai, *filhas = nullptr;
        unsigned n;
        if (XQueryTree(FDisplay, j, &raiz, &pai, &filhas, &n) == 0) {
            return false;
        }
        // The query allocates the list of children even though just the parent is wanted, and
        // leaves it null when there are none.
        if (filhas) {
            XFree(filhas);
        }
        return pai != raiz;
    };
    // Bounded waits for another process; they fail the test instead of hanging it.
    const auto esperar = [&](auto condicao) {
        // 400 rounds of 25 milliseconds give the other process about 10 seconds.
        for (int i = 0; i < 400; ++i) {
            XSync(FDisplay, False);
            if (condicao()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    };
    ASSERT_TRUE(esperar([&] { return emMoldura(w) && emMoldura(outra); }))
        << "openbox did not take the windows";
    EXPECT_TRUE(JanelaExiste("Atendimento Orvane")) << "found inside its frame";

    // This merely sends a request to the manager, which carries it out in its own time, hence the
    // wait on the next line.
    XIconifyWindow(FDisplay, w, DefaultScreen(FDisplay));
    ASSERT_TRUE(esperar([&] { return EstadoMapa(w) != IsViewable; })) << "not iconified";
    // The window must not be active at this point, or the last check of the test would pass
    // without any activation.
    EXPECT_NE(janelaAtiva(), w);
    EXPECT_TRUE(JanelaExiste("Atendimento Orvane")) << "an iconified window still exists";

    EXPECT_TRUE(RestaurarEAtivarJanela("Atendimento Orvane"));
    // The manager does the restoring and activating here, so both results are awaited instead of
    // being read at once.
    EXPECT_TRUE(esperar([&] { return EstadoMapa(w) == IsViewable; })) << "not restored";
    EXPECT_TRUE(esperar([&] { return janelaAtiva() == w; })) << "not activated";
}

TEST_F(JanelasX11, SemDisplayNaoHaJanela) {
    CriarJanela("Talmiro Orvane", nullptr, true);
    // The server and the window live on, and the test's own connection stays open. The search
    // fails purely because it has no display to connect to.
    unsetenv("DISPLAY");
    EXPECT_FALSE(JanelaExiste("Talmiro Orvane"));
    EXPECT_FALSE(RestaurarEAtivarJanela("Talmiro Orvane"));
}

TEST_F(JanelasX11, JanelaQueSomeDuranteABuscaNaoDerrubaOProcesso) {
    std::atomic<bool> parar{false};
    std::thread criador([&] {
        // The thread opens its own connection, so it shares no Display with the rest of the test.
        Display* d = XOpenDisplay(nullptr);
        while (!parar) {
            const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
            XStoreName(d, w, "efemera");
            // Makes the server create the window before it is destroyed, giving the search a
            // moment in which to list it.
            XSync(d, False);
            XDestroyWindow(d, w);
            XSync(d, False);
        }
        XCloseDisplay(d);
    });
    for (int i = 0; i < 200; ++i) {
        // The title matches nothing, so the search has to go through the windows it finds, and one
        // may vanish between being listed and being asked for its title. Xlib's default handler
        // ends the process on such an error, so surviving 200 rounds is the whole check.
        JanelaExiste("nao existe");
    }
    // The thread is stopped and joined before the fixture takes the server away, as a connection
    // still in use would then be lost.
    parar = true;
    criador.join();
    SUCCEED();
}
#endif
