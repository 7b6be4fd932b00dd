// The general operations of TnOrvaneUtils: splitting, the action log and its switch, the
// browser hand-off, folders beside the program and console output.
#include "comum/nAmbienteTeste_U.h"
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nTesteArquivos_U.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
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
using namespace nSuporte;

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
        // The lines still waiting go where this test put them, not into the next one's.
        EXPECT_TRUE(DescarregarLog(KEsperaTeste));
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
    // The log's own thread writes the lines: what it holds once every line handed over is in.
    std::string LerLog() {
        EXPECT_TRUE(DescarregarLog(KEsperaTeste));
        return Ler(FLog);
    }
    bool LogExiste() {
        EXPECT_TRUE(DescarregarLog(KEsperaTeste));
        return fs::exists(FLog);
    }
    // A bound that only a stuck writer reaches.
    static constexpr int KEsperaTeste = 30000;

    // Removed after TearDown has left it: Windows keeps a current folder from removal.
    nTeste::TPastaTemporaria FTemp{"orvane_log_"};
    const fs::path FPasta = FTemp.path();
    fs::path FChave, FAnterior, FLog, FRegistro;
};

TEST_F(LogDeAcoes, SemChaveNadaEhCriado) {
    fs::create_directories(FPasta / "temp");
    LogarAcoesOrvane("mensagem");
    EXPECT_FALSE(LogExiste());
    fs::create_directories(FChave); // a folder of that name is no switch
    LogarAcoesOrvane("mensagem");
    EXPECT_FALSE(LogExiste());
}

TEST_F(LogDeAcoes, ComChaveCadaChamadaAcrescentaUmaLinhaDatada) {
    fs::create_directories(FPasta / "temp");
    LigarLog();
    LogarAcoesOrvane("primeira");
    LogarAcoesOrvane("segunda ç");
    const std::string conteudo = LerLog();
    const std::regex linhas("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - primeira\r\n"
                            "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - segunda \xE7\r\n");
    EXPECT_TRUE(std::regex_match(conteudo, linhas)) << conteudo;
    // The switch is looked up at every call.
    fs::remove(FChave);
    LogarAcoesOrvane("terceira");
    EXPECT_EQ(LerLog(), conteudo);
}

// Lines handed over by several threads at once: each thread's lines in the order it gave
// them, none lost, none cut into another.
TEST_F(LogDeAcoes, LinhasDeVariasThreadsChegamTodasEEmOrdem) {
    fs::create_directories(FPasta / "temp");
    LigarLog();
    constexpr int KThreads = 4, KLinhas = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < KThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < KLinhas; ++i) {
                LogarAcoesOrvane("thread " + std::to_string(t) + " linha " + std::to_string(i));
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    const std::string log = LerLog();
    const std::regex linha("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - thread (\\d) linha (\\d+)");
    int proxima[KThreads] = {};
    std::size_t inicio = 0, total = 0;
    for (std::size_t fim; (fim = log.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2) {
        const std::string l = log.substr(inicio, fim - inicio);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, linha)) << l;
        const int t = std::stoi(m[1]);
        EXPECT_EQ(std::stoi(m[2]), proxima[t]) << l;
        proxima[t] = std::stoi(m[2]) + 1;
        ++total;
    }
    EXPECT_EQ(inicio, log.size());
    EXPECT_EQ(total, std::size_t(KThreads * KLinhas));
}

// An existing log keeps its encoding: the lines are appended in it, after a line break where
// the last line had none, and what was there stays byte for byte.
TEST_F(LogDeAcoes, UmLogQueJaExisteGanhaAsLinhasNaSuaCodificacao) {
    fs::create_directories(FPasta / "temp");
    LigarLog();
    struct Case {
        const char* nome;
        std::string antes;
        std::string depoisDoCarimbo; // what follows the new line's time stamp
        std::size_t quebra;          // bytes of the line break put before the new line
    };
    const std::string le = std::string("\xFF\xFE") + std::string("v\0e\0l\0h\0o\0", 10);
    const std::string be = std::string("\xFE\xFF") + std::string("\0v\0e\0l\0h\0o", 10);
    const Case casos[] = {
        {"ansi", "velho\n", std::string(" - a\xE7\xE3o\r\n"), 0},
        {"ansi sem quebra", "velho", std::string(" - a\xE7\xE3o\r\n"), 2},
        {"utf-8", "\xEF\xBB\xBFvelho\r\n", " - a\xC3\xA7\xC3\xA3o\r\n", 0},
        {"utf-8 sem quebra", "\xEF\xBB\xBFvelho", " - a\xC3\xA7\xC3\xA3o\r\n", 2},
        {"utf-16le sem quebra", le, std::string(" \0-\0 \0a\0\xE7\0\xE3\0o\0\r\0\n\0", 18), 4},
        {"utf-16be", be + std::string("\0\n", 2),
         std::string("\0 \0-\0 \0a\0\xE7\0\xE3\0o\0\r\0\n", 18), 0},
        // Half a unit at the end, here the low half of a line feed: completed by a byte that
        // makes it no line break.
        {"utf-16le com meia unidade", le + "\n",
         std::string(" \0-\0 \0a\0\xE7\0\xE3\0o\0\r\0\n\0", 18), 5},
        {"utf-16be com meia unidade", be + std::string("\0", 1),
         std::string("\0 \0-\0 \0a\0\xE7\0\xE3\0o\0\r\0\n", 18), 5},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        Escrever(FLog, c.antes);
        const std::string lido = PegarConteudoArquivo(FLog.string());
        LogarAcoesOrvane("ação");
        const std::string log = LerLog();
        // Read back: the lines there were, the new one after them.
        const std::string relido = PegarConteudoArquivo(FLog.string());
        const auto linhas = [](const std::string& t) {
            std::size_t n = 0;
            for (std::size_t p = 0; (p = t.find("\r\n", p)) != std::string::npos; p += 2) {
                ++n;
            }
            return n;
        };
        EXPECT_EQ(linhas(relido), linhas(lido) + 1) << relido;
        ASSERT_GT(log.size(), c.antes.size() + c.quebra);
        EXPECT_EQ(log.substr(0, c.antes.size()), c.antes);
        const bool utf16 = c.antes.rfind("\xFF\xFE", 0) == 0 || c.antes.rfind("\xFE\xFF", 0) == 0;
        // The stamp: 19 characters.
        const std::size_t carimbo = utf16 ? 38 : 19;
        EXPECT_EQ(log.substr(c.antes.size() + c.quebra + carimbo), c.depoisDoCarimbo);
        fs::remove(FLog);
    }
}

// A page that sends refused messages without end gets one line per kind and second, the
// others counted; lines that are no refusal are all written.
TEST_F(LogDeAcoes, RecusasDeUmTipoDaoUmaLinhaPorSegundoEAContagemDasOutras) {
    fs::create_directories(FPasta / "temp");
    LigarLog();
    // Kinds of this run's own: the log's seconds outlive a test (--gtest_repeat).
    static int execucao = 0;
    const std::string n = std::to_string(++execucao);
    const std::string tipoA = "Comando da página ignorado: remetente não autorizado " + n;
    const std::string tipoB = "Resposta à página não enviada: origem não autorizada " + n;
    constexpr int KRecusas = 5000;
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < KRecusas; ++i) {
        LogarRecusa(tipoA + " (https://outro.example/" + std::to_string(i) + ")");
        if (i == 10) {
            LogarRecusa(tipoB + " (https://outro.example/)");
            LogarAcoesOrvane("AbrirUrlNoBrowser http://h/");
        }
    }
    const std::string log = LerLog();
    const auto segundos =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio)
            .count();
    std::vector<std::string> linhas;
    for (std::size_t p = 0, fim; (fim = log.find("\r\n", p)) != std::string::npos; p = fim + 2) {
        linhas.push_back(nPlatform::DeAnsi(log.substr(p + 22, fim - p - 22)));
    }
    ASSERT_GE(linhas.size(), 4u) << log;
    EXPECT_EQ(linhas[0], tipoA + " (https://outro.example/0)");
    EXPECT_EQ(linhas[1], tipoB + " (https://outro.example/)");
    EXPECT_EQ(linhas[2], "AbrirUrlNoBrowser http://h/");
    // Every refusal of the first kind is in the log: in a line of its own, or counted.
    const std::regex contagem(tipoA + ": mais (\\d+) iguais no último segundo");
    std::size_t proprias = 0, contadas = 0, linhasA = 0;
    for (const std::string& l : linhas) {
        std::smatch m;
        if (std::regex_match(l, m, contagem)) {
            contadas += std::stoul(m[1]);
            ++linhasA;
        } else if (l.rfind(tipoA + " (", 0) == 0) {
            ++proprias;
            ++linhasA;
        }
    }
    EXPECT_EQ(proprias + contadas, std::size_t(KRecusas));
    EXPECT_GE(contadas, 1u);
    // At most one line per second of the burst (and the count flushed at its end).
    EXPECT_LE(linhasA, std::size_t(segundos) + 2) << log;
}

#ifdef ORVANE_LOG_FILHO
// A launch that ends right after logging (the browser's launch, the refusal of an old
// system): what it handed over is written before the process is gone, counts included.
TEST(LogNoFim, NadaSePerdeQuandoOProcessoTermina) {
    nTeste::TPastaTemporaria pasta{"orvane_log_fim_"};
    const fs::path programa = pasta.path() / "orvane_log_filho";
    fs::copy_file(ORVANE_LOG_FILHO, programa);
    Escrever(pasta.path() / "logar_orvane", "");
    fs::create_directories(pasta.path() / "temp");
    constexpr int KLinhas = 2000;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(pasta.path().c_str()) == 0) {
            const std::string n = std::to_string(KLinhas);
            execl(programa.c_str(), programa.c_str(), n.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string log = Ler(pasta.path() / "temp" / "orvaneLog.txt");
    std::vector<std::string> linhas;
    for (std::size_t p = 0, fim; (fim = log.find("\r\n", p)) != std::string::npos; p = fim + 2) {
        linhas.push_back(nPlatform::DeAnsi(log.substr(p + 22, fim - p - 22)));
    }
    ASSERT_EQ(linhas.size(), std::size_t(KLinhas + 2)) << log.substr(0, 400);
    for (int i = 0; i < KLinhas; ++i) {
        ASSERT_EQ(linhas[std::size_t(i)], "linha " + std::to_string(i));
    }
    EXPECT_EQ(linhas[KLinhas], "Recusa de teste (0)");
    EXPECT_EQ(linhas[KLinhas + 1], "Recusa de teste: mais 2 iguais no último segundo");
}
#endif

TEST(LimiteRecusas, UmaLinhaPorTipoESegundoEAContagemAoFimDoSegundo) {
    using namespace std::chrono_literals;
    using TnRelogio = TnLimiteRecusas::TnRelogio;
    const TnRelogio::time_point t0{};
    TnLimiteRecusas limite;
    EXPECT_TRUE(limite.Admitir("A", t0));
    EXPECT_FALSE(limite.Admitir("A", t0 + 500ms));
    EXPECT_FALSE(limite.Admitir("A", t0 + 999ms));
    EXPECT_TRUE(limite.Admitir("B", t0 + 900ms));
    EXPECT_TRUE(limite.Vencidas(t0 + 999ms).empty());
    EXPECT_EQ(limite.ProximoFim(), t0 + 1s);
    // A's second ended with two counted: their line opens its next second.
    auto v = limite.Vencidas(t0 + 1s);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].tipo, "A");
    EXPECT_EQ(v[0].omitidas, 2u);
    EXPECT_FALSE(limite.Admitir("A", t0 + 1500ms));
    EXPECT_FALSE(limite.Admitir("B", t0 + 1800ms));
    // At the end, every count at once.
    v = limite.Vencidas(t0 + 1850ms, true);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].omitidas + v[1].omitidas, 2u);
    EXPECT_FALSE(limite.TemContagens());
    // Quiet seconds are forgotten: the next refusal has a line of its own at once.
    EXPECT_TRUE(limite.Vencidas(t0 + 5s).empty());
    EXPECT_FALSE(limite.ProximoFim().has_value());
    EXPECT_TRUE(limite.Admitir("A", t0 + 5s));
}

TEST(LimiteRecusas, TiposAlemDoLimiteDividemUmaJanela) {
    using TnRelogio = TnLimiteRecusas::TnRelogio;
    const TnRelogio::time_point t0{};
    TnLimiteRecusas limite;
    for (std::size_t i = 0; i < TnLimiteRecusas::KTiposMax; ++i) {
        EXPECT_TRUE(limite.Admitir("tipo " + std::to_string(i), t0));
    }
    EXPECT_TRUE(limite.Admitir("mais um", t0));
    EXPECT_FALSE(limite.Admitir("e outro", t0));
    const auto v = limite.Vencidas(t0 + std::chrono::seconds(1));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].tipo, "Outras recusas");
    EXPECT_EQ(v[0].omitidas, 1u);
}

TEST(LimiteRecusas, OTipoEhOTextoAteODetalhe) {
    EXPECT_EQ(TipoDaRecusa("Comando da página ignorado: remetente não autorizado (https://x/)"),
              "Comando da página ignorado: remetente não autorizado");
    EXPECT_EQ(TipoDaRecusa("sem detalhe"), "sem detalhe");
}

// A current folder the user cannot write (the program's own, installed for all users) has
// no log: the action goes ahead all the same.
TEST_F(LogDeAcoes, SemPastaTempOLogEhPuladoEOEnderecoAbre) {
    LigarLog();
    EXPECT_NO_THROW(AbrirUrlNoBrowser("http://h/?token=abc"));
    EXPECT_TRUE(DescarregarLog(KEsperaTeste));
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
    EXPECT_TRUE(DescarregarLog(KEsperaTeste));
    umask(mascara);
    EXPECT_EQ(fs::status(FLog).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);

    fs::remove(FLog);
    const fs::path outro = FPasta / "outro.txt";
    Escrever(outro, "de outro\n");
    fs::create_symlink(outro, FLog);
    EXPECT_NO_THROW(LogarAcoesOrvane("segunda"));
    EXPECT_TRUE(DescarregarLog(KEsperaTeste));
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
        const std::string log = LerLog();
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
    EXPECT_EQ(LerLog().substr(22), "Outra coisa http://u:***@h/?token=***\r\n");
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
        LerLog(), std::regex("[^\r\n]* - AbrirUrlNoBrowser http://h/api/atendimentocliente"
                             "\\?token=\\*\\*\\*\r\n"
                             "[^\r\n]* - AbrirUrlNoBrowser falhou: [^\r\n]*Argument list too "
                             "long\r\n")))
        << LerLog();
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

// A link in the middle of the screenshots' path: the data folder's "temp" leads to another
// folder that already holds an "orvane_screenshots" with a file of its own. Nothing is written
// there, its rights stay, and the close removes nothing of it.
TEST_F(PastasDoPrograma, UmLinkNoMeioDoCaminhoNaoLevaANadaAlemDele) {
    const fs::path base = PastaPrograma() / "orvane_teste_utils";
    const fs::path outra = base / "outra";
    fs::create_directories(outra / "orvane_screenshots");
    fs::permissions(outra / "orvane_screenshots",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
    Escrever(outra / "orvane_screenshots" / "precious.txt", "precioso");
    fs::create_directory_symlink(outra, base / "temp");
    const auto conteudo = [&] {
        std::vector<std::string> nomes;
        for (const auto& e : fs::directory_iterator(outra / "orvane_screenshots")) {
            nomes.push_back(e.path().filename().string());
        }
        return nomes;
    };
    const std::string capturas = "orvane_teste_utils\\temp\\orvane_screenshots\\";

    EXPECT_THROW(PegarCriarPastaPrivada(capturas), std::runtime_error);
    EXPECT_THROW(PegarCriarPastaSemLinks("orvane_teste_utils\\temp\\"), std::runtime_error);
    EXPECT_THROW(GravarArquivoPrivado(capturas, "ScreenShot_05032023143009.jpg", "\xFF\xD8"),
                 std::runtime_error);
    PegarCriarDiretorio("orvane_teste_utils\\temp\\novas\\");
    ApagarPastaDados(capturas);

    EXPECT_EQ(conteudo(), std::vector<std::string>{"precious.txt"});
    EXPECT_EQ(Ler(outra / "orvane_screenshots" / "precious.txt"), "precioso");
    EXPECT_FALSE(fs::exists(outra / "novas"));
    EXPECT_EQ(fs::status(outra / "orvane_screenshots").permissions() & fs::perms::mask,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
}

// The folder made without links: its pictures are this user's alone, and its removal takes
// what is in it, links themselves but never what they lead to.
TEST_F(PastasDoPrograma, CapturasSaoGravadasEApagadasSemSeguirLinks) {
    const fs::path base = PastaPrograma() / "orvane_teste_utils";
    const std::string capturas = "orvane_teste_utils\\temp\\orvane_screenshots\\";
    const std::string arquivo = GravarArquivoPrivado(capturas, "ScreenShot_1.jpg", "\xFF\xD8");
    const fs::path pasta = base / "temp" / "orvane_screenshots";
    EXPECT_EQ(arquivo, (pasta / "ScreenShot_1.jpg").string());
    EXPECT_EQ(Ler(pasta / "ScreenShot_1.jpg"), "\xFF\xD8");
    EXPECT_EQ(fs::status(pasta / "ScreenShot_1.jpg").permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(pasta).permissions() & fs::perms::mask, fs::perms::owner_all);

    const fs::path fora = base / "fora";
    fs::create_directories(fora / "dentro");
    Escrever(fora / "dentro" / "fica.txt", "fica");
    fs::create_directories(pasta / "sub" / "mais");
    Escrever(pasta / "sub" / "mais" / "vai.txt", "vai");
    fs::create_directory_symlink(fora, pasta / "link_pasta");
    fs::create_directory_symlink(fora / "dentro", pasta / "sub" / "link_dentro");
    fs::create_symlink(fora / "dentro" / "fica.txt", pasta / "link_arquivo");
    ApagarPastaDados(capturas);
    EXPECT_FALSE(fs::exists(fs::symlink_status(pasta)));
    EXPECT_TRUE(fs::is_directory(base / "temp"));
    EXPECT_EQ(Ler(fora / "dentro" / "fica.txt"), "fica");

    // The folder itself a link: the link goes, what it leads to stays.
    fs::create_directory_symlink(fora, pasta);
    ApagarPastaDados(capturas);
    EXPECT_FALSE(fs::exists(fs::symlink_status(pasta)));
    EXPECT_EQ(Ler(fora / "dentro" / "fica.txt"), "fica");
}

TEST(PastasSemLinks, PartesQueSaoLinksOuNaoSaoNomesSaoRecusadas) {
    nTeste::TPastaTemporaria raiz{"orvane_sem_links_"};
    const fs::path outra = raiz.path() / "outra";
    fs::create_directories(outra);
    fs::create_directories(raiz.path() / "dados");
    fs::create_directory_symlink(outra, raiz.path() / "dados" / "link");
    Escrever(raiz.path() / "dados" / "arquivo", "x");
    const std::string dados = (raiz.path() / "dados").string();
    struct Caso {
        std::vector<std::string> partes;
    };
    const Caso casos[] = {
        {{"link"}}, {{"link", "sub"}}, {{"arquivo"}},        {{".."}},
        {{"."}},    {{"a/../.."}},     {{"ok", "../outra"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.partes.back());
        std::string motivo;
        EXPECT_FALSE(nPlatform::PrepararPastasSemLinks(dados, c.partes, true, motivo));
        EXPECT_FALSE(motivo.empty());
        EXPECT_FALSE(nPlatform::GravarBytesSemLinks(dados, c.partes, "f", "x", true, motivo));
    }
    // A removal passes through none of them either (a link or file in the last part's place
    // is removed itself, as a folder's removal takes whatever is in its place).
    Escrever(outra / "dentro.txt", "fica");
    for (const std::vector<std::string>& partes : std::vector<std::vector<std::string>>{
             {"link", "dentro.txt"}, {"..", "outra"}, {"ok", "..", "outra"}, {"link/.."}}) {
        nPlatform::ApagarArvoreSemLinks(dados, partes);
    }
    EXPECT_EQ(Ler(outra / "dentro.txt"), "fica");
    fs::remove(outra / "dentro.txt");
    std::string motivo;
    EXPECT_FALSE(nPlatform::GravarBytesSemLinks(dados, {"ok"}, "../fora", "x", false, motivo));
    EXPECT_TRUE(fs::is_empty(outra));
    EXPECT_TRUE(fs::is_symlink(raiz.path() / "dados" / "link"));
    EXPECT_EQ(Ler(raiz.path() / "dados" / "arquivo"), "x");
    EXPECT_FALSE(fs::exists(raiz.path() / "fora"));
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
