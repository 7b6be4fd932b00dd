// The AnyDesk connector against a stand-in that shows a real top-level window on the test
// display and answers the address query, the way the connector finds and asks AnyDesk.
#include "platform/nPlatform_U.h"
#include "remote/nOrvaneAnyDesk_U.h"
#include "remote/nOrvaneRemoteUtils_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nUserInterface_U.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the fake
// AnyDesk gets the variables set in SetUp.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the \r\n pairs that the tests compare. A file that does not exist reads as an
// empty string.
std::string Ler(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Splits at \n, so a \r would stay on its line, and a final newline adds no empty entry. A missing
// file gives no lines, which lets TearDown run when nothing was started.
std::vector<std::string> Linhas(const std::string& caminho) {
    std::vector<std::string> r;
    std::istringstream s(Ler(caminho));
    for (std::string l; std::getline(s, l);) {
        r.push_back(l);
    }
    return r;
}

void Escrever(const std::string& caminho, const std::string& conteudo) {
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f << conteudo;
}

// Polls 200 times, 25 ms apart, so about 5 seconds, then looks one last time after the final
// sleep.
bool Esperar(const std::function<bool()>& cond) {
    for (int i = 0; i < 200; ++i) {
        if (cond()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return cond();
}

// Takes the place of the user while it exists and records each message or file request.
// AbrirArquivo answers with an empty path, as a cancelled dialog does. Being a fixture member, it
// is registered before SetUp and stays so until after TearDown.
class TUsuarioRoteirizado final : public nUserInterface::TnUserInterface {
public:
    TUsuarioRoteirizado() { nUserInterface::SetUserInterface(this); }
    ~TUsuarioRoteirizado() override { nUserInterface::SetUserInterface(nullptr); }
    void ShowMessage(const std::string& t) override { Perguntas.push_back(t); }
    void MensagemAvisoOk(const std::string& t) override { Perguntas.push_back(t); }
    std::string AbrirArquivo(const std::string& t, const std::string&,
                             const std::string&) override {
        Perguntas.push_back(t);
        return {};
    }
    std::vector<std::string> Perguntas;
};

class AnyDesk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
        // The connector recognises a running AnyDesk by its window title, so a window already open
        // would change the result.
        ASSERT_FALSE(nPlatform::JanelaExiste("AnyDesk")) << "a window titled AnyDesk is open";
        std::random_device rd;
        FRaiz = fs::temp_directory_path() / ("orvane_anydesk_" + std::to_string(rd()));
        // Installed where a blank in the path matters, as under "Program Files".
        fs::create_directories(FRaiz / "Program Files" / "AnyDesk");
        // The logged working folder is compared with this path, so links in the temporary folder's
        // path are resolved first. canonical needs an existing path, hence the call after the
        // folders are made.
        FRaiz = fs::canonical(FRaiz);
        FPasta = (FRaiz / "Program Files" / "AnyDesk").string() + "/";
        fs::copy_file(ORVANE_FAKE_ANYDESK, FPasta + "AnyDesk.exe");
        FLog = (FRaiz / "execucoes.txt").string();
        FPids = (FRaiz / "pids.txt").string();
        setenv("ORVANE_FAKE_ANYDESK_LOG", FLog.c_str(), 1);
        setenv("ORVANE_FAKE_ANYDESK_PIDS", FPids.c_str(), 1);
        // The blanks and the line end around the number show that the connector trims the answer.
        setenv("ORVANE_FAKE_ANYDESK_ID", "  123456789 \r\n", 1);
        unsetenv("ORVANE_FAKE_ANYDESK_TITULO");
        unsetenv("ORVANE_FAKE_ANYDESK_ATRASO_MS");

        for (const char* nome : {"pathanydesk.txt", "loganydesk.txt", "AnyDesk.exe"}) {
            ASSERT_FALSE(fs::exists(Programa(nome))) << Programa(nome);
        }
        // An answer left by an earlier run must not pass for this one's.
        FResposta = TnOrvaneUtils::PegarCriarPastaTemp() + "a.txt";
        fs::remove(FResposta);
        Escrever(Programa("pathanydesk.txt"), FPasta + "\r\n");
    }

    void TearDown() override {
        // The recorded pids include windows that the connector started, which FFilhos does not
        // know. The signal has to come before the waitpid loop, which would otherwise wait for a
        // program that keeps running.
        for (const std::string& pid : Linhas(FPids)) {
            kill(std::stoi(pid), SIGTERM);
        }
        for (pid_t pid : FFilhos) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        // The window has to be gone before the next SetUp, which refuses to start while one is
        // open.
        Esperar([] { return !nPlatform::JanelaExiste("AnyDesk"); });
        for (const char* nome : {"pathanydesk.txt", "loganydesk.txt", "AnyDesk.exe"}) {
            fs::remove(Programa(nome));
        }
        fs::remove(FResposta);
        std::error_code ec;
        fs::remove_all(FRaiz, ec);
        for (const char* v :
             {"ORVANE_FAKE_ANYDESK_LOG", "ORVANE_FAKE_ANYDESK_PIDS", "ORVANE_FAKE_ANYDESK_ID",
              "ORVANE_FAKE_ANYDESK_TITULO", "ORVANE_FAKE_ANYDESK_ATRASO_MS"}) {
            unsetenv(v);
        }
    }

    static std::string Programa(const std::string& nome) {
        return nPlatform::PegarPastaPrograma() + nome;
    }

    // AnyDesk already running before the connect.
    void IniciarAnyDesk() {
        std::string exe = FPasta + "AnyDesk.exe";
        char* argv[] = {exe.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
        // Stored before the wait for the window, so TearDown collects the process even if the
        // window never appears.
        FFilhos.push_back(pid);
        ASSERT_TRUE(Esperar([] { return nPlatform::JanelaExiste("AnyDesk"); }));
    }

    std::vector<std::string> Conectar() {
        std::vector<std::string> notificacoes;
        nRemoto::ConectarAtendente({"ConnectRemoteAttendantListening", "10.0.0.5", "anydesk"},
                                   [&](const std::string& t) { notificacoes.push_back(t); });
        return notificacoes;
    }

    // The log is compared to the letter: two blanks stand on each side of --get-id, and the
    // answer's path is quoted.
    std::string Consulta() const { return "AnyDesk.exe  --get-id  > \"" + FResposta + "\""; }
    std::string PastaSemBarra() const { return FPasta.substr(0, FPasta.size() - 1); }

    fs::path FRaiz;
    std::string FPasta, FLog, FPids, FResposta;
    std::vector<pid_t> FFilhos;
    TUsuarioRoteirizado FUsuario;
};

TEST_F(AnyDesk, IniciadoQuandoNaoRodaDepoisEnviaOEnderecoAparado) {
    // The window shows up a little after the start, within the connector's wait.
    setenv("ORVANE_FAKE_ANYDESK_ATRASO_MS", "200", 1);
    EXPECT_EQ(Conectar(), std::vector<std::string>{
                              "Cliente solicitou conexão remota via AnyDesk. Endereço: 123456789"});
    const std::string exe = FPasta + "AnyDesk.exe";
    EXPECT_EQ(TnOrvaneUtils::PegarConteudoArquivo(Programa("loganydesk.txt")),
              "abrindo: " + exe + "\r\n" + Consulta() +
                  "\r\n\r\nEndereço anydesk cliente: 123456789\r\n");
    // Started once without arguments, then asked in its own folder.
    const auto execucoes = Linhas(FLog);
    ASSERT_EQ(execucoes.size(), 2u);
    // Nothing after the bar means no arguments; the query's line ends in "|--get-id" instead.
    EXPECT_EQ(execucoes[0].substr(execucoes[0].size() - 1), "|");
    EXPECT_EQ(execucoes[1], PastaSemBarra() + "|--get-id");
    EXPECT_EQ(Linhas(FPids).size(), 1u);
    EXPECT_TRUE(FUsuario.Perguntas.empty());
}

TEST_F(AnyDesk, JaRodandoNaoEhIniciadoDeNovo) {
    IniciarAnyDesk();
    EXPECT_EQ(Conectar().size(), 1u);
    // The log has no "abrindo:" line, because the connector found the window and started nothing.
    EXPECT_EQ(TnOrvaneUtils::PegarConteudoArquivo(Programa("loganydesk.txt")),
              Consulta() + "\r\n\r\nEndereço anydesk cliente: 123456789\r\n");
    EXPECT_EQ(Linhas(FPids).size(), 1u);
    EXPECT_EQ(Linhas(FLog).back(), PastaSemBarra() + "|--get-id");
}

TEST_F(AnyDesk, RespostaEmBrancoNaoEnviaNadaERegistraOErro) {
    IniciarAnyDesk();
    // Only the query started after this sees the blank answer. It trims to nothing, so no
    // notification goes out.
    setenv("ORVANE_FAKE_ANYDESK_ID", " \r\n\t\r\n", 1);
    EXPECT_TRUE(Conectar().empty());
    EXPECT_EQ(TnOrvaneUtils::PegarConteudoArquivo(Programa("loganydesk.txt")),
              Consulta() + "\r\nERRO - NAO PODE OBTER ENDERECO\r\n");
}

// A link in the answer file's place is not written through: the file it leads to keeps its
// bytes and the answer is this query's.
TEST_F(AnyDesk, LinkNoLugarDoArquivoDeRespostaNaoEhEscrito) {
    IniciarAnyDesk();
    const fs::path outro = FRaiz / "outro.txt";
    Escrever(outro.string(), "de outro\n");
    fs::create_symlink(outro, FResposta);
    EXPECT_EQ(Conectar(), std::vector<std::string>{
                              "Cliente solicitou conexão remota via AnyDesk. Endereço: 123456789"});
    EXPECT_EQ(Ler(outro.string()), "de outro\n");
    // False for a plain file and for no file alike, so the check holds whether or not the answer
    // is kept.
    EXPECT_FALSE(fs::is_symlink(FResposta));
}

TEST_F(AnyDesk, JanelaComOutroTituloNaoEhAnyDesk) {
    // The whole title has to match: "AnyDesk 7" contains the name but is not accepted, and the
    // wait ends in an error.
    setenv("ORVANE_FAKE_ANYDESK_TITULO", "AnyDesk 7", 1);
    Escrever(Programa("loganydesk.txt"), "anterior\r\n");
    try {
        Conectar();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Não foi possível iniciar o Any Desk.");
    }
    // The failed start leaves the log of an earlier connection as it was.
    EXPECT_EQ(Ler(Programa("loganydesk.txt")), "anterior\r\n");
    // Started, never asked for the address.
    EXPECT_EQ(Linhas(FLog).size(), 1u);
}

TEST_F(AnyDesk, AchadoAoLadoDoProgramaSemPerguntar) {
    fs::remove(Programa("pathanydesk.txt"));
    fs::copy_file(ORVANE_FAKE_ANYDESK, Programa("AnyDesk.exe"));
    // The window comes from the copy in FPasta, while the query has to run the copy beside the
    // program. The folder in the last log line tells the two apart.
    IniciarAnyDesk();
    EXPECT_EQ(Conectar().size(), 1u);
    EXPECT_EQ(Linhas(FLog).back(), nPlatform::PegarPastaPrograma().substr(
                                       0, nPlatform::PegarPastaPrograma().size() - 1) +
                                       "|--get-id");
    EXPECT_TRUE(FUsuario.Perguntas.empty());
    // A program found there is not written down as a chosen path.
    EXPECT_FALSE(fs::exists(Programa("pathanydesk.txt")));
}

} // namespace
