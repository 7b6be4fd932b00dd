// Where the client keeps its files: beside the program where its folder can be written, in the
// user's own folder ($XDG_DATA_HOME/orvane) where it cannot, as when it is installed for all
// users. The read-only case runs the real client in a mount namespace of its own in which the
// program folder is bound read-only; each case goes through a screenshot, a remote tool chosen
// by hand and remembered at the next launch, and the AnyDesk flow with its answer file.
#include "support/nE2eHarness.h"

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace nE2e {
namespace {

namespace fs = std::filesystem;

const char* const kIdAnyDesk = "123 456 789";

std::string Ler(const fs::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

fs::perms Modo(const fs::path& p) {
    return fs::symlink_status(p).permissions() & fs::perms::mask;
}

// Every entry under `pasta` with its size (files) or "/" (folders), by relative path.
std::set<std::string> Conteudo(const fs::path& pasta) {
    std::set<std::string> entradas;
    std::error_code e;
    for (auto it = fs::recursive_directory_iterator(pasta, e); it != fs::end(it); it.increment(e)) {
        const std::string nome = fs::relative(it->path(), pasta).string();
        entradas.insert(it->is_directory() ? nome + "/"
                                           : nome + " " + std::to_string(it->file_size(e)));
    }
    return entradas;
}

class PastaDoPrograma : public TE2eTeste, public ::testing::WithParamInterface<bool> {
protected:
    bool SomenteLeitura() const { return GetParam(); }

    void SetUp() override {
        TE2eTeste::SetUp();
        FChamadasVnc = FFerramentas.Caminho() / "vnc.txt";
        FVnc = FFerramentas.Caminho() / "vncserver.exe";
        std::ofstream(FVnc) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << FChamadasVnc.string()
                            << "'\necho \"Connected to $2\"\n";
        chmod(FVnc.c_str(), 0755);
        FPastaAnyDesk = FFerramentas.Caminho() / "AnyDesk";
        fs::create_directories(FPastaAnyDesk);
        fs::copy_file(ORVANE_FAKE_ANYDESK, FPastaAnyDesk / "AnyDesk.exe");
        FPidsAnyDesk = FFerramentas.Caminho() / "anydesk-pids.txt";
    }
    void TearDown() override {
        TE2eTeste::TearDown();
        // AnyDesk keeps running after the client, as the real one does.
        std::ifstream pids(FPidsAnyDesk);
        for (long pid; pids >> pid;) {
            kill(static_cast<pid_t>(pid), SIGTERM);
        }
    }

    // Starts the client from `exe` (the first launch's copy when given, so that both launches
    // share one program folder), in a read-only program folder for the read-only case.
    TOrvane& Lancar(const fs::path& exe = {}) {
        const std::string pastaAnyDesk = FPastaAnyDesk.string() + "/";
        // The administrator's cache beside the program names AnyDesk's folder.
        FClientes.push_back(std::make_unique<TOrvane>(
            ParametrosChat(FDemo->Url()),
            [&](const fs::path& pasta) {
                std::ofstream(pasta / "pathanydesk.txt") << pastaAnyDesk << "\r\n";
            },
            false));
        TOrvane& cliente = *FClientes.back();
        TProcesso::TOpcoes& op = cliente.Opcoes();
        if (!exe.empty()) {
            op.argumentos[0] = exe.string();
            op.pastaTrabalho = exe.parent_path();
        }
        FExe = op.argumentos[0];
        op.ambiente["XDG_DATA_HOME"] = FDados.Caminho().string();
        op.ambiente["ORVANE_FAKE_ANYDESK_ID"] = kIdAnyDesk;
        op.ambiente["ORVANE_FAKE_ANYDESK_PIDS"] = FPidsAnyDesk.string();
        if (SomenteLeitura()) {
            const std::vector<std::string> montagem = {
                "/usr/bin/unshare",
                "-m",
                "sh",
                "-c",
                "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && "
                "exec \"$@\"",
                "sh",
                fs::path(FExe).parent_path().string()};
            op.argumentos.insert(op.argumentos.begin(), montagem.begin(), montagem.end());
        }
        return cliente;
    }

    // Waits for the page's call `fn` with the single argument `arg`.
    bool EsperarArgumento(const std::string& fn, const std::string& arg) {
        return FDemo
            ->EsperarChamada(fn, [&](const json& c) { return c["args"] == json::array({arg}); })
            .has_value();
    }

    // The box that says the tool must be found, then the open-file dialog, answered by typing
    // the executable's path.
    void EscolherVncAMao(int pid) {
        const auto caixa = nX::EsperarOutraJanela(pid, TituloChat());
        ASSERT_TRUE(caixa) << "no box asking for the tool";
        EXPECT_NE(nX::TextoDaCaixa(caixa->id).find("Será necessário informar a localização"),
                  std::string::npos);
        ASSERT_TRUE(nX::Responder(caixa->id, "Return"));
        const auto dialogo =
            nX::EsperarJanela("Selecione o executável do software \"Real VNC\"", pid);
        ASSERT_TRUE(dialogo) << "no file dialog";
        nX::Ativar(*dialogo);
        const std::string cmd = "xdotool type --clearmodifiers --delay 5 '" + FVnc.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        nX::Teclar(*dialogo, "Return");
        ASSERT_TRUE(EsperarAte([&] { return !nX::Existe(*dialogo); }));
    }

    TPastaTemp FDados;       // the user's $XDG_DATA_HOME
    TPastaTemp FFerramentas; // the remote tools, outside the program folder
    fs::path FVnc, FChamadasVnc, FPastaAnyDesk, FPidsAnyDesk;
    std::string FExe;
};

TEST_P(PastaDoPrograma, CapturaEscolhaDeFerramentaEAnyDeskGuardamArquivosOndePodemSerEscritos) {
    TOrvane& primeiro = Lancar();
    const fs::path programa = fs::path(FExe).parent_path();
    const fs::path usuario = FDados.Caminho() / "orvane";
    // Where this case's files must go, and where nothing of them may appear.
    const fs::path pasta = SomenteLeitura() ? usuario : programa;
    const std::set<std::string> antes = Conteudo(programa);
    primeiro.Comecar();
    const nX::TJanela janela = EsperarChatCarregado(primeiro);
    ASSERT_NE(janela, 0u);
    const int pid = primeiro.Processo().Pid();

    // A screenshot goes out, kept meanwhile in a folder for this user alone.
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FDemo->EsperarChamada("uploadFile"));
    const json uploads = FDemo->Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const fs::path capturas = pasta / "temp" / "orvane_screenshots";
    const fs::path captura = capturas / uploads[0]["name"].get<std::string>();
    ASSERT_TRUE(fs::is_regular_file(captura));
    EXPECT_EQ(fs::file_size(captura), uploads[0]["size"].get<size_t>());
    EXPECT_EQ(Modo(capturas), fs::perms::owner_all);
    EXPECT_EQ(Modo(captura), fs::perms::owner_read | fs::perms::owner_write);

    // RealVNC is nowhere the client knows: the user points at it, and it connects.
    Enviar("ConnectRemoteAttendantListening|10.0.0.5:5500|real");
    EscolherVncAMao(pid);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(
        EsperarArgumento("sendInteractionToAttendant", "Cliente tentando conectar via VNC..."));
    EXPECT_EQ(Ler(pasta / "pathvnc.txt"), FFerramentas.Caminho().string() + "/\r\n");
    EXPECT_EQ(Ler(pasta / "logvnc.txt"),
              "\r\nvncserver.exe -iconnect 10.0.0.5::5500\r\nConnected to 10.0.0.5::5500\r\n");

    // AnyDesk, found through the administrator's cache beside the program, is started and
    // answers through its file.
    Enviar("ConnectRemoteAttendantListening|10.0.0.5|anydesk");
    ASSERT_TRUE(EsperarArgumento("sendInteractionToAttendant",
                                 std::string("Cliente solicitou conexão remota via AnyDesk. "
                                             "Endereço: ") +
                                     kIdAnyDesk));
    EXPECT_EQ(Ler(pasta / "temp" / "a.txt"), kIdAnyDesk);
    EXPECT_NE(Ler(pasta / "loganydesk.txt").find(kIdAnyDesk), std::string::npos);

    nX::Fechar(janela);
    ASSERT_EQ(primeiro.EsperarFim(), 0);
    EXPECT_FALSE(fs::exists(capturas)) << "the screenshots stay after the close";

    // The next launch remembers the tool: no question, it connects at once.
    TOrvane& segundo = Lancar(FExe);
    segundo.Comecar();
    const nX::TJanela janela2 = EsperarChatCarregado(segundo);
    ASSERT_NE(janela2, 0u);
    Enviar("ConnectRemoteAttendantListening|10.0.0.6:5900|real");
    EXPECT_TRUE(EsperarAte([&] {
        return Ler(FChamadasVnc) == "-iconnect 10.0.0.5::5500\n-iconnect 10.0.0.6::5900\n";
    })) << Ler(FChamadasVnc);
    nX::Fechar(janela2);
    ASSERT_EQ(segundo.EsperarFim(), 0);

    // The engine's profile is where the rest is; its own files are still read from the
    // installation.
    EXPECT_TRUE(fs::is_directory(pasta / "engine_chrome"));
    if (SomenteLeitura()) {
        std::set<std::string> depois = Conteudo(programa);
        depois.erase("orvane.log " + std::to_string(fs::file_size(programa / "orvane.log")));
        EXPECT_EQ(depois, antes) << "something was written beside the program";
        EXPECT_EQ(Modo(usuario), fs::perms::owner_all);
    } else {
        // Qt WebEngine itself keeps a profile's preferences under the user's data folder
        // (QtWebEngine/), wherever the profile's storage is: nothing else of the client's.
        for (const char* nome :
             {"temp", "engine_chrome", "pathvnc.txt", "logvnc.txt", "loganydesk.txt"}) {
            EXPECT_FALSE(fs::exists(usuario / nome)) << nome;
        }
    }
}

using PastaDeCapturas = TE2eTeste;

// A link in the screenshots folder's place (another user of a shared program folder can put
// one there) is not used: the screenshot is refused with the reason, nothing reaches the
// folder it leads to, and the close removes only the link.
TEST_F(PastaDeCapturas, LinkNoLugarDaPastaDeCapturasNuncaEhEscrito) {
    TPastaTemp outra;
    AbrirChat([&](const fs::path& programa) {
        fs::create_directories(programa / "temp");
        fs::create_directory_symlink(outra.Caminho(), programa / "temp" / "orvane_screenshots");
    });
    const fs::path link = Cliente().PastaPrograma() / "temp" / "orvane_screenshots";
    Enviar("PrintScreenClient");
    const auto caixa = nX::EsperarOutraJanela(FPid, FJanela);
    ASSERT_TRUE(caixa) << "no box";
    const std::string texto = nX::TextoDaCaixa(caixa->id);
    EXPECT_NE(texto.find(link.string()), std::string::npos) << texto;
    ASSERT_TRUE(nX::Responder(caixa->id, "Return"));
    EXPECT_TRUE(FDemo->Uploads().empty());
    EXPECT_TRUE(FDemo->ChamadasDe("notifySendPrintScreen").empty());
    EXPECT_TRUE(fs::is_empty(outra.Caminho()));

    nX::Fechar(FJanela);
    ASSERT_EQ(Cliente().EsperarFim(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::is_directory(outra.Caminho()));
}

// A link in the middle of the path: the program folder's "temp" leads to another folder that
// already holds an "orvane_screenshots" with a file of its own. The screenshot is refused with
// the reason, nothing is written there, its rights stay, and the close removes nothing of it.
TEST_F(PastaDeCapturas, LinkNoMeioDoCaminhoNaoLevaANadaAlemDele) {
    TPastaTemp outra;
    const fs::path alheia = outra.Caminho() / "orvane_screenshots";
    fs::create_directories(alheia);
    const fs::perms aberta = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(alheia, aberta);
    std::ofstream(alheia / "precious.txt") << "precioso";
    AbrirChat([&](const fs::path& programa) {
        fs::remove_all(programa / "temp");
        fs::create_directory_symlink(outra.Caminho(), programa / "temp");
    });
    Enviar("PrintScreenClient");
    const auto caixa = nX::EsperarOutraJanela(FPid, FJanela);
    ASSERT_TRUE(caixa) << "no box";
    const std::string texto = nX::TextoDaCaixa(caixa->id);
    EXPECT_NE(texto.find("orvane_screenshots"), std::string::npos) << texto;
    ASSERT_TRUE(nX::Responder(caixa->id, "Return"));
    EXPECT_TRUE(FDemo->Uploads().empty());
    EXPECT_TRUE(FDemo->ChamadasDe("notifySendPrintScreen").empty());

    nX::Fechar(FJanela);
    ASSERT_EQ(Cliente().EsperarFim(), 0);
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(alheia)) {
        nomes.push_back(e.path().filename().string());
    }
    EXPECT_EQ(nomes, std::vector<std::string>{"precious.txt"});
    EXPECT_EQ(fs::status(alheia).permissions() & fs::perms::mask, aberta);
}

INSTANTIATE_TEST_SUITE_P(, PastaDoPrograma, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ReadOnly" : "Writable";
                         });

} // namespace
} // namespace nE2e
