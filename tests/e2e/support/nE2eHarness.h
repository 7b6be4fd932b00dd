// End-to-end harness: the real client binary against the demo support service on a virtual X
// display (scripts/with-display: Xvfb 1920x1080 with openbox, DISPLAY set).
//
// TDemo starts the demo service on a random port and reads back what the page received;
// TOrvane launches the client with a private program folder and a recording default browser;
// the X helpers find, measure, close and answer windows the way a user would.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nE2e {

using nlohmann::json;
using namespace std::chrono_literals;

// Generous: Chromium's first start under Xvfb takes seconds.
inline constexpr std::chrono::milliseconds kEspera = 30s;

// Polls `condicao` every `passo` until it holds or `limite` has passed; true when it held.
bool EsperarAte(const std::function<bool()>& condicao, std::chrono::milliseconds limite = kEspera,
                std::chrono::milliseconds passo = 100ms);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TPastaTemp {
public:
    TPastaTemp();
    ~TPastaTemp();
    TPastaTemp(const TPastaTemp&) = delete;
    TPastaTemp& operator=(const TPastaTemp&) = delete;
    const std::filesystem::path& Caminho() const { return FCaminho; }

private:
    std::filesystem::path FCaminho;
};

// A child process in its own process group, so that ending it also ends what it started.
// stdout and stderr go to a log file; with `lerSaida` stdout comes through a pipe instead.
class TProcesso {
public:
    struct TOpcoes {
        std::vector<std::string> argumentos;         // [0] is the program
        std::map<std::string, std::string> ambiente; // set (over the inherited environment)
        std::vector<std::string> remover;            // unset
        std::filesystem::path pastaTrabalho;         // empty: inherited
        std::filesystem::path log;                   // where stdout/stderr go
        bool lerSaida = false;
    };
    explicit TProcesso(TOpcoes opcoes);
    ~TProcesso();
    TProcesso(const TProcesso&) = delete;
    TProcesso& operator=(const TProcesso&) = delete;

    pid_t Pid() const { return FPid; }
    bool Vivo();
    // The exit code (128 + signal number when killed), or nullopt when still running after
    // `limite`.
    std::optional<int> EsperarFim(std::chrono::milliseconds limite = kEspera);
    // One line of stdout (lerSaida only), or nullopt on end or timeout.
    std::optional<std::string> LerLinha(std::chrono::milliseconds limite = kEspera);
    // SIGTERM to the group, then SIGKILL if it lingers.
    void Terminar();
    std::string Log() const;

private:
    TOpcoes FOpcoes;
    pid_t FPid = -1;
    int FSaida = -1;
    std::string FPendente;
    std::optional<int> FCodigo;
};

// A loopback HTTP server of a test's own, on a port it picks: routes are set before Iniciar();
// it stops at Parar() or when destroyed. Declare it after whatever its handlers use, or stop
// it first in the owner's destructor.
class TServidorLocal : public httplib::Server {
public:
    TServidorLocal() = default;
    ~TServidorLocal() override;
    TServidorLocal(const TServidorLocal&) = delete;
    TServidorLocal& operator=(const TServidorLocal&) = delete;
    // Binds 127.0.0.1 and serves on a thread of its own; returns once it answers.
    void Iniciar();
    void Parar();
    int Porta() const { return FPorta; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPorta); }

private:
    int FPorta = 0;
    std::thread FThread;
};

// A peer in front of another answers with what that one answered (status, body and its type),
// or 502 when it gave no answer.
void Repassar(const httplib::Result& resposta, httplib::Response& res);

// The demo support service.
class TDemo {
public:
    // `extra`: more command-line options of the demo service (e.g. {"--frame-url", url}).
    explicit TDemo(const std::vector<std::string>& extra = {});
    ~TDemo();
    const std::string& Url() const { return FUrl; }                       // http://127.0.0.1:P
    const std::string& UrlEstrangeira() const { return FUrlEstrangeira; } // another origin
    // The origins of frames that are not the chat's: another host, and the chat's own port
    // under another name (localhost).
    std::vector<std::string> OrigensDeFora() const;
    const std::filesystem::path& PastaUploads() const { return FPastaUploads.Caminho(); }

    json Chamadas();    // page calls in order: {fn, args, t, page, seq, origin}
    json Requisicoes(); // every request the client made
    json Uploads();
    void Reset();
    // Queues a page command text that the chat page sends through external.Notificar.
    void Enfileirar(const std::string& comando);
    // Queues a page action: {"kind":"probe","name":...}, {"kind":"navigate","url":...},
    // {"kind":"frame","url":...}.
    void Acao(const json& acao);
    // Puts a frame of `url` into the chat page and waits for the "__frame_done" record of
    // `feito` (the frame's own address when empty: the page the frame holds, if any, reports).
    std::optional<json> CarregarQuadro(const std::string& url, const std::string& feito = "");
    void StatusUpload(int codigo);

    // The calls of function `fn` recorded so far.
    std::vector<json> ChamadasDe(const std::string& fn);
    // Waits for the `n`-th (1-based) call of `fn` matching `filtro`.
    std::optional<json> EsperarChamada(const std::string& fn,
                                       const std::function<bool(const json&)>& filtro = nullptr,
                                       std::chrono::milliseconds limite = kEspera, size_t n = 1);
    // Posts of one page may arrive out of order: waits until every record the page made up
    // to and including `chamada` (by its sequence number) has arrived.
    bool EsperarAnteriores(const json& chamada, std::chrono::milliseconds limite = kEspera);
    // Waits for the page command text to have been handed to external.Notificar by the page.
    std::optional<json> EsperarEnvio(const std::string& comando,
                                     std::chrono::milliseconds limite = kEspera);

private:
    json Get(const std::string& caminho);
    void Post(const std::string& caminho, const std::string& corpo, const std::string& tipo);

    TPastaTemp FPastaUploads;
    std::unique_ptr<TProcesso> FProcesso;
    std::string FUrl;
    std::string FUrlEstrangeira;
    std::unique_ptr<httplib::Client> FCliente;
};

// Copies the client's program (the executable and its engine module) into `pasta`; returns
// the executable's path there.
std::filesystem::path CopiarPrograma(const std::filesystem::path& pasta);

// The client, run from a private program folder (a copy of the binary), so that its files
// beside itself ("temp", "engine_chrome") belong to one test.
class TOrvane {
public:
    using TPreparo = std::function<void(const std::filesystem::path& pastaPrograma)>;
    // `preparar` runs on the program folder before the start (e.g. to put a file where the
    // client wants a folder).
    explicit TOrvane(std::vector<std::string> parametros, const TPreparo& preparar = nullptr);
    // With `iniciar` false only the folder is prepared, and Comecar() starts the client, so
    // that several launches can start at one moment.
    TOrvane(std::vector<std::string> parametros, const TPreparo& preparar, bool iniciar);
    ~TOrvane();
    void Comecar();
    // The start's options (program, environment...), to change before Comecar().
    TProcesso::TOpcoes& Opcoes() { return FOpcoes; }
    TProcesso& Processo() { return *FProcesso; }
    const std::filesystem::path& PastaPrograma() const { return FPasta.Caminho(); }
    // The addresses the client handed to the default browser, in order.
    std::vector<std::string> Navegador() const;
    // xdg-open runs on after the client has gone: waits until `n` addresses have arrived,
    // or `limite` has passed, and returns what there is.
    std::vector<std::string> EsperarNavegador(size_t n = 1,
                                              std::chrono::milliseconds limite = 10s) const;
    std::optional<int> EsperarFim(std::chrono::milliseconds limite = kEspera) {
        return FProcesso->EsperarFim(limite);
    }
    std::string Log() const { return FProcesso ? FProcesso->Log() : std::string(); }

private:
    TPastaTemp FPasta;
    std::filesystem::path FRegistroNavegador;
    TProcesso::TOpcoes FOpcoes;
    std::unique_ptr<TProcesso> FProcesso;
};

// The product of the standard launch parameters.
inline const char* const kProduto = "Orvane ERP 5.2";
// The standard launch parameters of a chat against `url`.
std::vector<std::string> ParametrosChat(const std::string& url,
                                        const std::string& produto = kProduto);
inline const char* const kTituloChat = "Orvane - Atendimento - ";
// The title of the chat window of `produto`.
inline std::string TituloChat(const std::string& produto = kProduto) {
    return kTituloChat + produto;
}
// The address of a loopback port that nothing listens on ("http://127.0.0.1:P").
std::string UrlFechada();

// The processes of process group `grupo` (a TProcesso's pid) whose command line holds
// `argumento` (every one when empty): e.g. the client's page renderers, "--type=renderer".
std::vector<pid_t> ProcessosDoGrupo(pid_t grupo, const std::string& argumento = "");

// --- X11: top-level windows as the window manager sees them ---
namespace nX {

using TJanela = unsigned long;

struct TGeometria {
    int x = 0, y = 0, largura = 0, altura = 0;
};

struct TInfo {
    TJanela id = 0;
    std::string titulo;
    int pid = -1;
};

std::vector<TInfo> Janelas();
// The managed window with exactly this title (of process `pid` when not -1).
std::optional<TJanela> Procurar(const std::string& titulo, int pid = -1);
std::optional<TJanela> EsperarJanela(const std::string& titulo, int pid = -1,
                                     std::chrono::milliseconds limite = kEspera);
// Waits for a window of process `pid` whose title is not `exceto` to appear (a message box).
// By title, since the toolkit replaces a window's X window when its frame buttons change.
std::optional<TInfo> EsperarOutraJanela(int pid, const std::string& exceto,
                                        std::chrono::milliseconds limite = kEspera);
// The same, leaving out one X window (which must not be replaced meanwhile).
std::optional<TInfo> EsperarOutraJanela(int pid, TJanela exceto,
                                        std::chrono::milliseconds limite = kEspera);
bool Existe(TJanela janela);
// Whether the window is mapped and all its ancestors are (it can be seen).
bool Visivel(TJanela janela);
// The visual the window was made with (0 when it is gone).
unsigned long Visual(TJanela janela);
// The colour (0xRRGGBB) of the window's content at a point of it; nullopt when not viewable.
std::optional<unsigned long> Cor(TJanela janela, int x, int y);
// The outer frame (decorations included) and the client area, in root coordinates.
TGeometria GeometriaExterna(TJanela janela);
TGeometria GeometriaCliente(TJanela janela);
// What openbox's title bar gives a window's title: `espaco`, the width its title layout leaves
// the title's text (the frame's width less the bar's padding, the icon and every button the
// layout names, by the theme's measures), and `texto`, the width of the title it shows
// (`titulo`) in its font for active windows. Both are read from openbox's own settings: the
// theme it names on the root window, its rc.xml. nullopt when the window is not framed yet.
struct TTituloNaBarra {
    int espaco = 0;
    int texto = 0;
    std::string titulo;
};
std::optional<TTituloNaBarra> TituloNaBarra(TJanela janela);
// Whether openbox shows the window's whole title (texto <= espaco); what it measured goes into
// the failure message.
::testing::AssertionResult TituloInteiro(TJanela janela);
// The atoms of _NET_WM_ALLOWED_ACTIONS, by name: empty until the window manager manages it.
std::vector<std::string> AcoesPermitidas(TJanela janela);
// Whether the window has a maximise button (its Motif hints, else _NET_WM_ALLOWED_ACTIONS).
bool PodeMaximizar(TJanela janela);
// Whether the atom of this name is in the window's _NET_WM_STATE.
bool TemEstado(TJanela janela, const std::string& atomo);
bool Minimizada(TJanela janela);
void Minimizar(TJanela janela);
void Ativar(TJanela janela);
// Closes as the title-bar button does (_NET_CLOSE_WINDOW to the window manager).
void Fechar(TJanela janela);
// Activates the window and types a key (xdotool key names: "Return", "Escape", "alt+s").
void Teclar(TJanela janela, const std::string& tecla);
// Activates the window and types a text, key by key, as a user would.
void Digitar(TJanela janela, const std::string& texto);
// Answers a box or dialog with a key and waits until it has gone; false when it stayed.
bool Responder(TJanela janela, const std::string& tecla,
               std::chrono::milliseconds limite = kEspera);
// A private session bus with the accessibility bus (AT-SPI) on it, for reading box texts;
// clients started afterwards publish their widgets there. False when it cannot be had.
bool IniciarAcessibilidade();
bool AcessibilidadeAtiva();
// The texts of a window (a message box: its text, then its buttons, one per line), read from
// the accessibility tree; empty when it cannot be read.
std::string TextoDaCaixa(TJanela janela);
// One object of a window's accessibility tree, as a screen reader meets it.
struct TObjetoAcessivel {
    std::string papel;     // "image", "progress bar", "push button", "label"...
    std::string nome;      // its accessible name
    std::string porcento;  // what its value says in hundredths of its range; empty: no value
    std::string descricao; // its accessible description
    bool visivel = false;  // showing on the screen
    bool focado = false;   // has the keyboard
};
// Every named object of the window (also the hidden ones), the page's content included; empty
// when the tree cannot be read.
std::vector<TObjetoAcessivel> ArvoreAcessivel(TJanela janela);
// The first object of that tree with this role and name, or nullopt.
std::optional<TObjetoAcessivel> ObjetoAcessivel(TJanela janela, const std::string& papel,
                                                const std::string& nome);
// A PNG of the whole screen.
void Capturar(const std::filesystem::path& arquivo);
// Moves the pointer to a point of the screen and clicks there (1 left, 3 right button).
void Clicar(int x, int y, int botao = 1);

// An item of a popup menu as the accessibility tree gives it (screen pixels).
struct TItemMenu {
    std::string nome;
    bool ativo = false;
    TGeometria area;
};
// Listens for the next popup menu of process `pid`: make it, then open the menu, then read
// its items.
class TLeitorMenu {
public:
    explicit TLeitorMenu(int pid, std::chrono::milliseconds limite = 20s);
    // Whether it listens (false without an accessibility bus).
    bool Pronto() const { return FPronto; }
    // The items of the menu that showed; empty when none did.
    std::vector<TItemMenu> Itens();

private:
    std::unique_ptr<TProcesso> FLeitor;
    bool FPronto = false;
};

} // namespace nX

// Base fixture: a demo service per test; on failure a screenshot of the screen is saved
// under the build folder and the client's log is printed.
class TE2eTeste : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the client; it is ended in TearDown when still running.
    TOrvane& Iniciar(std::vector<std::string> parametros,
                     const TOrvane::TPreparo& preparar = nullptr);
    // Starts one client per parameter list at one moment (each folder is prepared first), in
    // the order given.
    std::vector<TOrvane*> IniciarJuntos(const std::vector<std::vector<std::string>>& lancamentos);
    // Starts a chat and waits until the page is shown: the window titled as the chat, the
    // page's "__loaded" record and the chat mode (maximise offered). Returns the window.
    nX::TJanela IniciarChatCarregado(std::vector<std::string> extra = {},
                                     const std::string& produto = kProduto,
                                     const TOrvane::TPreparo& preparar = nullptr);
    // The same waits for a client already started (e.g. against another address).
    nX::TJanela EsperarChatCarregado(TOrvane& cliente, const std::string& produto = kProduto);
    TOrvane& Cliente() { return *FClientes.back(); }
    // Starts a chat and waits until its page is shown; its window and process become the
    // ones under test (FJanela, FPid).
    void AbrirChat(const std::string& produto = kProduto,
                   const TOrvane::TPreparo& preparar = nullptr);
    void AbrirChat(const TOrvane::TPreparo& preparar) { AbrirChat(kProduto, preparar); }
    // Queues a page command and waits until the page has handed it to the client.
    void Enviar(const std::string& comando);
    // The centre on the screen of the chat page's element matching `seletor`, measured by the
    // page (which scrolls it into view, unfolding a folded section); nullopt when the page has
    // no such element within `limite`.
    std::optional<std::pair<int, int>> CentroNaTela(const std::string& seletor,
                                                    std::chrono::milliseconds limite = kEspera);

    std::unique_ptr<TDemo> FDemo;
    std::vector<std::unique_ptr<TOrvane>> FClientes;
    nX::TJanela FJanela = 0;
    int FPid = -1;
};

} // namespace nE2e
