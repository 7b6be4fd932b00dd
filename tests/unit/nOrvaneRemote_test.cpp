// Remote assistance: tool location, the parameter reader, the connectors' command lines and
// logs, and the checks of the page command. The tools are small shell scripts under the
// names the connectors run; the user at the dialogs is a scripted answer.
#include "platform/nPlatform_U.h"
#include "remote/nOrvaneAnyDesk_U.h"
#include "remote/nOrvaneRemoteUtils_U.h"
#include "remote/nOrvaneVNC_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nTesteArquivos_U.h"
#include "support/nUserInterface_U.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string Sep() {
    return std::string(1, nPlatform::PathSeparator());
}

using nTeste::Escrever;
using nTeste::Ler;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TPastaTemp {
public:
    // A subfolder (created), ending with the native separator.
    std::string Pasta(const std::string& nome) const {
        // An existing folder is no error, so a test may ask for the same name again, as the cache
        // loop below does.
        fs::create_directories(FCaminho / nome);
        // The ending separator matters: callers append a file name directly, and the lookup
        // returns folders in this form.
        return (FCaminho / nome).string() + Sep();
    }

private:
    nTeste::TPastaTemporaria FPasta{"orvane_remote_"};
    // Resolved through symbolic links, so that the folder a fake tool reports with pwd is the same
    // text as the path compared with it. It is built from FPasta, which must therefore stay
    // declared first.
    fs::path FCaminho = fs::canonical(FPasta.path());
};

// The user at the warning box and the open-file dialog.
class TUsuarioRoteirizado final : public nUserInterface::TnUserInterface {
public:
    // Constructing the object puts it in place as the program's user interface and destroying it
    // sets none, so only one should be alive at a time.
    TUsuarioRoteirizado() { nUserInterface::SetUserInterface(this); }
    ~TUsuarioRoteirizado() override { nUserInterface::SetUserInterface(nullptr); }

    void ShowMessage(const std::string& texto) override { Mensagens.push_back(texto); }
    void MensagemAvisoOk(const std::string& texto) override { Avisos.push_back(texto); }
    std::string AbrirArquivo(const std::string& titulo, const std::string& filtro,
                             const std::string& extensaoPadrao) override {
        Dialogos.push_back(titulo + "|" + filtro + "|" + extensaoPadrao);
        return Resposta;
    }

    std::string Resposta;
    std::vector<std::string> Mensagens;
    std::vector<std::string> Avisos;
    std::vector<std::string> Dialogos;
};

// The connectors keep their caches and logs beside the running program, here the test
// executable: whatever was there is put back afterwards.
class TArquivosPrograma {
public:
    // Clears the slate before a test. A cache or log name that the tested connectors use has to be
    // in this list, or a leftover from an earlier run could change the result.
    TArquivosPrograma() {
        for (const char* nome : {"pathvnc.txt", "pathtightvnc.txt", "pathanydesk.txt", "logvnc.txt",
                                 "loganydesk.txt"}) {
            const std::string caminho = nPlatform::PegarPastaPrograma() + nome;
            if (fs::is_regular_file(caminho)) {
                FGuardados[caminho] = Ler(caminho);
            }
            std::error_code ec;
            // remove_all also clears a folder, which one test puts in the log's place, and with
            // the error code a path that cannot be removed does not throw.
            fs::remove_all(caminho, ec);
            FCaminhos.push_back(caminho);
        }
    }
    ~TArquivosPrograma() {
        for (const std::string& caminho : FCaminhos) {
            std::error_code ec;
            // What the test left goes first, file or folder, because a saved file cannot be
            // written where a folder stands. A path without a saved copy stays absent.
            fs::remove_all(caminho, ec);
            if (auto it = FGuardados.find(caminho); it != FGuardados.end()) {
                Escrever(caminho, it->second);
            }
        }
    }
    static std::string Caminho(const std::string& nome) {
        return nPlatform::PegarPastaPrograma() + nome;
    }

private:
    std::vector<std::string> FCaminhos;
    std::map<std::string, std::string> FGuardados;
};

TEST(GetValorParametro, ChavesAparadasESemCaixaValoresComoEscritos) {
    struct Case {
        std::string chave, dic, esperado;
    };
    const Case casos[] = {
        {"ip", "ip=10.0.0.5:5500", "10.0.0.5:5500"},
        {"ip", " IP = 10.0.0.5", " 10.0.0.5"},
        {" Ip\t", "porta=1;iP=host", "host"},
        {"ip", "ip=a=b", ""},
        {"ip", "ip=a=b;ip=c", "c"},
        {"ip", "ip=first;ip=second", "first"},
        {"ip", "ipx=1;xip=2", ""},
        {"ip", "", ""},
        {"ip", "ip=", ""},
        {"ip", ";;ip=z;", "z"},
        {"ip", "ip", ""},
        // Only ASCII letters change case: "Í" is not "í".
        {"\xC3\x8D", "\xC3\xAD=1", ""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.chave + " in " + c.dic);
        EXPECT_EQ(TnOrvaneUtils::GetValorParametro(c.chave, c.dic), c.esperado);
    }
}

TEST(NotificacaoPagina, TextoViraStringJavaScriptEDoisScriptsEmOrdem) {
    EXPECT_EQ(nRemoto::MontarScriptsNotificacao("a\"b\nc"),
              (std::vector<std::string>{
                  "notifyEvent(\"Solicitação de conexão remota enviada ao atendente\", false);",
                  "sendInteractionToAttendant(\"a\\\"b\\nc\")"}));
    EXPECT_EQ(nRemoto::MontarScriptsNotificacao("Cliente tentando conectar via VNC..."),
              (std::vector<std::string>{
                  "notifyEvent(\"Solicitação de conexão remota enviada ao atendente\", false);",
                  "sendInteractionToAttendant(\"Cliente tentando conectar via VNC...\")"}));
}

TEST(CriarObjVNC, SoNomesExatosDeFerramenta) {
    struct Case {
        std::string tipo;
        bool existe;
        std::string nome, exe, cache;
        std::vector<std::string> candidatos;
    };
    const Case casos[] = {
        {"real",
         true,
         "Real VNC",
         "vncserver.exe",
         "pathvnc.txt",
         {"c:\\Program Files\\RealVNC\\VNC Server\\",
          "c:\\Program Files (x86)\\RealVNC\\VNC Server\\",
          "c:\\Arquivos de Programas\\RealVNC\\VNC Server\\",
          "c:\\Arquivos de Programas (x86)\\RealVNC\\VNC Server\\", "d:\\RealVNC\\VNC Server\\",
          "d:\\Program Files\\RealVNC\\VNC Server\\"}},
        {"tight",
         true,
         "Tight VNC",
         "tvnserver.exe",
         "pathtightvnc.txt",
         {"c:\\Program Files\\TightVNC\\", "c:\\Program Files (x86)\\TightVNC\\", "d:\\TightVNC\\",
          "d:\\Arquivos de Programas\\TightVNC\\"}},
        {"anydesk",
         true,
         "AnyDesk",
         "AnyDesk.exe",
         "pathanydesk.txt",
         {"c:\\Program Files (x86)\\AnyDesk\\", "c:\\Program Files\\AnyDesk\\", "d:\\AnyDesk\\",
          "c:\\Arquivos de Programas\\AnyDesk\\", "c:\\Arquivos de Programas (x86)\\AnyDesk\\",
          // beside the program, found without asking
          nPlatform::PegarPastaPrograma()}},
        {"REAL", false, "", "", "", {}},
        {"Real", false, "", "", "", {}},
        {"AnyDesk", false, "", "", "", {}},
        {" real", false, "", "", "", {}},
        {"vnc", false, "", "", "", {}},
        {"", false, "", "", "", {}},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.tipo);
        auto conexao = nRemoto::CriarObjVNC(c.tipo);
        ASSERT_EQ(conexao != nullptr, c.existe);
        if (conexao) {
            EXPECT_EQ(conexao->GetNome(), c.nome);
            EXPECT_EQ(conexao->GetExeObrigatorio(), c.exe);
            EXPECT_EQ(conexao->GetNomeArqCache(), c.cache);
            EXPECT_EQ(conexao->GetPathsPossiveis(), c.candidatos);
            EXPECT_FALSE(conexao->DoNotificacao());
        }
    }
}

TEST(PegarPathPasta, CandidatosDepoisCacheDepoisUsuario) {
    TPastaTemp tmp;
    const std::string exe = "vncserver.exe";
    const std::string vazia = tmp.Pasta("vazia");       // exists, no executable
    const std::string fixa = tmp.Pasta("fixa");         // a candidate holding it
    const std::string cacheada = tmp.Pasta("cacheada"); // only the cache names it
    const std::string escolhida = tmp.Pasta("escolhida");
    const std::string acima = tmp.Pasta("acima");
    // This subfolder holds no executable, so a cache that names it without the ending separator
    // can only succeed through the folder above.
    tmp.Pasta("acima" + Sep() + "vnc");
    // Empty files are enough, because the lookup only has to find the name and nothing is run in
    // this test.
    for (const std::string& p : {fixa, cacheada, escolhida, acima}) {
        Escrever(p + exe, "");
    }
    Escrever(escolhida + "leiame.txt", "");
    // An executable under another name: a pick from this folder has to be refused, as
    // vncserver.exe is not beside it.
    Escrever(vazia + "outro.exe", "");
    const std::string faltando = vazia + "nao_existe" + Sep();
    const std::string aviso =
        "Será necessário informar a localização do aplicativo \"Real VNC\" em seu computador.";
    const std::string dialogo = "Selecione o executável do software \"Real VNC\"|.exe|exe";

    struct Case {
        const char* nome;
        std::vector<std::string> candidatos;
        std::optional<std::string> cache; // content of the cache file, none: no file
        std::string resposta;             // the user's pick, empty: cancelled
        std::string esperado;
        bool pergunta;
        // The exact content afterwards; nullopt means that there must still be no file.
        std::optional<std::string> cacheDepois;
    };
    // A candidate beats the cache, and the cache beats asking. Both a cached line and the user's
    // pick are cut after the last separator, so "acima/vnc" names "acima" and any file of the
    // right folder will do. The cache is written only after a valid pick, as the folder plus
    // "\r\n"; a cache that was merely read, or a failed pick, leaves its bytes as they were.
    const std::vector<Case> casos = {
        {"first candidate holding the executable",
         {faltando, vazia, fixa},
         std::nullopt,
         "",
         fixa,
         false,
         std::nullopt},
        {"fixed candidate wins over the cache",
         {fixa},
         cacheada + "\r\n",
         "",
         fixa,
         false,
         cacheada + "\r\n"},
        {"cached folder tried after the candidates",
         {vazia},
         cacheada + "\r\n",
         "",
         cacheada,
         false,
         cacheada + "\r\n"},
        {"cache without line break", {}, cacheada, "", cacheada, false, cacheada},
        {"cache without trailing separator names the folder above",
         {},
         acima + "vnc\r\n",
         "",
         acima,
         false,
         acima + "vnc\r\n"},
        {"empty cache is never taken", {}, "", "", "", true, ""},
        {"cached folder without executable, user cancels",
         {vazia},
         vazia + "\r\n",
         "",
         "",
         true,
         vazia + "\r\n"},
        {"user picks any file of a valid folder",
         {vazia},
         std::nullopt,
         escolhida + "leiame.txt",
         escolhida,
         true,
         escolhida + "\r\n"},
        {"user's valid folder replaces a stale cache",
         {},
         vazia + "\r\n",
         escolhida + exe,
         escolhida,
         true,
         escolhida + "\r\n"},
        {"user picks a folder without the executable",
         {},
         vazia,
         vazia + "outro.exe",
         "",
         true,
         vazia},
        {"user picks nothing, no cache written",
         {},
         std::nullopt,
         vazia + "outro.exe",
         "",
         true,
         std::nullopt},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string cache = tmp.Pasta("caches") + "pathvnc.txt";
        // The previous case may have left a cache here, and this case has to start with exactly
        // the one it names or with none.
        fs::remove(cache);
        if (c.cache) {
            Escrever(cache, *c.cache);
        }
        TUsuarioRoteirizado usuario;
        usuario.Resposta = c.resposta;
        EXPECT_EQ(TnOrvaneUtils::PegarPathPasta(c.candidatos, cache, "Real VNC", exe), c.esperado);
        if (c.pergunta) {
            EXPECT_EQ(usuario.Avisos, std::vector<std::string>{aviso});
            EXPECT_EQ(usuario.Dialogos, std::vector<std::string>{dialogo});
        } else {
            EXPECT_TRUE(usuario.Avisos.empty());
            EXPECT_TRUE(usuario.Dialogos.empty());
        }
        EXPECT_TRUE(usuario.Mensagens.empty());
        // Existence is checked apart from content, so a refused pick that created an empty cache
        // would be caught.
        EXPECT_EQ(fs::exists(cache), c.cacheDepois.has_value());
        if (c.cacheDepois) {
            EXPECT_EQ(Ler(cache), *c.cacheDepois);
        }
    }
}

TEST(PegarPathPasta, FalhaAoGravarOCacheChegaAoChamador) {
    TPastaTemp tmp;
    const std::string escolhida = tmp.Pasta("escolhida");
    Escrever(escolhida + "tvnserver.exe", "");
    // A folder where the cache file should be: it is not read, and it cannot be written.
    const std::string cache = tmp.Pasta("pathtightvnc.txt");
    TUsuarioRoteirizado usuario;
    usuario.Resposta = escolhida + "tvnserver.exe";
    // The last character is the separator Pasta adds; without it the path names the folder the way
    // a file would be named. The pick itself is valid, so the exception comes from the attempt to
    // remember it.
    EXPECT_ANY_THROW(TnOrvaneUtils::PegarPathPasta({}, cache.substr(0, cache.size() - 1),
                                                   "Tight VNC", "tvnserver.exe"));
}

TEST(ValidarEnderecoAtendente, SoCaracteresDeHostEPorta) {
    struct Case {
        std::string endereco;
        bool valido;
    };
    const Case casos[] = {
        {"10.0.0.5:5500", true},
        {"atendente-01.example.com", true},
        {"a:1:2", true},
        {"", false},
        {"10.0.0.5 5500", false},
        {"a&b", false},
        {"a;b", false},
        {"a=b", false},
        {"a\"b", false},
        {"a|b", false},
        {"a$(b)", false},
        {"a`b`", false},
        {"a>b", false},
        {"a_b", false},
        {"ação", false},
        {"a\nb", false},
        {"[::1]", false},
        {"-help", false},
        {"-", false},
        {"--connect", false},
        {"a-", true},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.endereco);
        EXPECT_EQ(nRemoto::ValidarEnderecoAtendente(c.endereco), c.valido);
    }
}

#ifndef _WIN32

// A folder holding fake servers that record the folder they ran in and their arguments.
class TFerramentas {
public:
    explicit TFerramentas(const TPastaTemp& tmp, const std::string& nome = "tools")
        : FPasta(tmp.Pasta(nome)) {}

    const std::string& Pasta() const { return FPasta; }

    // saida is extra shell text that runs after the call has been recorded, for a tool that must
    // also print something.
    void Criar(const std::string& exe, const std::string& saida = "") const {
        const std::string caminho = FPasta + exe;
        // The script appends one line: its working folder with "/" added, its own name without the
        // path, and its arguments joined by spaces. Appending keeps the order of several runs,
        // also across tools that share the folder.
        Escrever(caminho, "#!/bin/sh\n"
                          "printf '%s|%s|%s\\n' \"$(pwd)/\" \"$(basename \"$0\")\" \"$*\" >> '" +
                              FPasta + "chamadas.txt'\n" + saida);
        // A written file has no execute permission by itself, and without it the script could not
        // be started by name.
        chmod(caminho.c_str(), 0755);
    }

    // One line per run: folder|executable|arguments.
    std::vector<std::string> Chamadas() const {
        std::vector<std::string> linhas;
        // After no run the file does not exist; the tests rely on that reading as an empty list.
        std::istringstream s(Ler(FPasta + "chamadas.txt"));
        for (std::string l; std::getline(s, l);) {
            linhas.push_back(l);
        }
        return linhas;
    }

    std::string Chamada(const std::string& exe, const std::string& args) const {
        return FPasta + "|" + exe + "|" + args;
    }

private:
    std::string FPasta;
};

class Conectores : public ::testing::Test {
protected:
    void UsarCache(const std::string& arquivoCache, const std::string& pasta) {
        // A cache in the connectors' own format, folder plus "\r\n", so that they find the fake
        // tool without asking.
        Escrever(TArquivosPrograma::Caminho(arquivoCache), pasta + "\r\n");
    }

    // Order matters: the program folder is cleared before the other members are built and restored
    // after they are gone, and ferramentas needs tmp to exist.
    TArquivosPrograma programa;
    TPastaTemp tmp;
    TFerramentas ferramentas{tmp};
    TUsuarioRoteirizado usuario;
};

// The servers' output is captured in pieces of at most 255 bytes, each cut at its first zero
// byte: a zero loses the rest of its own piece only, and nothing of the pieces after it.
TEST(GetDosOutput, ByteZeroEncerraSoOProprioPedaco) {
    TPastaTemp tmp;
    // One write of 603 bytes: the first piece is "ab", a zero and 252 x, then 348 x follow.
    const std::string saida = TnOrvaneUtils::GetDosOutput(
        "printf 'ab\\000%s' \"$(head -c 600 /dev/zero | tr '\\0' x)\"", tmp.Pasta("w"));
    // After the first 255 bytes 348 remain and arrive as pieces of 255 and 93, so this length
    // shows that neither of them was lost to the zero in the first.
    EXPECT_EQ(saida, "ab" + std::string(348, 'x'));
}

TEST_F(Conectores, ConectarRealVncDobraOPrimeiroDoisPontosRegistraEAvisaSoComNomeDaFerramenta) {
    ferramentas.Criar("vncserver.exe", "printf 'conectando %s\\n' \"$2\"\nprintf 'aviso\\n' >&2\n");
    UsarCache("pathvnc.txt", ferramentas.Pasta());

    struct Case {
        std::vector<std::string> campos;
        std::string args;
        bool notifica;
    };
    const Case casos[] = {
        {{"ConnectRemoteAttendantListening", "10.0.0.5:5500", "real"},
         "-iconnect 10.0.0.5::5500",
         true},
        {{"ConnectRemoteAttendantListening", "10.0.0.5:5500"}, "-iconnect 10.0.0.5::5500", false},
        {{"ConnectRemoteAttendantListening", "atendente", "real", "extra"},
         "-iconnect atendente",
         true},
        {{"ConnectRemoteAttendantListening", "a:1:2", "real"}, "-iconnect a::1:2", true},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.args);
        fs::remove(ferramentas.Pasta() + "chamadas.txt");
        std::vector<std::string> notificacoes;
        std::vector<std::string> chamadasNaNotificacao;
        nRemoto::ConectarAtendente(c.campos, [&](const std::string& texto) {
            notificacoes.push_back(texto);
            chamadasNaNotificacao = ferramentas.Chamadas();
        });
        const std::string chamada = ferramentas.Chamada("vncserver.exe", c.args);
        EXPECT_EQ(ferramentas.Chamadas(), std::vector<std::string>{chamada});
        const std::string servidor = c.args.substr(c.args.find(' ') + 1);
        EXPECT_EQ(Ler(TArquivosPrograma::Caminho("logvnc.txt")),
                  "\r\nvncserver.exe " + c.args + "\r\nconectando " + servidor + "\r\naviso\r\n");
        if (c.notifica) {
            EXPECT_EQ(notificacoes,
                      std::vector<std::string>{"Cliente tentando conectar via VNC..."});
            // Sent once the server command has ended.
            EXPECT_EQ(chamadasNaNotificacao, std::vector<std::string>{chamada});
        } else {
            EXPECT_TRUE(notificacoes.empty());
        }
    }
    EXPECT_TRUE(usuario.Avisos.empty());
}

TEST_F(Conectores, TightVncRodaSeusTresComandosEmOrdemSemAvisar) {
    ferramentas.Criar("tvnserver.exe");
    UsarCache("pathtightvnc.txt", ferramentas.Pasta());
    bool notificado = false;
    nRemoto::ConectarAtendente({"ConnectRemoteAttendantListening", "10.0.0.5:5500", "tight"},
                               [&](const std::string&) { notificado = true; });
    EXPECT_EQ(ferramentas.Chamadas(),
              (std::vector<std::string>{
                  ferramentas.Chamada("tvnserver.exe", "-reinstall -silent"),
                  ferramentas.Chamada("tvnserver.exe", "-start -silent"),
                  ferramentas.Chamada("tvnserver.exe", "-controlservice -connect 10.0.0.5:5500")}));
    EXPECT_FALSE(notificado);
    EXPECT_FALSE(fs::exists(TArquivosPrograma::Caminho("logvnc.txt")));

    // Placeholders are filled by exact key; a missing key leaves its placeholder.
    struct Case {
        std::string parametros, terceiro;
    };
    const Case casos[] = {
        {"porta=1", "-controlservice -connect {ip}"},
        {"IP=10.0.0.7", "-controlservice -connect {ip}"},
        {"x=1;ip=host;ip=outro", "-controlservice -connect host"},
        {"ip=a=b", "-controlservice -connect {ip}"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.parametros);
        fs::remove(ferramentas.Pasta() + "chamadas.txt");
        TnOrvaneVNCTightVNC().Conectar(c.parametros);
        const auto chamadas = ferramentas.Chamadas();
        ASSERT_EQ(chamadas.size(), 3u);
        EXPECT_EQ(chamadas[2], ferramentas.Chamada("tvnserver.exe", c.terceiro));
    }
}

TEST_F(Conectores, DesconectarRodaSeuUnicoComandoEAnyDeskNenhum) {
    ferramentas.Criar("vncserver.exe");
    ferramentas.Criar("tvnserver.exe");
    ferramentas.Criar("AnyDesk.exe");
    UsarCache("pathvnc.txt", ferramentas.Pasta());
    UsarCache("pathtightvnc.txt", ferramentas.Pasta());
    UsarCache("pathanydesk.txt", ferramentas.Pasta());

    nRemoto::DesconectarAtendente();
    TnOrvaneVNCTightVNC().Desconectar("");
    TnOrvaneAnyDesk().Desconectar("ip=10.0.0.5");
    EXPECT_EQ(ferramentas.Chamadas(),
              (std::vector<std::string>{
                  ferramentas.Chamada("vncserver.exe", "-disconnect"),
                  ferramentas.Chamada("tvnserver.exe", "-controlservice -disconnectall -silent")}));
    EXPECT_FALSE(fs::exists(TArquivosPrograma::Caminho("logvnc.txt")));
    EXPECT_FALSE(fs::exists(TArquivosPrograma::Caminho("loganydesk.txt")));
    EXPECT_TRUE(usuario.Avisos.empty());
}

TEST_F(Conectores, ComandosQueNaoRodamNada) {
    ferramentas.Criar("vncserver.exe");
    ferramentas.Criar("tvnserver.exe");
    UsarCache("pathvnc.txt", ferramentas.Pasta());
    UsarCache("pathtightvnc.txt", ferramentas.Pasta());
    const std::string nome = "ConnectRemoteAttendantListening";
    const std::vector<std::vector<std::string>> casos = {
        {nome},
        {nome, ""},
        {nome, "10.0.0.5 5500"},
        {nome, "10.0.0.5&calc"},
        {nome, "10.0.0.5;x"},
        {nome, "ip=10.0.0.5"},
        {nome, "10.0.0.5\""},
        {nome, "10.0.0.5 5500", "tight"},
        {nome, "10.0.0.5", "REAL"},
        {nome, "10.0.0.5", "vnc"},
        {nome, "10.0.0.5", ""},
        // An option in the address's place: "-controlservice -connect -help" must never run.
        {nome, "-help", "tight"},
        {nome, "-disconnect", "real"},
        {nome, "-help"},
    };
    for (const auto& campos : casos) {
        SCOPED_TRACE(campos.size() > 1 ? campos[1] + "|" + (campos.size() > 2 ? campos[2] : "")
                                       : "(no address)");
        bool notificado = false;
        nRemoto::ConectarAtendente(campos, [&](const std::string&) { notificado = true; });
        EXPECT_FALSE(notificado);
    }
    EXPECT_TRUE(ferramentas.Chamadas().empty());
    EXPECT_FALSE(fs::exists(TArquivosPrograma::Caminho("logvnc.txt")));
    EXPECT_TRUE(usuario.Avisos.empty());
    EXPECT_TRUE(usuario.Dialogos.empty());
}

TEST_F(Conectores, FerramentaNaoEncontradaNaoRodaNadaEMantemOLog) {
    Escrever(TArquivosPrograma::Caminho("logvnc.txt"), "anterior\r\n");
    bool notificado = false;
    nRemoto::ConectarAtendente({"ConnectRemoteAttendantListening", "10.0.0.5:5500", "real"},
                               [&](const std::string&) { notificado = true; });
    nRemoto::DesconectarAtendente();
    EXPECT_FALSE(notificado);
    EXPECT_EQ(Ler(TArquivosPrograma::Caminho("logvnc.txt")), "anterior\r\n");
    EXPECT_FALSE(fs::exists(TArquivosPrograma::Caminho("pathvnc.txt")));
    // Both operations asked, each once.
    EXPECT_EQ(usuario.Avisos.size(), 2u);
    EXPECT_EQ(usuario.Dialogos.size(), 2u);
}

TEST_F(Conectores, PastasDoWindowsNuncaSaoProcuradasAbaixoDaPastaAtual) {
    // Each tool's fixed folders made below the current folder, literally as written
    // ("c:\\Program Files\\TightVNC\\" is one name here), each with a working executable.
    const std::string marca = tmp.Pasta("marcas") + "executou";
    const fs::path antes = fs::current_path();
    fs::current_path(tmp.Pasta("atual"));
    struct Case {
        std::vector<std::string> candidatos;
        std::string exe, tipo;
    };
    const Case casos[] = {
        {TnOrvaneVNCRealVNC().GetPathsPossiveis(), "vncserver.exe", "real"},
        {TnOrvaneVNCTightVNC().GetPathsPossiveis(), "tvnserver.exe", "tight"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.tipo);
        for (const std::string& pasta : c.candidatos) {
            fs::create_directory(pasta);
            Escrever(pasta + c.exe, "#!/bin/sh\necho \"$0\" >> '" + marca + "'\n");
            chmod((pasta + c.exe).c_str(), 0755);
        }
        usuario.Avisos.clear();
        nRemoto::ConectarAtendente({"ConnectRemoteAttendantListening", "10.0.0.5", c.tipo}, {});
        EXPECT_FALSE(fs::exists(marca)) << Ler(marca);
        EXPECT_EQ(usuario.Avisos.size(), 1u) << "the user was not asked for the tool";
    }
    fs::current_path(antes);
}

TEST_F(Conectores, PastaEscolhidaPeloUsuarioEhUsadaELembrada) {
    ferramentas.Criar("vncserver.exe");
    usuario.Resposta = ferramentas.Pasta() + "vncserver.exe";
    nRemoto::ConectarAtendente({"ConnectRemoteAttendantListening", "10.0.0.5"}, {});
    usuario.Resposta.clear();
    nRemoto::DesconectarAtendente();
    EXPECT_EQ(ferramentas.Chamadas(),
              (std::vector<std::string>{ferramentas.Chamada("vncserver.exe", "-iconnect 10.0.0.5"),
                                        ferramentas.Chamada("vncserver.exe", "-disconnect")}));
    EXPECT_EQ(Ler(TArquivosPrograma::Caminho("pathvnc.txt")), ferramentas.Pasta() + "\r\n");
    EXPECT_EQ(usuario.Dialogos.size(), 1u);
}

TEST_F(Conectores, FalhaAoGravarLogDoRealVncEhMostradaEAConexaoTerminaNormalmente) {
    ferramentas.Criar("vncserver.exe");
    UsarCache("pathvnc.txt", ferramentas.Pasta());
    fs::create_directory(TArquivosPrograma::Caminho("logvnc.txt"));
    std::vector<std::string> notificacoes;
    EXPECT_NO_THROW(
        nRemoto::ConectarAtendente({"ConnectRemoteAttendantListening", "10.0.0.5", "real"},
                                   [&](const std::string& t) { notificacoes.push_back(t); }));
    EXPECT_EQ(ferramentas.Chamadas().size(), 1u);
    EXPECT_EQ(notificacoes.size(), 1u);
    ASSERT_EQ(usuario.Mensagens.size(), 1u);
    EXPECT_FALSE(usuario.Mensagens[0].empty());
}

TEST_F(Conectores, AnyDeskSemJanelaFalhaENaoEscreveLog) {
    // Started, but never shows a window titled "AnyDesk".
    ferramentas.Criar("AnyDesk.exe");
    UsarCache("pathanydesk.txt", ferramentas.Pasta());
    Escrever(TArquivosPrograma::Caminho("loganydesk.txt"), "anterior\r\n");
    bool notificado = false;
    try {
        nRemoto::ConectarAtendente({"ConnectRemoteAttendantListening", "10.0.0.5", "anydesk"},
                                   [&](const std::string&) { notificado = true; });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Não foi possível iniciar o Any Desk.");
    }
    EXPECT_FALSE(notificado);
    EXPECT_EQ(Ler(TArquivosPrograma::Caminho("loganydesk.txt")), "anterior\r\n");
    // It was started (without arguments), and never asked for its address.
    const auto chamadas = ferramentas.Chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_NE(chamadas[0].find("|AnyDesk.exe|"), std::string::npos);
    EXPECT_EQ(chamadas[0].back(), '|');
}

#endif

} // namespace
