// The general operations of TnOrvaneUtils: splitting, the action log and its switch, the
// browser hand-off, folders beside the program and console output.
#include "comum/nAmbienteTeste_U.h"
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nTesteArquivos_U.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace TnOrvaneUtils;

namespace {

using nTeste::Escrever;
using nTeste::EsperarLinhas;
using nTeste::Ler;

fs::path PastaPrograma() {
    return fs::path(nPlatform::PegarPastaPrograma());
}

} // namespace

TEST(StrToStrArray, PartesComVaziasBrancosEAspas) {
    using V = std::vector<std::string>;
    struct Case {
        std::string texto;
        char sep;
        V partes;
    };
    const Case casos[] = {
        {"", '|', V{}},
        {"a", '|', V{"a"}},
        {"a|b|c", '|', V{"a", "b", "c"}},
        {"a||b", '|', V{"a", "", "b"}},
        {"|a", '|', V{"", "a"}},
        {"a|", '|', V{"a", ""}},
        {"|", '|', V{"", ""}},
        {"||", '|', V{"", "", ""}},
        {" a | b ", '|', V{" a ", " b "}},
        {"\t\r\n", '|', V{"\t\r\n"}},
        {"\"a|b\"|c", '|', V{"a|b", "c"}},
        {"\"a\"\"b\"|c", '|', V{"a\"b", "c"}},
        {"\"ab\"x|c", '|', V{"ab", "x", "c"}}, // after the closing quote: a part of its own
        {"\"ab\"|", '|', V{"ab", ""}},
        {"\"\"|a", '|', V{"", "a"}},
        {"\"sem fim|a", '|', V{"sem fim|a"}},
        {"\"sem fim \"\"|a", '|', V{"sem fim \"|a"}},
        {"a\"b|c\"", '|', V{"a\"b", "c\""}}, // quotes count only at a part's start
        {" \"a|b\"", '|', V{" \"a", "b\""}},
        {"temp\\orvane_screenshots\\", '\\', V{"temp", "orvane_screenshots", ""}},
        {"k1=v1;k2=v2", ';', V{"k1=v1", "k2=v2"}},
        {"UploadFile|nome.png|http://h/x?a=1|2", '|',
         V{"UploadFile", "nome.png", "http://h/x?a=1", "2"}},
        {"ç|ã", '|', V{"ç", "ã"}},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(StrToStrArray(c.texto, c.sep), c.partes);
    }
}

TEST(MascararSegredos, OTokenInteiroEASenhaDoEnderecoSomem) {
    struct Case {
        std::string texto, mascarado;
    };
    const Case casos[] = {
        {"http://h/api/atendimentocliente?token=QUJD+/x==",
         "http://h/api/atendimentocliente?token=***"},
        {"http://h/api/atendimentocliente?token=QUJD&isTalmiro=true",
         "http://h/api/atendimentocliente?token=***&isTalmiro=true"},
        // A ready-made token is put into the address as given: whatever follows "token=" may
        // be part of it, "&", "#" and blanks included.
        {"http://h/api/atendimentocliente?token=abc&c=d#frag e f",
         "http://h/api/atendimentocliente?token=***"},
        {"http://h/api/atendimentocliente?token=abc&c=d#frag e f&isTalmiro=true",
         "http://h/api/atendimentocliente?token=***&isTalmiro=true"},
        {"http://h/api/servicos/novo?a=1&token=QUJD#frag",
         "http://h/api/servicos/novo?a=1&token=***"},
        {"http://h/?TOKEN=x&token=y", "http://h/?TOKEN=***"},
        {"http://h/?a&&token=z&", "http://h/?a&&token=***"},
        {"http://h/?mytoken=x&tokens=y", "http://h/?mytoken=x&tokens=y"},
        {"http://h/?token=", "http://h/?token="},
        {"http://h/token=abc", "http://h/token=abc"}, // not in the query
        {"http://h/?", "http://h/?"},
        {"", ""},
        // The password of the user information, up to the host's "@".
        {"http://user:S3cret@host/api/atendimentocliente?token=T",
         "http://user:***@host/api/atendimentocliente?token=***"},
        {"HTTPS://u:p:q@h:8080/x", "HTTPS://u:***@h:8080/x"},
        {"http://u:pa@ss@h/", "http://u:***@h/"},
        {"http://:p@h", "http://:***@h"},
        {"http://user@host/", "http://user@host/"},
        {"http://u:@h/", "http://u:@h/"},
        {"http://h/a@b:c", "http://h/a@b:c"}, // an "@" of the path
        {"http://h/?x=u:p@h", "http://h/?x=u:p@h"},
        {"AbrirUrlNoBrowser http://u:p@h/ e https://v:q@i/",
         "AbrirUrlNoBrowser http://u:***@h/ e https://v:***@i/"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(MascararSegredos(c.texto), c.mascarado);
    }
}

// The log switch lives in the program folder (this test's build folder) and the log in
// "temp" under the current directory, which the fixture points at a fresh folder.
class LogDeAcoes : public ::testing::Test {
protected:
    void SetUp() override {
        FChave = PastaPrograma() / "logar_orvane";
        ASSERT_FALSE(fs::exists(FChave)) << "a switch left behind by another run";
        FAnterior = fs::current_path();
        fs::current_path(FPasta);
        FLog = FPasta / "temp" / "orvaneLog.txt";
#ifndef _WIN32
        FRegistro = FPasta / "aberto.txt";
        const fs::path navegador = FPasta / "navegador";
        Escrever(navegador, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + FRegistro.string() + "'\n");
        fs::permissions(navegador, fs::perms::owner_all);
        setenv("BROWSER", navegador.c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("DESKTOP_SESSION");
#endif
    }
    void TearDown() override {
        std::error_code e;
        fs::remove_all(FChave, e);
        fs::current_path(FAnterior);
#ifndef _WIN32
        unsetenv("BROWSER");
#endif
    }
    void LigarLog() {
        Escrever(FChave, "qualquer coisa");
    }

    // Removed after TearDown has left it: Windows keeps a current folder from removal.
    nTeste::TPastaTemporaria FTemp{"orvane_log_"};
    const fs::path FPasta = FTemp.path();
    fs::path FChave, FAnterior, FLog, FRegistro;
};

TEST_F(LogDeAcoes, SemChaveNadaEhCriado) {
    fs::create_directories(FPasta / "temp");
    LogarAcoesOrvane("mensagem");
    EXPECT_FALSE(fs::exists(FLog));
    fs::create_directories(FChave); // a folder of that name is no switch
    LogarAcoesOrvane("mensagem");
    EXPECT_FALSE(fs::exists(FLog));
}

TEST_F(LogDeAcoes, ComChaveCadaChamadaAcrescentaUmaLinhaDatada) {
    fs::create_directories(FPasta / "temp");
    LigarLog();
    LogarAcoesOrvane("primeira");
    LogarAcoesOrvane("segunda ç");
    const std::string conteudo = Ler(FLog);
    const std::regex linhas("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - primeira\r\n"
                            "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - segunda \xE7\r\n");
    EXPECT_TRUE(std::regex_match(conteudo, linhas)) << conteudo;
    // The switch is looked up at every call.
    fs::remove(FChave);
    LogarAcoesOrvane("terceira");
    EXPECT_EQ(Ler(FLog), conteudo);
}

// A current folder the user cannot write (the program's own, installed for all users) has
// no log: the action goes ahead all the same.
TEST_F(LogDeAcoes, SemPastaTempOLogEhPuladoEOEnderecoAbre) {
    LigarLog();
    EXPECT_NO_THROW(AbrirUrlNoBrowser("http://h/?token=abc"));
    EXPECT_FALSE(fs::exists(FPasta / "temp"));
#ifndef _WIN32
    EXPECT_EQ(EsperarLinhas(FRegistro), "http://h/?token=abc\n");
#endif
}

#ifndef _WIN32
// The log tells which addresses this user opened: for this user alone, and never written
// through a link in its place (the file it leads to is left as it was, the action goes on).
TEST_F(LogDeAcoes, OLogEhSoDoUsuarioENuncaSegueUmLink) {
    fs::create_directories(FPasta / "temp");
    LigarLog();
    const mode_t mascara = umask(022);
    LogarAcoesOrvane("primeira");
    umask(mascara);
    EXPECT_EQ(fs::status(FLog).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);

    fs::remove(FLog);
    const fs::path outro = FPasta / "outro.txt";
    Escrever(outro, "de outro\n");
    fs::create_symlink(outro, FLog);
    EXPECT_NO_THROW(LogarAcoesOrvane("segunda"));
    EXPECT_EQ(Ler(outro), "de outro\n");
}
#endif

#ifndef _WIN32
TEST_F(LogDeAcoes, AbrirUrlRegistraSemOTokenNemASenhaEAbreOEnderecoInteiro) {
    fs::create_directories(FPasta / "temp");
    LigarLog();
    struct Case {
        std::string url, registrado;
    };
    const Case casos[] = {
        {"http://h/api/atendimentocliente?token=Sm9z6XxB+/==&isTalmiro=true",
         "http://h/api/atendimentocliente?token=***&isTalmiro=true"},
        {"http://h/api/atendimentocliente?token=Sm9z&c=d#frag e f",
         "http://h/api/atendimentocliente?token=***"},
        {"http://user:S3cret@h/api/atendimentocliente?token=Sm9z",
         "http://user:***@h/api/atendimentocliente?token=***"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.url);
        fs::remove(FRegistro);
        fs::remove(FLog);
        AbrirUrlNoBrowser(c.url);
        EXPECT_EQ(EsperarLinhas(FRegistro), c.url + "\n");
        const std::string log = Ler(FLog);
        EXPECT_EQ(log.substr(std::min<std::size_t>(log.size(), 22)),
                  "AbrirUrlNoBrowser " + c.registrado + "\r\n");
        EXPECT_TRUE(
            std::regex_search(log, std::regex("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - ")))
            << log;
        EXPECT_EQ(log.find("Sm9z"), std::string::npos);
        EXPECT_EQ(log.find("S3cret"), std::string::npos);
    }
    // Every line of the log, not only the browser's.
    fs::remove(FLog);
    LogarAcoesOrvane("Outra coisa http://u:S3cret@h/?token=Sm9z&x");
    EXPECT_EQ(Ler(FLog).substr(22), "Outra coisa http://u:***@h/?token=***\r\n");
}

TEST_F(LogDeAcoes, UmNavegadorQueNaoPodeAbrirEhRegistradoEOErroDoSistemaPassa) {
    fs::create_directories(FPasta / "temp");
    LigarLog();
    // Over the system's limit for one program argument (128 KiB on Linux): a built token of a
    // user name of 120,000 characters.
    const std::string url = "http://h/api/atendimentocliente?token=" + std::string(160000, 'Q');
    try {
        AbrirUrlNoBrowser(url);
        ADD_FAILURE() << "the opening was reported as done";
    } catch (const std::runtime_error& erro) {
        EXPECT_EQ(std::string(erro.what()),
                  std::string(nPlatform::KFalhaAbrirNavegador) + "Argument list too long");
    }
    EXPECT_TRUE(std::regex_match(
        Ler(FLog), std::regex("[^\r\n]* - AbrirUrlNoBrowser http://h/api/atendimentocliente"
                              "\\?token=\\*\\*\\*\r\n"
                              "[^\r\n]* - AbrirUrlNoBrowser falhou: [^\r\n]*Argument list too "
                              "long\r\n")))
        << Ler(FLog);
    // The browser records what it opens, one line each: the next address is its first.
    AbrirUrlNoBrowser("http://h/depois");
    EXPECT_EQ(EsperarLinhas(FRegistro), "http://h/depois\n");
}
#endif

class PastasDoPrograma : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code e;
        fs::remove_all(PastaPrograma() / "orvane_teste_utils", e);
    }
};

TEST_F(PastasDoPrograma, PegarCriarDiretorioCriaACadeia) {
    const char sep = nPlatform::PathSeparator();
    const std::string pasta = PegarCriarDiretorio("orvane_teste_utils\\orvane_screenshots\\");
    ASSERT_FALSE(pasta.empty());
    EXPECT_EQ(pasta.back(), sep);
    EXPECT_TRUE(fs::is_directory(PastaPrograma() / "orvane_teste_utils" / "orvane_screenshots"));
    EXPECT_EQ(pasta, nPlatform::PegarPastaPrograma() + "orvane_teste_utils" + sep +
                         "orvane_screenshots" + sep);
    // Again: nothing to create, same answer. Blank parts are skipped, others kept as written.
    EXPECT_EQ(PegarCriarDiretorio("orvane_teste_utils\\orvane_screenshots\\"), pasta);
    const std::string comBrancos = PegarCriarDiretorio("orvane_teste_utils\\  \\\\ b c ");
    EXPECT_TRUE(fs::is_directory(PastaPrograma() / "orvane_teste_utils" / " b c "));
    EXPECT_EQ(comBrancos.back(), sep);
    EXPECT_EQ(PegarCriarDiretorio(""), nPlatform::PegarPastaPrograma());
}

TEST_F(PastasDoPrograma, DeleteFolderApagaTudo) {
    const std::string pasta = PegarCriarDiretorio("orvane_teste_utils\\x\\y\\");
    Escrever(fs::path(pasta) / "arquivo.jpg", "jpeg");
    DeleteFolder(PegarCriarDiretorio("orvane_teste_utils\\x\\"), nullptr);
    EXPECT_FALSE(fs::exists(PastaPrograma() / "orvane_teste_utils" / "x"));
    EXPECT_TRUE(fs::exists(PastaPrograma() / "orvane_teste_utils"));
    const fs::path atual = fs::current_path();
    DeleteFolder(""); // never the root or the current folder
    EXPECT_TRUE(fs::exists(atual));
}

#ifndef _WIN32
// The screenshots folder: made for this user alone, and used only when it is a real folder
// of this user's; a link in its place is refused and what it leads to is left alone.
TEST_F(PastasDoPrograma, PastaPrivadaEhRealDoUsuarioESoDele) {
    const fs::path base = PastaPrograma() / "orvane_teste_utils";
    const auto modo = [](const fs::path& p) {
        return fs::symlink_status(p).permissions() & fs::perms::mask;
    };
    const std::string pasta = PegarCriarPastaPrivada("orvane_teste_utils\\capturas\\");
    EXPECT_EQ(pasta, (base / "capturas").string() + "/");
    EXPECT_EQ(modo(base / "capturas"), fs::perms::owner_all);
    // One of ours left open by an earlier version is closed.
    fs::permissions(base / "capturas", fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
    EXPECT_EQ(PegarCriarPastaPrivada("orvane_teste_utils\\capturas\\"), pasta);
    EXPECT_EQ(modo(base / "capturas"), fs::perms::owner_all);

    const fs::path alvo = base / "alvo";
    fs::create_directories(alvo);
    fs::permissions(alvo, fs::perms::all);
    fs::create_directory_symlink(alvo, base / "link");
    Escrever(base / "arquivo", "x");
    fs::create_directories(base / "alheia");
    const bool trocouDono = chown((base / "alheia").c_str(), 12345, 12345) == 0;
    for (const char* nome : {"link", "arquivo", "alheia"}) {
        if (std::string(nome) == "alheia" && !trocouDono) {
            continue; // only the superuser can give a folder to another user
        }
        SCOPED_TRACE(nome);
        const std::string dir = std::string("orvane_teste_utils\\") + nome + "\\";
        try {
            PegarCriarPastaPrivada(dir);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find((base / nome).string()), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(modo(alvo), fs::perms::all);
    EXPECT_TRUE(fs::is_symlink(base / "link"));
}

// Where the program folder cannot be written (here /proc, where nobody makes files), the
// client's files go to the user's own folder, made with its parents, for this user alone;
// where there is no such folder, or it cannot be made, the program folder stays.
TEST(PastaDados, ProgramaSemEscritaLevaAPastaDoUsuario) {
    const nTeste::TPastaTemporaria tmp("orvane_dados_");
    const std::string usuario =
        (tmp.path() / "casa" / ".local" / "share" / "orvane").string() + "/";
    Escrever(tmp.path() / "arquivo", "x");
    struct Case {
        const char* nome;
        std::string programa, usuario, esperado;
    };
    const std::string gravavel = tmp.str() + "/";
    const Case casos[] = {
        {"program folder writable", gravavel, usuario, gravavel},
        {"read-only program folder", "/proc/", usuario, usuario},
        {"no user folder known", "/proc/", "", "/proc/"},
        {"user folder cannot be made", "/proc/", (tmp.path() / "arquivo" / "orvane").string() + "/",
         "/proc/"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(EscolherPastaDados(c.programa, c.usuario), c.esperado);
    }
    EXPECT_EQ(fs::status(usuario).permissions() & fs::perms::mask, fs::perms::owner_all);
    // Trying left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2);
}

TEST(PastaDados, PastaDoUsuarioPeloXdgOuPelaCasa) {
    nTeste::TnAmbienteTeste ambiente;
    struct Case {
        const char* xdg;
        const char* home;
        std::string esperado;
    };
    const Case casos[] = {
        {"/dados/joana", "/home/joana", "/dados/joana/orvane/"},
        {"/dados/joana/", "/home/joana", "/dados/joana/orvane/"},
        {"relativa", "/home/joana", "/home/joana/.local/share/orvane/"},
        {nullptr, "/home/joana/", "/home/joana/.local/share/orvane/"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg) {
            ambiente.Definir("XDG_DATA_HOME", c.xdg);
        } else {
            ambiente.Remover("XDG_DATA_HOME");
        }
        ambiente.Definir("HOME", c.home);
        EXPECT_EQ(nPlatform::PastaDadosDoUsuario(), c.esperado);
    }
}
#endif

TEST(PastaTemp, DirTempEhRelativoEPastaTempEhDoPrograma) {
    EXPECT_EQ(PegarDirTemp(), "temp");
    const fs::path temp = PastaPrograma() / "temp";
    const bool existia = fs::exists(temp);
    const std::string pasta = PegarCriarPastaTemp();
    EXPECT_EQ(pasta, nPlatform::PegarPastaPrograma() + "temp" + nPlatform::PathSeparator());
    EXPECT_TRUE(fs::is_directory(temp));
    if (!existia) {
        std::error_code e;
        fs::remove(temp, e); // only when empty: others may use it
    }
}

#ifndef _WIN32
TEST(GetDosOutput, CapturaSaidaEErroOuNadaQuandoNaoInicia) {
    const nTeste::TPastaTemporaria tmp("orvane_dos_");
    const fs::path& pasta = tmp.path();
    EXPECT_EQ(GetDosOutput("echo um; echo dois >&2; echo tres", pasta.string()),
              "um\ndois\ntres\n");
    EXPECT_EQ(GetDosOutput("echo um", (pasta / "nao_existe").string()), "");
}
#endif
