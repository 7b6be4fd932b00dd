/*
 * Starts the client program and a demo web service as child processes and observes them from
 * outside, for end-to-end tests. TE2eTeste brings up a TDemo, then TOrvane clients; commands go to
 * the demo over HTTP or to a window through X11 and xdotool, and results are read by polling the
 * demo's call list or window properties until EsperarAte sees the wanted state. The X connection,
 * the accessibility bus and its flag are shared by the whole test process. The bus has to be up
 * before a client object is built, because the client's environment is settled in its constructor.
 * On the way down clients end before the demo.
 */
#include "nE2eHarness.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

// TProcesso copies this list at each launch, so a setenv made earlier in the test process, such as
// the bus address, reaches the children started after it.
extern char** environ;

namespace nE2e {

namespace fs = std::filesystem;

// A std::thread destroyed while still joinable terminates the program, so the listener is stopped
// and joined here at the latest.
TServidorLocal::~TServidorLocal() {
    Parar();
}

// The port is bound on the calling thread, so FPorta is set before the listening thread exists.
// The method returns once the server reports running, or when the wait runs out.
void TServidorLocal::Iniciar() {
    FPorta = bind_to_any_port("127.0.0.1");
    FThread = std::thread([this] { listen_after_bind(); });
    EsperarAte([&] { return is_running(); });
}

// After the join the thread is no longer joinable, so a second call, such as the destructor's
// after an explicit one, does nothing.
void TServidorLocal::Parar() {
    if (FThread.joinable()) {
        stop();
        FThread.join();
    }
}

// Copies status, body and Content-Type of a forwarded request into the answer; other headers are
// dropped. A request that got no response at all becomes 502.
void Repassar(const httplib::Result& resposta, httplib::Response& res) {
    if (!resposta) {
        res.status = 502;
        return;
    }
    res.status = resposta->status;
    res.set_content(resposta->body, resposta->get_header_value("Content-Type").c_str());
}

// Tests the condition before looking at the clock, so a limit of zero still gives one test and a
// success after the last sleep is still seen. With a limit of 100 ms and a step of 50 ms an
// instant condition is tested at about 0, 50 and 100 ms. The call can outlast the limit by one
// step plus the time the condition itself takes.
bool EsperarAte(const std::function<bool()>& condicao, std::chrono::milliseconds limite,
                std::chrono::milliseconds passo) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    for (;;) {
        if (condicao()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= fim) {
            return false;
        }
        std::this_thread::sleep_for(passo);
    }
}

// --- TPastaTemp ---

TPastaTemp::TPastaTemp() {
    std::random_device rd;
    for (;;) {
        FCaminho = fs::temp_directory_path() / ("orvane-e2e-" + std::to_string(rd()));
        std::error_code ec;
        // The result is true only when this call made the folder, so a name already taken leads to
        // another number and two runs do not share a folder.
        if (fs::create_directory(FCaminho, ec)) {
            break;
        }
    }
}

TPastaTemp::~TPastaTemp() {
    std::error_code ec;
    // A test may have taken permissions away from the folder; without write and search rights its
    // entries could not be removed. The error codes keep the destructor from throwing.
    fs::permissions(FCaminho, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FCaminho, ec);
}

// --- TProcesso ---

TProcesso::TProcesso(TOpcoes opcoes) : FOpcoes(std::move(opcoes)) {
    // The child's environment is this process's own, minus the names in remover, plus those in
    // ambiente. The additions come last, so a name in both lists ends up set.
    std::map<std::string, std::string> ambiente;
    for (char** e = environ; *e; ++e) {
        std::string par = *e;
        auto igual = par.find('=');
        if (igual != std::string::npos) {
            ambiente[par.substr(0, igual)] = par.substr(igual + 1);
        }
    }
    for (const auto& nome : FOpcoes.remover) {
        ambiente.erase(nome);
    }
    for (const auto& [nome, valor] : FOpcoes.ambiente) {
        ambiente[nome] = valor;
    }
    std::vector<std::string> envTextos;
    for (const auto& [nome, valor] : ambiente) {
        envTextos.push_back(nome + "=" + valor);
    }
    // envp holds pointers into the strings of envTextos, so it is filled only once that vector has
    // stopped growing: a reallocation would move the strings, and short ones keep their characters
    // inside the object.
    std::vector<char*> envp;
    for (auto& t : envTextos) {
        envp.push_back(t.data());
    }
    // execve finds the end of both arrays by a null pointer.
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& a : FOpcoes.argumentos) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int tubo[2] = {-1, -1};
    if (FOpcoes.lerSaida && pipe(tubo) != 0) {
        throw std::runtime_error("pipe");
    }
    int log = -1;
    if (!FOpcoes.log.empty()) {
        // Appending keeps what an earlier process wrote to the same log. The close-on-exec flag is
        // not carried over by dup2, so the new program keeps the log only as its output streams
        // and not as an extra descriptor.
        log = open(FOpcoes.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    // Both arrays are built before the fork because the child of a program with several threads
    // may only make async-signal-safe calls until execve; allocating memory there could deadlock.
    FPid = fork();
    if (FPid == 0) {
        // The child leads a process group of its own, which lets Terminar signal it together with
        // whatever it started.
        setpgid(0, 0);
        if (!FOpcoes.pastaTrabalho.empty() && chdir(FOpcoes.pastaTrabalho.c_str()) != 0) {
            // _exit skips the exit handlers and stdio buffers inherited from the test process,
            // which would otherwise run or be written twice. 127 is the shell's code for a command
            // that could not be run.
            _exit(127);
        }
        int nulo = open("/dev/null", O_RDWR);
        dup2(nulo, 0);
        dup2(log >= 0 ? log : nulo, 2);
        // Standard output goes to the pipe when the caller reads it, else to the log, else to
        // /dev/null. Error output never goes to the pipe, so it cannot mix with the lines LerLinha
        // returns.
        dup2(FOpcoes.lerSaida ? tubo[1] : (log >= 0 ? log : nulo), 1);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (FPid < 0) {
        throw std::runtime_error("fork");
    }
    // Done on both sides of the fork, since either may run first: the group has to exist before
    // the parent can signal it. When the child has already called execve this one fails, but by
    // then the child has set the group itself.
    setpgid(FPid, FPid);
    if (log >= 0) {
        close(log);
    }
    if (FOpcoes.lerSaida) {
        // The parent's copy of the write end has to go, or read would not report the end of the
        // output after the child exits.
        close(tubo[1]);
        FSaida = tubo[0];
    }
}

// The process is ended while the pipe is still open, so it is not writing to a pipe without a
// reader during its shutdown.
TProcesso::~TProcesso() {
    Terminar();
    if (FSaida >= 0) {
        close(FSaida);
    }
}

// A limit of zero makes a single waitpid test. A process found finished is reaped here and its
// code kept for later calls.
bool TProcesso::Vivo() {
    return !EsperarFim(0ms).has_value();
}

// Gives the exit code, or nullopt when the process still runs at the limit. The system hands out a
// child's status once, so it is kept in FCodigo and later calls answer from there. An exit with 3
// gives 3, an end by SIGKILL (signal 9) gives 128 + 9 = 137, and a failing waitpid gives -1.
std::optional<int> TProcesso::EsperarFim(std::chrono::milliseconds limite) {
    if (FCodigo) {
        return FCodigo;
    }
    EsperarAte(
        [&] {
            int status = 0;
            // With WNOHANG the result is 0 while the child runs; neither branch below applies then
            // and the wait goes on.
            pid_t r = waitpid(FPid, &status, WNOHANG);
            if (r == FPid) {
                FCodigo = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (r < 0) {
                FCodigo = -1;
            }
            return FCodigo.has_value();
        },
        limite, 50ms);
    return FCodigo;
}

// Returns the next output line without its newline. Bytes read past it stay in FPendente for the
// next call: after reading "a", a newline and "b", the call returns "a" and keeps "b". Gives
// nullopt at the limit, without a pipe, or at the end of the output; a last piece with no newline
// is not returned.
std::optional<std::string> TProcesso::LerLinha(std::chrono::milliseconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    for (;;) {
        auto nl = FPendente.find('\n');
        if (nl != std::string::npos) {
            std::string linha = FPendente.substr(0, nl);
            FPendente.erase(0, nl + 1);
            return linha;
        }
        auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
            fim - std::chrono::steady_clock::now());
        // Tested after the search above, so a line already buffered is returned even with no time
        // left.
        if (FSaida < 0 || resta.count() <= 0) {
            return std::nullopt;
        }
        pollfd p{FSaida, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(resta.count())) <= 0) {
            // Covers both a timeout and an interrupted poll; the remaining time, worked out anew
            // at the top, decides whether to go on.
            continue;
        }
        char buf[512];
        ssize_t n = read(FSaida, buf, sizeof buf);
        if (n <= 0) {
            return std::nullopt;
        }
        FPendente.append(buf, static_cast<size_t>(n));
    }
}

// Asks the group to end with SIGTERM, allows five seconds, then forces it with SIGKILL. The minus
// sign makes kill address the process group instead of the single process. Nothing is sent when
// there is no child or its exit code is already stored.
void TProcesso::Terminar() {
    if (FPid <= 0 || FCodigo) {
        return;
    }
    kill(-FPid, SIGTERM);
    if (!EsperarFim(5s)) {
        kill(-FPid, SIGKILL);
        EsperarFim(5s);
    }
    // What the client started in its group (the engine's helpers) goes with it.
    kill(-FPid, SIGKILL);
}

// Reads the log as it stands now, so it can be called while the process is still writing. Empty
// when no log was asked for or it cannot be opened.
std::string TProcesso::Log() const {
    std::ifstream in(FOpcoes.log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a helper tool (xdotool, import) and waits for it.
static int Executar(std::vector<std::string> argumentos) {
    std::vector<char*> argv;
    for (auto& a : argumentos) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int nulo = open("/dev/null", O_RDWR);
        dup2(nulo, 0);
        dup2(nulo, 1);
        dup2(nulo, 2);
        // Unlike the execve used by TProcesso, this searches PATH, so the tools can be named
        // without a folder.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 127 means the tool could not be run, -1 that a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// --- TDemo ---

TDemo::TDemo(const std::vector<std::string>& extra) {
    TProcesso::TOpcoes op;
    // The port is passed as 0, so the caller does not know the address in advance; it is taken
    // from the first line of output below.
    op.argumentos = {ORVANE_DEMO_EXE, "--port", "0", "--upload-dir", PastaUploads().string()};
    op.argumentos.insert(op.argumentos.end(), extra.begin(), extra.end());
    op.lerSaida = true;
    // The log lies beside the upload folder, not in it, so it cannot be taken for an upload. A
    // folder named x gets x.log in the same parent; the destructor builds the same path to remove
    // it.
    op.log = PastaUploads().parent_path() / (PastaUploads().filename().string() + ".log");
    FProcesso = std::make_unique<TProcesso>(op);
    const std::string prefixo = "Demo service: ";
    const std::string prefixoEstrangeiro = "Foreign origin: ";
    auto linha = FProcesso->LerLinha(10s);
    // Searching backwards from position 0 can only match at the start, which makes this a test for
    // the prefix. The first line is required; the second is optional and without it
    // FUrlEstrangeira stays empty.
    if (!linha || linha->rfind(prefixo, 0) != 0) {
        throw std::runtime_error("the demo service did not start");
    }
    FUrl = linha->substr(prefixo.size());
    auto linha2 = FProcesso->LerLinha(10s);
    if (linha2 && linha2->rfind(prefixoEstrangeiro, 0) == 0) {
        FUrlEstrangeira = linha2->substr(prefixoEstrangeiro.size());
    }
    FCliente = std::make_unique<httplib::Client>(FUrl);
    // Both limits are in seconds, so a service that hangs makes a request fail instead of blocking
    // the test.
    FCliente->set_connection_timeout(5);
    FCliente->set_read_timeout(10);
}

// The log file is removed only after the process that writes to it has ended.
TDemo::~TDemo() {
    FCliente.reset();
    FProcesso.reset();
    std::error_code ec;
    fs::remove(PastaUploads().parent_path() / (PastaUploads().filename().string() + ".log"), ec);
}

// Throws when there is no response, when the status is not 200 and, through the parser, when the
// body is not valid JSON. Callers inside a wait therefore leave it at once instead of trying
// again.
json TDemo::Get(const std::string& caminho) {
    auto r = FCliente->Get(caminho.c_str());
    if (!r || r->status != 200) {
        throw std::runtime_error("demo GET " + caminho + " failed");
    }
    return json::parse(r->body);
}

// Any status below 300 counts as accepted. The response itself is not returned; effects are seen
// through Chamadas and its relatives.
void TDemo::Post(const std::string& caminho, const std::string& corpo, const std::string& tipo) {
    auto r = FCliente->Post(caminho.c_str(), corpo, tipo.c_str());
    if (!r || r->status >= 300) {
        throw std::runtime_error("demo POST " + caminho + " failed");
    }
}

json TDemo::Chamadas() {
    return Get("/demo/calls");
}
json TDemo::Requisicoes() {
    return Get("/demo/requests");
}
json TDemo::Uploads() {
    return Get("/demo/uploads");
}
void TDemo::Reset() {
    Post("/demo/reset", "", "text/plain");
}
// Hands a command to the service as plain text. EsperarEnvio is the counterpart that waits until
// the page reports having sent that same text.
void TDemo::Enfileirar(const std::string& comando) {
    Post("/demo/commands", comando, "text/plain; charset=utf-8");
}
void TDemo::Acao(const json& acao) {
    Post("/demo/actions", acao.dump(), "application/json");
}
void TDemo::StatusUpload(int codigo) {
    Post("/demo/upload-status", json{{"code", codigo}}.dump(), "application/json");
}

// Fetches the whole list from the service on each call and keeps its order. An entry without "fn"
// counts as having an empty name.
std::vector<json> TDemo::ChamadasDe(const std::string& fn) {
    std::vector<json> achadas;
    for (const auto& c : Chamadas()) {
        if (c.value("fn", "") == fn) {
            achadas.push_back(c);
        }
    }
    return achadas;
}

// Waits for the nth matching call and returns it. Counting starts at the beginning of the list, so
// calls made before this wait count too: with two matches present and n = 3 it waits for one more.
// To wait for a new call, pass the present count plus one, as CentroNaTela does. A null filter
// accepts each call of that name.
std::optional<json> TDemo::EsperarChamada(const std::string& fn,
                                          const std::function<bool(const json&)>& filtro,
                                          std::chrono::milliseconds limite, size_t n) {
    std::optional<json> achada;
    EsperarAte(
        [&] {
            size_t vistas = 0;
            for (const auto& c : ChamadasDe(fn)) {
                if (!filtro || filtro(c)) {
                    if (++vistas == n) {
                        achada = c;
                        return true;
                    }
                }
            }
            return false;
        },
        limite);
    return achada;
}

std::vector<std::string> TDemo::OrigensDeFora() const {
    // The second entry reaches the demo's own port under the name localhost. Browsers compare
    // origins by the host as written, so it is foreign to a page loaded by number even though the
    // same server answers. The port is what follows the last colon.
    return {FUrlEstrangeira, "http://localhost:" + FUrl.substr(FUrl.rfind(':') + 1)};
}

// Has the page load a frame and waits for its report. The reported address must equal feito, or
// url when feito is empty; pass feito when the two are expected to differ.
std::optional<json> TDemo::CarregarQuadro(const std::string& url, const std::string& feito) {
    const std::string esperado = feito.empty() ? url : feito;
    Acao({{"kind", "frame"}, {"url", url}});
    return EsperarChamada("__frame_done", [&](const json& c) { return c["args"][0] == esperado; });
}

// Waits until the list holds the given call and those the same page made before it, since calls
// may arrive out of order. Sequence numbers start at 0 for each page, so a call with seq 4 needs
// five entries, 0 to 4. A Reset in between removes earlier entries and the count is then not
// reached.
bool TDemo::EsperarAnteriores(const json& chamada, std::chrono::milliseconds limite) {
    const std::string pagina = chamada.value("page", "");
    const int seq = chamada.value("seq", 0);
    return EsperarAte(
        [&] {
            int vistos = 0;
            for (const auto& c : Chamadas()) {
                if (c.value("page", "") == pagina && c.value("seq", 0) <= seq) {
                    ++vistos;
                }
            }
            return vistos == seq + 1;
        },
        limite);
}

std::optional<json> TDemo::EsperarEnvio(const std::string& comando,
                                        std::chrono::milliseconds limite) {
    return EsperarChamada(
        "__notificar", [&](const json& c) { return c["args"][0] == comando; }, limite);
}

// Lists the live processes of a group whose command line contains argumento, or the whole group
// when it is empty. The kernel separates arguments with null bytes, so the text has to lie within
// a single argument to be found.
std::vector<pid_t> ProcessosDoGrupo(pid_t grupo, const std::string& argumento) {
    std::vector<pid_t> achados;
    for (const auto& e :
         fs::directory_iterator("/proc", fs::directory_options::skip_permission_denied)) {
        const std::string nome = e.path().filename().string();
        // Only folders with purely numeric names in /proc belong to processes.
        if (nome.empty() || nome.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // /proc/PID/stat: "pid (comm) state ppid pgrp ...", comm may hold blanks.
        std::ifstream stat(e.path() / "stat");
        std::string linha;
        std::getline(stat, linha);
        // The last parenthesis is the right one, since the name may contain some itself: in "12
        // (a) b) S 1 10" the fields after it are state S, parent 1 and group 10. A process that
        // ended during the scan gives an empty line and is passed over.
        const auto fecha = linha.rfind(')');
        if (fecha == std::string::npos) {
            continue;
        }
        std::istringstream resto(linha.substr(fecha + 1));
        std::string estado;
        long pai = 0, pgrp = 0;
        resto >> estado >> pai >> pgrp;
        // A zombie has already ended and only waits to be reaped by its parent, so it does not
        // count as running.
        if (pgrp != grupo || estado == "Z") {
            continue;
        }
        std::ifstream cmd(e.path() / "cmdline");
        std::string linhaComando((std::istreambuf_iterator<char>(cmd)), {});
        if (argumento.empty() || linhaComando.find(argumento) != std::string::npos) {
            achados.push_back(static_cast<pid_t>(std::stol(nome)));
        }
    }
    return achados;
}

std::string UrlFechada() {
    // Bound once to get a free number, then released.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 from the zeroed structure, which makes the system choose a free one;
    // getsockname then tells which.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    // The port is kept in network byte order. Port 8080 is the bytes 1F 90, which a little-endian
    // machine would read as 36895 without ntohs.
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
}

// --- TOrvane ---

std::vector<std::string> ParametrosChat(const std::string& url, const std::string& produto) {
    return {"-Url",
            url,
            "-CodigoProduto",
            "42",
            "-NomeProdutoEVersao",
            produto,
            "-CnpjCliente",
            "12.345.678/0001-90",
            "-EmailUsuario",
            "joana@example.com.br",
            "-NomeUsuario",
            "Joana Conceição"};
}

// Puts the program and its engine module side by side in the given folder. copy_file throws when
// the target exists, so this works once per folder.
fs::path CopiarPrograma(const fs::path& pasta) {
    const fs::path exe = pasta / fs::path(ORVANE_EXE).filename();
    fs::copy_file(ORVANE_EXE, exe);
    fs::copy_file(ORVANE_ENGINE_MODULE, pasta / fs::path(ORVANE_ENGINE_MODULE).filename());
    return exe;
}

// The form with the extra flag can hold back the start; IniciarJuntos uses it to prepare several
// clients before launching them.
TOrvane::TOrvane(std::vector<std::string> parametros, const TPreparo& preparar)
    : TOrvane(std::move(parametros), preparar, true) {}

TOrvane::TOrvane(std::vector<std::string> parametros, const TPreparo& preparar, bool iniciar) {
    const fs::path exe = CopiarPrograma(FPasta.Caminho());
    FRegistroNavegador = FPasta.Caminho() / "navegador-aberto.txt";
    const fs::path gravador = FPasta.Caminho() / "navegador.sh";
    {
        // The script appends its first argument as one line, which Navegador reads back. The inner
        // block closes the file before anything runs it, because Linux refuses to execute a file
        // still open for writing.
        std::ofstream s(gravador);
        s << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << FRegistroNavegador.string() << "'\n";
    }
    fs::permissions(gravador, fs::perms::owner_all);
    fs::create_directories(FPasta.Caminho() / "xdg-config");
    fs::create_directories(FPasta.Caminho() / "xdg-data");
    // Runs once the folders exist and before the process starts, so a test can put files in place
    // that the client finds on startup.
    if (preparar) {
        preparar(FPasta.Caminho());
    }
    TProcesso::TOpcoes op;
    op.argumentos = {exe.string()};
    op.argumentos.insert(op.argumentos.end(), parametros.begin(), parametros.end());
    // With no desktop detected, xdg-open hands the address to $BROWSER; private XDG folders
    // keep a default-browser setting of this machine out of the way.
    op.ambiente = {{"BROWSER", gravador.string()},
                   {"XDG_CONFIG_HOME", (FPasta.Caminho() / "xdg-config").string()},
                   {"XDG_DATA_HOME", (FPasta.Caminho() / "xdg-data").string()}};
    // Read once, here: turning accessibility on afterwards does not change the options of this
    // client.
    if (nX::AcessibilidadeAtiva()) {
        // Publishes the widgets on the accessibility bus, where the box texts are read.
        op.ambiente["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    }
    op.remover = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",          "XDG_SESSION_DESKTOP",
                  "KDE_FULL_SESSION",    "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                  "XDG_SESSION_TYPE"};
    op.pastaTrabalho = FPasta.Caminho();
    op.log = FPasta.Caminho() / "orvane.log";
    FOpcoes = std::move(op);
    if (iniciar) {
        Comecar();
    }
}

// A second call does nothing, not even after the process has ended, because FProcesso stays set.
void TOrvane::Comecar() {
    if (!FProcesso) {
        FProcesso = std::make_unique<TProcesso>(FOpcoes);
    }
}

// The process has to end before FPasta removes the folder it runs in; the explicit reset makes
// that independent of the order of the members.
TOrvane::~TOrvane() {
    FProcesso.reset();
}

// Gives the recorded addresses, oldest first. Until the first one is opened the file does not
// exist and the list is empty.
std::vector<std::string> TOrvane::Navegador() const {
    std::vector<std::string> linhas;
    std::ifstream in(FRegistroNavegador);
    for (std::string l; std::getline(in, l);) {
        linhas.push_back(l);
    }
    return linhas;
}

// Returns what was recorded even when fewer than n addresses came in time, so the caller has to
// check the size.
std::vector<std::string> TOrvane::EsperarNavegador(size_t n,
                                                   std::chrono::milliseconds limite) const {
    EsperarAte([&] { return Navegador().size() >= n; }, limite);
    return Navegador();
}

// --- X11 ---

namespace nX {

namespace {

// The connection is opened on first use and then shared. If opening throws, the static stays
// uninitialised and the next call tries again.
Display* Tela() {
    static Display* d = [] {
        Display* aberto = XOpenDisplay(nullptr);
        if (!aberto) {
            throw std::runtime_error("no X display (run under scripts/with-display)");
        }
        return aberto;
    }();
    return d;
}

Atom A(const char* nome) {
    return XInternAtom(Tela(), nome, False);
}

// A window property as raw items; empty when missing.
template <typename T> std::vector<T> Propriedade(Window w, Atom prop, Atom tipo) {
    std::vector<T> itens;
    Atom real;
    int formato;
    unsigned long n, resto;
    unsigned char* dados = nullptr;
    // The length is counted in units of four bytes, so up to 4 MiB are read. A property of another
    // type than asked for is reported as success with no items, which gives an empty list like a
    // missing one.
    if (XGetWindowProperty(Tela(), w, prop, 0, 1 << 20, False, tipo, &real, &formato, &n, &resto,
                           &dados) == Success &&
        dados) {
        if (formato == 8) {
            for (unsigned long i = 0; i < n; ++i) {
                itens.push_back(static_cast<T>(dados[i]));
            }
        } else if (formato == 32) {
            // Xlib hands over items of format 32 as C longs, which take eight bytes on 64-bit
            // Linux. Reading them as 32-bit integers would give every second value as padding.
            auto* longos = reinterpret_cast<unsigned long*>(dados);
            for (unsigned long i = 0; i < n; ++i) {
                itens.push_back(static_cast<T>(longos[i]));
            }
        }
        XFree(dados);
    }
    return itens;
}

// Prefers the UTF-8 name and falls back to the older WM_NAME in whatever type it has, so the
// fallback is not sure to be UTF-8.
std::string Titulo(Window w) {
    auto bytes = Propriedade<char>(w, A("_NET_WM_NAME"), A("UTF8_STRING"));
    if (bytes.empty()) {
        bytes = Propriedade<char>(w, XA_WM_NAME, AnyPropertyType);
    }
    return std::string(bytes.begin(), bytes.end());
}

// -1 when the window does not state its process, so it cannot match a search for a real process
// id.
int Pid(Window w) {
    auto v = Propriedade<unsigned long>(w, A("_NET_WM_PID"), XA_CARDINAL);
    return v.empty() ? -1 : static_cast<int>(v[0]);
}

// Sends a window manager request in the way EWMH sets out: to the root window, with both
// substructure masks. A message of this format carries five values; missing ones stay 0 and
// surplus ones are dropped.
void MensagemAoGerenciador(Window w, Atom tipo, std::vector<long> dados) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = tipo;
    ev.xclient.format = 32;
    for (size_t i = 0; i < dados.size() && i < 5; ++i) {
        ev.xclient.data.l[i] = dados[i];
    }
    XSendEvent(Tela(), DefaultRootWindow(Tela()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    // No reply is awaited, so without the flush the request could sit in Xlib's buffer until some
    // later call.
    XFlush(Tela());
}

// Xlib's default handler ends the program on an error. A window may vanish between being listed
// and being queried, so such errors are dropped and the failing call just reports no result.
int IgnorarErro(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// Lists the windows the window manager looks after, with title and process. Menus and other
// windows that bypass it are not among them. The error handler set here stays in force for the
// whole process.
std::vector<TInfo> Janelas() {
    XSetErrorHandler(IgnorarErro);
    XSync(Tela(), False);
    std::vector<TInfo> lista;
    for (auto w :
         Propriedade<unsigned long>(DefaultRootWindow(Tela()), A("_NET_CLIENT_LIST"), XA_WINDOW)) {
        lista.push_back({w, Titulo(w), Pid(w)});
    }
    return lista;
}

// The title must match exactly; pid -1 accepts any process. With several matches the first in the
// window manager's list wins.
std::optional<TJanela> Procurar(const std::string& titulo, int pid) {
    for (const auto& j : Janelas()) {
        if (j.titulo == titulo && (pid == -1 || j.pid == pid)) {
            return j.id;
        }
    }
    return std::nullopt;
}

std::optional<TJanela> EsperarJanela(const std::string& titulo, int pid,
                                     std::chrono::milliseconds limite) {
    std::optional<TJanela> achada;
    EsperarAte(
        [&] {
            achada = Procurar(titulo, pid);
            return achada.has_value();
        },
        limite);
    return achada;
}

// Waits for a window of process `pid` that `aceita`.
static std::optional<TInfo> EsperarJanelaDe(int pid,
                                            const std::function<bool(const TInfo&)>& aceita,
                                            std::chrono::milliseconds limite) {
    std::optional<TInfo> achada;
    EsperarAte(
        [&] {
            for (const auto& j : Janelas()) {
                if (j.pid == pid && aceita(j)) {
                    achada = j;
                    return true;
                }
            }
            return false;
        },
        limite);
    return achada;
}

// Also accepts a window whose title is not set yet, as an empty title differs from exceto. When
// the new window may bear the same title, use the overload that takes a window id.
std::optional<TInfo> EsperarOutraJanela(int pid, const std::string& exceto,
                                        std::chrono::milliseconds limite) {
    return EsperarJanelaDe(
        pid, [&](const TInfo& j) { return j.titulo != exceto; }, limite);
}

std::optional<TInfo> EsperarOutraJanela(int pid, TJanela exceto, std::chrono::milliseconds limite) {
    return EsperarJanelaDe(
        pid, [&](const TInfo& j) { return j.id != exceto; }, limite);
}

// A window is viewable only when its parents are mapped too. For a window that is gone the query
// returns 0, which counts as not visible.
bool Visivel(TJanela janela) {
    XWindowAttributes atributos{};
    return XGetWindowAttributes(Tela(), janela, &atributos) != 0 &&
           atributos.map_state == IsViewable;
}

unsigned long Visual(TJanela janela) {
    XWindowAttributes atributos{};
    if (XGetWindowAttributes(Tela(), janela, &atributos) == 0) {
        return 0;
    }
    return XVisualIDFromVisual(atributos.visual);
}

// Reads one pixel at a position relative to the window. Visibility comes first because XGetImage
// raises an X error on a window that is not viewable. A nullopt means no reading was possible,
// which differs from black.
std::optional<unsigned long> Cor(TJanela janela, int x, int y) {
    if (!Visivel(janela)) {
        return std::nullopt;
    }
    XImage* img = XGetImage(Tela(), janela, x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) {
        return std::nullopt;
    }
    // Keeps the 24 colour bits and drops what a 32-bit visual holds above them: 0xFFFF8000 becomes
    // 0xFF8000.
    const unsigned long cor = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return cor;
}

// Goes by the window manager's list, so a hidden or minimised window still exists, while one
// withdrawn by its program counts as gone.
bool Existe(TJanela janela) {
    for (const auto& j : Janelas()) {
        if (j.id == janela) {
            return true;
        }
    }
    return false;
}

TGeometria GeometriaCliente(TJanela janela) {
    XSync(Tela(), False);
    Window raiz, filho;
    int x, y;
    unsigned int l, a, borda, prof;
    TGeometria g;
    if (XGetGeometry(Tela(), janela, &raiz, &x, &y, &l, &a, &borda, &prof)) {
        // XGetGeometry gives a position relative to the parent, which is usually the window
        // manager's frame; translating the window's own corner gives the place on the screen.
        XTranslateCoordinates(Tela(), janela, raiz, 0, 0, &g.x, &g.y, &filho);
        g.largura = static_cast<int>(l);
        g.altura = static_cast<int>(a);
    }
    return g;
}

// Widens the client area by the frame, whose extents come as left, right, top, bottom. A client at
// 100,80 of 400x300 with extents 1, 1, 20, 5 gives 99,60 and 402x325. Without extents the result
// is the client area alone.
TGeometria GeometriaExterna(TJanela janela) {
    TGeometria g = GeometriaCliente(janela);
    auto ext = Propriedade<long>(janela, A("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (ext.size() == 4) {
        g.x -= static_cast<int>(ext[0]);
        g.y -= static_cast<int>(ext[2]);
        g.largura += static_cast<int>(ext[0] + ext[1]);
        g.altura += static_cast<int>(ext[2] + ext[3]);
    }
    return g;
}

namespace {

// openbox's settings as it reads them: the first file found in its search folders.
std::optional<std::string> LerArquivo(const fs::path& arquivo) {
    std::ifstream in(arquivo);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists the folders to search in order of precedence: the user's own first, then the shared ones.
// A variable set to an empty text counts as unset, and empty entries are skipped, so "/a::/b"
// gives /a and /b.
std::vector<fs::path> PastasXdg(const char* variavelCasa, const char* casaPadrao,
                                const char* variavelPastas, const char* pastasPadrao) {
    std::vector<fs::path> pastas;
    const char* home = std::getenv("HOME");
    if (const char* v = std::getenv(variavelCasa); v != nullptr && *v != '\0') {
        pastas.emplace_back(v);
    } else if (home != nullptr) {
        pastas.push_back(fs::path(home) / casaPadrao);
    }
    const char* v = std::getenv(variavelPastas);
    std::stringstream lista(v != nullptr && *v != '\0' ? v : pastasPadrao);
    for (std::string p; std::getline(lista, p, ':');) {
        if (!p.empty()) {
            pastas.emplace_back(p);
        }
    }
    return pastas;
}

// The text between <tag> and </tag> in `xml` from `de` on; empty when missing.
std::string Elemento(const std::string& xml, const std::string& tag, size_t de = 0,
                     size_t ate = std::string::npos) {
    // Matches only an opening tag without attributes. For the tag "size" found at 0 the text
    // starts at 0 + 4 + 2 = 6, past the name and its two brackets. An element that starts or ends
    // beyond ate is treated as missing.
    const size_t i = xml.find("<" + tag + ">", de);
    if (i == std::string::npos || i >= ate) {
        return {};
    }
    const size_t inicio = i + tag.size() + 2;
    const size_t fim = xml.find("</" + tag + ">", inicio);
    return fim == std::string::npos || fim > ate ? std::string() : xml.substr(inicio, fim - inicio);
}

std::string SemEspacos(std::string t) {
    t.erase(0, t.find_first_not_of(" \t\r\n"));
    // For a text of blanks only, the line above has already removed everything; the search then
    // gives npos, and npos + 1 wraps to 0, which is a valid position in an empty string.
    t.erase(t.find_last_not_of(" \t\r\n") + 1);
    return t;
}

// A number of the theme ("padding.width: 3"); `padrao` when the theme does not say.
int NumeroDoTema(const std::string& tema, const std::string& chave, int padrao) {
    std::stringstream linhas(tema);
    for (std::string l; std::getline(linhas, l);) {
        // The key has to start the line and be followed directly by the colon. For "padding.width:
        // 3" the number is read from position 13 + 1, and atoi skips the blank.
        if (l.rfind(chave + ":", 0) == 0) {
            return std::atoi(l.c_str() + chave.size() + 1);
        }
    }
    return padrao;
}

std::string TextoDaPropriedade(Window w, const char* nome) {
    const auto bytes = Propriedade<char>(w, A(nome), A("UTF8_STRING"));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Works out how many pixels openbox leaves for the title and how many its text needs, from the
// theme, the configuration and the window's size. Gives nullopt while the window has no frame with
// a top edge, or when no font can be opened.
std::optional<TTituloNaBarra> TituloNaBarra(TJanela janela) {
    const auto ext = Propriedade<long>(janela, A("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (ext.size() != 4 || ext[2] <= 0) {
        return std::nullopt;
    }
    const Window raiz = DefaultRootWindow(Tela());
    // The theme: its paddings (openbox's defaults when it names none).
    std::string tema;
    const std::string nomeTema = TextoDaPropriedade(raiz, "_OB_THEME");
    std::vector<fs::path> pastasTema;
    if (const char* home = std::getenv("HOME")) {
        pastasTema.push_back(fs::path(home) / ".themes");
    }
    for (const auto& p : PastasXdg("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS",
                                   "/usr/local/share:/usr/share")) {
        pastasTema.push_back(p / "themes");
    }
    for (const auto& p : pastasTema) {
        // The first folder that has the theme decides; files are not merged.
        if (auto t = LerArquivo(p / nomeTema / "openbox-3" / "themerc")) {
            tema = *t;
            break;
        }
    }
    // Each default builds on a value read before it, so the order of these lines matters. A theme
    // that only says padding.width 5 gets 5 for px, py, margemX and margemY.
    const int px = NumeroDoTema(tema, "padding.width", 3);
    const int py = NumeroDoTema(tema, "padding.height", px);
    const int borda = NumeroDoTema(tema, "border.width", 1);
    const int margemX = NumeroDoTema(tema, "window.client.padding.width", px);
    const int margemY = NumeroDoTema(tema, "window.client.padding.height", margemX);
    // The configuration: the title layout and the active window's font.
    std::string rc;
    // The file the running openbox names on the root window comes first; the search folders are
    // tried only while nothing has been read.
    if (const std::string arquivo = TextoDaPropriedade(raiz, "_OB_CONFIG_FILE"); !arquivo.empty()) {
        rc = LerArquivo(arquivo).value_or("");
    }
    for (const auto& p : PastasXdg("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg")) {
        if (!rc.empty()) {
            break;
        }
        rc = LerArquivo(p / "openbox" / "rc.xml").value_or("");
    }
    std::string disposicao = SemEspacos(Elemento(rc, "titleLayout"));
    if (disposicao.empty()) {
        disposicao = "NLIMC";
    }
    std::string familia = "sans", peso = "bold", inclinacao = "normal";
    double tamanho = 8;
    if (const size_t f = rc.find("<font place=\"ActiveWindow\">"); f != std::string::npos) {
        // The end of this font entry bounds the lookups below, so a value missing here is not
        // taken from the entry of another place.
        const size_t fim = rc.find("</font>", f);
        if (auto v = SemEspacos(Elemento(rc, "name", f, fim)); !v.empty()) {
            familia = v;
        }
        if (auto v = SemEspacos(Elemento(rc, "size", f, fim)); !v.empty()) {
            tamanho = std::atof(v.c_str());
        }
        if (auto v = SemEspacos(Elemento(rc, "weight", f, fim)); !v.empty()) {
            peso = v;
        }
        if (auto v = SemEspacos(Elemento(rc, "slant", f, fim)); !v.empty()) {
            inclinacao = v;
        }
    }
    // openbox's frame above the window: the border, the title (the label with its padding
    // above and below), the border again and the window's own padding. The title spans the
    // window and that padding; its buttons are two pixels less than the label high, each with
    // the padding and a pixel; the icon two pixels wider; the padding at both ends.
    const int rotulo = static_cast<int>(ext[2]) - 2 * borda - margemY - 2 * py;
    // With the default theme and a top edge of 27, the label is 27 - 2 - 3 - 6 = 16 high and a
    // button takes 16 - 2 + 3 + 1 = 18. A window 400 wide starts with 400 + 6 - 8 = 398; the
    // layout NLIMC takes 20 for the icon and 54 for three buttons, and the final 4 leave 320 for
    // the text.
    const int botao = rotulo - 2 + px + 1;
    int espaco = GeometriaCliente(janela).largura + 2 * margemX - 2 * (px + 1);
    // N is the window icon and L the label itself, which costs nothing here; each other letter is
    // charged as one button.
    for (char c : disposicao) {
        if (c == 'N') {
            espaco -= botao + 2;
        } else if (c != 'L') {
            espaco -= botao;
        }
    }
    // The text is drawn two pixels in from either end of the label.
    espaco -= 4;
    TTituloNaBarra r;
    r.espaco = espaco;
    // This property holds the name the window manager really shows when it differs from the one
    // the program set, so it is preferred for measuring.
    r.titulo = TextoDaPropriedade(janela, "_NET_WM_VISIBLE_NAME");
    if (r.titulo.empty()) {
        r.titulo = Titulo(janela);
    }
    XftFont* fonte =
        XftFontOpen(Tela(), DefaultScreen(Tela()), XFT_FAMILY, XftTypeString, familia.c_str(),
                    XFT_SIZE, XftTypeDouble, tamanho, XFT_WEIGHT, XftTypeInteger,
                    peso == "bold" ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM, XFT_SLANT, XftTypeInteger,
                    inclinacao == "italic"    ? XFT_SLANT_ITALIC
                    : inclinacao == "oblique" ? XFT_SLANT_OBLIQUE
                                              : XFT_SLANT_ROMAN,
                    nullptr);
    if (fonte == nullptr) {
        return std::nullopt;
    }
    XGlyphInfo medida{};
    XftTextExtentsUtf8(Tela(), fonte, reinterpret_cast<const FcChar8*>(r.titulo.data()),
                       static_cast<int>(r.titulo.size()), &medida);
    XftFontClose(Tela(), fonte);
    // The advance width is used, not the width of the inked area, so blanks at the ends of the
    // title count as well.
    r.texto = medida.xOff;
    return r;
}

::testing::AssertionResult TituloInteiro(TJanela janela) {
    std::optional<TTituloNaBarra> barra;
    // The frame comes a moment after the window is mapped.
    EsperarAte([&] { return (barra = TituloNaBarra(janela)).has_value(); }, 5s);
    if (!barra) {
        return ::testing::AssertionFailure() << "the window has no title bar";
    }
    // A text exactly as wide as the room still passes: 320 in 320 succeeds, 321 fails.
    if (barra->texto > barra->espaco) {
        return ::testing::AssertionFailure()
               << "\"" << barra->titulo << "\" needs " << barra->texto << " px, the title bar of "
               << GeometriaExterna(janela).largura << " px leaves it " << barra->espaco;
    }
    return ::testing::AssertionSuccess();
}

static std::vector<std::string> NomesDeAtomos(TJanela janela, const char* prop) {
    std::vector<std::string> nomes;
    for (auto atomo : Propriedade<unsigned long>(janela, A(prop), XA_ATOM)) {
        // The name is copied because the string belongs to Xlib and has to be released with XFree.
        // It is null for an atom the server cannot name.
        char* nome = XGetAtomName(Tela(), atomo);
        if (nome) {
            nomes.emplace_back(nome);
            XFree(nome);
        }
    }
    return nomes;
}

std::vector<std::string> AcoesPermitidas(TJanela janela) {
    return NomesDeAtomos(janela, "_NET_WM_ALLOWED_ACTIONS");
}

bool PodeMaximizar(TJanela janela) {
    // The title-bar button follows the Motif hints the toolkit sets (openbox keeps the
    // maximise action in _NET_WM_ALLOWED_ACTIONS even when the button is gone).
    auto mwm = Propriedade<unsigned long>(janela, A("_MOTIF_WM_HINTS"), A("_MOTIF_WM_HINTS"));
    constexpr unsigned long kDecoracoes = 1ul << 1, kTodas = 1ul << 0, kMaximizar = 1ul << 6;
    // The first item holds flags that say which others are valid and the third the decorations.
    // Without valid decorations the allowed actions below decide.
    if (mwm.size() >= 3 && (mwm[0] & kDecoracoes)) {
        // With the value 0x41 "all" and "maximise" are both set, so the button is taken away; 0x40
        // alone lists it as present, and 0x01 alone means all decorations, the button included.
        const unsigned long d = mwm[2];
        // With "all" set, the bits listed are the ones taken away.
        return (d & kTodas) ? !(d & kMaximizar) : (d & kMaximizar) != 0;
    }
    for (const auto& n : AcoesPermitidas(janela)) {
        if (n == "_NET_WM_ACTION_MAXIMIZE_HORZ" || n == "_NET_WM_ACTION_MAXIMIZE_VERT") {
            return true;
        }
    }
    return false;
}

bool TemEstado(TJanela janela, const std::string& atomo) {
    for (const auto& n : NomesDeAtomos(janela, "_NET_WM_STATE")) {
        if (n == atomo) {
            return true;
        }
    }
    return false;
}

// Accepts either sign of a minimised window: the older WM_STATE or the EWMH hidden state.
bool Minimizada(TJanela janela) {
    auto wmState = Propriedade<unsigned long>(janela, A("WM_STATE"), A("WM_STATE"));
    if (!wmState.empty() && wmState[0] == IconicState) {
        return true;
    }
    return TemEstado(janela, "_NET_WM_STATE_HIDDEN");
}

// This only asks the window manager, so the caller has to wait for Minimizada before relying on
// it.
void Minimizar(TJanela janela) {
    XIconifyWindow(Tela(), janela, DefaultScreen(Tela()));
    XFlush(Tela());
}

void Ativar(TJanela janela) {
    // Source 2: a pager's request, which the window manager grants without focus stealing
    // prevention.
    MensagemAoGerenciador(janela, A("_NET_ACTIVE_WINDOW"), {2, CurrentTime, 0});
    // Teclar and Digitar need this wait because xdotool's keys go to whichever window has the
    // focus. The method returns after five seconds even when the window did not become active.
    EsperarAte(
        [&] {
            auto ativa = Propriedade<unsigned long>(DefaultRootWindow(Tela()),
                                                    A("_NET_ACTIVE_WINDOW"), XA_WINDOW);
            return !ativa.empty() && ativa[0] == janela;
        },
        5s, 50ms);
}

// Asks for closing as the title bar's button would, so the program may still react, for instance
// with a question. Returns without waiting for the window to go.
void Fechar(TJanela janela) {
    MensagemAoGerenciador(janela, A("_NET_CLOSE_WINDOW"), {CurrentTime, 2});
}

void Teclar(TJanela janela, const std::string& tecla) {
    Ativar(janela);
    Executar({"xdotool", "key", "--clearmodifiers", tecla});
}

// The delay of 20 ms between characters gives the program time to take each one; modifiers held
// down at the moment are released while typing.
void Digitar(TJanela janela, const std::string& texto) {
    Ativar(janela);
    Executar({"xdotool", "type", "--clearmodifiers", "--delay", "20", texto});
}

// Presses a key in a box and takes the box's disappearance as the proof that it was answered;
// false means it is still there at the limit.
bool Responder(TJanela janela, const std::string& tecla, std::chrono::milliseconds limite) {
    Teclar(janela, tecla);
    return EsperarAte([&] { return !Existe(janela); }, limite);
}

namespace {

// The bus process lives as long as this pointer, so it serves all tests of the run and is ended
// when the program exits.
std::unique_ptr<TProcesso> gBarramento;
bool gAcessibilidade = false;

fs::path LeitorDeCaixa() {
#ifdef ORVANE_SOURCE_DIR
    return fs::path(ORVANE_SOURCE_DIR) / "tests" / "e2e" / "support" / "ler_caixa.py";
#else
    // Built without the source folder there is no reader script; the empty path makes
    // IniciarAcessibilidade report false.
    return {};
#endif
}

// Runs the accessibility reader and gives its stdout, or nullopt when it failed.
std::optional<std::string> Ler(std::vector<std::string> argumentos) {
    TProcesso::TOpcoes op;
    op.argumentos = {"/usr/bin/python3", LeitorDeCaixa().string()};
    op.argumentos.insert(op.argumentos.end(), argumentos.begin(), argumentos.end());
    op.lerSaida = true;
    TProcesso leitor(op);
    std::string saida;
    // The output is drained before the exit is awaited, as a reader blocked on a full pipe would
    // not finish. The 20 seconds apply to each line, not to the whole run.
    while (auto linha = leitor.LerLinha(20s)) {
        saida += *linha + "\n";
    }
    // An empty optional also differs from 0, so a reader that has not finished in time counts as
    // failed.
    if (leitor.EsperarFim(20s) != 0) {
        return std::nullopt;
    }
    return saida;
}

} // namespace

// Starts a private session bus and switches accessibility on only when a trial run of the reader
// succeeds. Once that has worked, further calls return true at once.
bool IniciarAcessibilidade() {
    if (gAcessibilidade) {
        return true;
    }
    if (LeitorDeCaixa().empty() || !fs::exists(LeitorDeCaixa())) {
        return false;
    }
    TProcesso::TOpcoes op;
    // Without forking the bus stays a child that TProcesso can end, and its address is printed to
    // descriptor 1, the pipe read below.
    op.argumentos = {"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"};
    op.lerSaida = true;
    gBarramento = std::make_unique<TProcesso>(op);
    auto endereco = gBarramento->LerLinha(10s);
    if (!endereco || endereco->empty()) {
        gBarramento.reset();
        return false;
    }
    // Set in the test process itself, so the reader and the clients started from now on inherit it
    // and meet on the same bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", endereco->c_str(), 1);
    gAcessibilidade = Ler({}).has_value();
    return gAcessibilidade;
}

bool AcessibilidadeAtiva() {
    return gAcessibilidade;
}

// Gives the texts of a box, one per line. Empty when accessibility is off, the window is not
// listed or has no process id, or nothing could be read in time.
std::string TextoDaCaixa(TJanela janela) {
    int pid = -1;
    std::string titulo;
    for (const auto& j : Janelas()) {
        if (j.id == janela) {
            pid = j.pid;
            titulo = j.titulo;
        }
    }
    std::string texto;
    if (pid < 0 || !gAcessibilidade) {
        return texto;
    }
    // The accessibility tree of a new window may lag behind its mapping.
    EsperarAte(
        [&] {
            auto saida = Ler({std::to_string(pid), titulo});
            if (!saida) {
                return false;
            }
            std::istringstream linhas(*saida);
            for (std::string l; std::getline(linhas, l);) {
                auto tab = l.find('\t');
                // Only what follows the first tab is kept; a line without a tab is taken whole. A
                // round that ends with text stops the wait, so a retry starts from an empty string
                // and nothing is doubled.
                texto += (texto.empty() ? "" : "\n") +
                         (tab == std::string::npos ? l : l.substr(tab + 1));
            }
            return !texto.empty();
        },
        15s, 300ms);
    return texto;
}

// Reads the tree once, without the retries of TextoDaCaixa, so for a window that has just appeared
// the caller may have to ask again.
std::vector<TObjetoAcessivel> ArvoreAcessivel(TJanela janela) {
    std::vector<TObjetoAcessivel> objetos;
    int pid = -1;
    std::string titulo;
    for (const auto& j : Janelas()) {
        if (j.id == janela) {
            pid = j.pid;
            titulo = j.titulo;
        }
    }
    if (pid < 0 || !gAcessibilidade) {
        return objetos;
    }
    auto saida = Ler({"--arvore", std::to_string(pid), titulo});
    if (!saida) {
        return objetos;
    }
    std::istringstream linhas(*saida);
    for (std::string l; std::getline(linhas, l);) {
        std::vector<std::string> campos;
        std::istringstream partes(l);
        for (std::string c; std::getline(partes, c, '\t');) {
            campos.push_back(c);
        }
        // A line with another number of fields is skipped; a tab inside a name would cause that.
        // The last two fields are flags, true only for "1".
        if (campos.size() == 6) {
            objetos.push_back(
                {campos[0], campos[1], campos[2], campos[3], campos[4] == "1", campos[5] == "1"});
        }
    }
    return objetos;
}

std::optional<TObjetoAcessivel> ObjetoAcessivel(TJanela janela, const std::string& papel,
                                                const std::string& nome) {
    for (auto& o : ArvoreAcessivel(janela)) {
        if (o.papel == papel && o.nome == nome) {
            return o;
        }
    }
    return std::nullopt;
}

void Capturar(const std::filesystem::path& arquivo) {
    Executar({"import", "-window", "root", arquivo.string()});
}

// Takes screen coordinates, such as those from CentroNaTela. With --sync the pointer has arrived
// before the button is pressed.
void Clicar(int x, int y, int botao) {
    Executar({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
              std::to_string(botao)});
}

// Starts the menu reader and returns after its "pronto" line, so the caller can act between
// construction and Itens. The limit is handed over in seconds: 1500 ms become 1.5. Without
// accessibility or that line, FPronto is not set to true and Itens gives nothing.
TLeitorMenu::TLeitorMenu(int pid, std::chrono::milliseconds limite) {
    if (!gAcessibilidade) {
        return;
    }
    TProcesso::TOpcoes op;
    op.argumentos = {"/usr/bin/python3", LeitorDeCaixa().string(), "--menu", std::to_string(pid),
                     std::to_string(limite.count() / 1000.0)};
    op.lerSaida = true;
    FLeitor = std::make_unique<TProcesso>(op);
    auto linha = FLeitor->LerLinha(20s);
    FPronto = linha && *linha == "pronto";
}

std::vector<TItemMenu> TLeitorMenu::Itens() {
    std::vector<TItemMenu> itens;
    if (!FPronto) {
        return itens;
    }
    // Reads until the reader ends or stays silent for 30 seconds. The items come from a pipe that
    // is used up, so a second call finds nothing more.
    while (auto linha = FLeitor->LerLinha(30s)) {
        std::vector<std::string> campos;
        std::istringstream partes(*linha);
        for (std::string c; std::getline(partes, c, '\t');) {
            campos.push_back(c);
        }
        if (campos.size() != 6) {
            continue;
        }
        TItemMenu item;
        item.nome = campos[0];
        item.ativo = campos[1] == "1";
        item.area = {std::stoi(campos[2]), std::stoi(campos[3]), std::stoi(campos[4]),
                     std::stoi(campos[5])};
        itens.push_back(item);
    }
    FLeitor->EsperarFim(5s);
    return itens;
}

} // namespace nX

// --- TE2eTeste ---

void TE2eTeste::SetUp() {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-display";
    // Has to come before the first client, which takes the flag and the bus address at
    // construction. A failure is only reported, and tests that do not read boxes can still run.
    if (!nX::IniciarAcessibilidade()) {
        std::cerr << "no accessibility bus: box texts cannot be read\n";
    }
    FDemo = std::make_unique<TDemo>();
}

// On failure, collects the evidence while windows and processes still exist: the client logs lie
// in temporary folders that vanish with the clients.
void TE2eTeste::TearDown() {
    if (HasFailure()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path pasta = fs::path(ORVANE_BINARY_DIR) / "e2e-shots";
        fs::create_directories(pasta);
        const fs::path arquivo =
            pasta / (std::string(info->test_suite_name()) + "." + info->name() + ".png");
        std::string nome = arquivo.filename().string();
        for (auto& c : nome) {
            if (c == '/') {
                c = '_';
            }
        }
        nX::Capturar(pasta / nome);
        std::cerr << "screenshot: " << (pasta / nome).string() << "\n";
        // The screenshot stays on the machine that ran the test; the windows as the window
        // manager sees them go with the output.
        std::cerr << "--- windows ---\n";
        for (const auto& j : nX::Janelas()) {
            const auto g = nX::GeometriaCliente(j.id);
            std::cerr << std::hex << "0x" << j.id << std::dec << " pid " << j.pid << " \""
                      << j.titulo << "\" " << g.largura << "x" << g.altura << "+" << g.x << "+"
                      << g.y << (nX::Visivel(j.id) ? " visible" : " hidden")
                      << (nX::PodeMaximizar(j.id) ? " maximisable" : "") << " visual 0x" << std::hex
                      << nX::Visual(j.id) << std::dec << "\n";
        }
        for (auto& c : FClientes) {
            std::cerr << "--- client log ---\n" << c->Log() << "\n";
        }
        // The demo itself may be what failed, and then this request throws; catching it lets the
        // cleanup below run.
        try {
            std::cerr << "--- page calls ---\n" << FDemo->Chamadas().dump(1) << "\n";
        } catch (const std::exception&) {
        }
    }
    // The clients use the demo, so they end first and do not meet a service that has gone.
    FClientes.clear();
    FDemo.reset();
}

// The reference stays valid until TearDown, even when more clients are started: the vector holds
// pointers, so growing it does not move the clients.
TOrvane& TE2eTeste::Iniciar(std::vector<std::string> parametros,
                            const TOrvane::TPreparo& preparar) {
    FClientes.push_back(std::make_unique<TOrvane>(std::move(parametros), preparar));
    return *FClientes.back();
}

// Prepares all clients before launching the first. Copying the files takes time, and doing it
// inside the second loop would spread the starts apart.
std::vector<TOrvane*>
TE2eTeste::IniciarJuntos(const std::vector<std::vector<std::string>>& lancamentos) {
    std::vector<TOrvane*> clientes;
    for (const auto& parametros : lancamentos) {
        FClientes.push_back(std::make_unique<TOrvane>(parametros, nullptr, false));
        clientes.push_back(FClientes.back().get());
    }
    for (TOrvane* c : clientes) {
        c->Comecar();
    }
    return clientes;
}

// Sets FJanela and FPid, which CentroNaTela and the tests rely on. A failed ASSERT leaves only
// this method, so a caller that must not go on has to check for a fatal failure.
void TE2eTeste::AbrirChat(const std::string& produto, const TOrvane::TPreparo& preparar) {
    FJanela = IniciarChatCarregado({}, produto, preparar);
    ASSERT_NE(FJanela, 0u);
    FPid = Cliente().Processo().Pid();
}

// The extra parameters follow the standard ones. The client is started and its window returned
// once the page is ready, or 0 when the window or the page did not come.
nX::TJanela TE2eTeste::IniciarChatCarregado(std::vector<std::string> extra,
                                            const std::string& produto,
                                            const TOrvane::TPreparo& preparar) {
    auto parametros = ParametrosChat(FDemo->Url(), produto);
    parametros.insert(parametros.end(), extra.begin(), extra.end());
    return EsperarChatCarregado(Iniciar(parametros, preparar), produto);
}

void TE2eTeste::Enviar(const std::string& comando) {
    FDemo->Enfileirar(comando);
    ASSERT_TRUE(FDemo->EsperarEnvio(comando)) << "the page did not send " << comando;
}

// Asks the page for an element's rectangle and turns its middle into screen coordinates for
// Clicar. An answer without measures is asked for again every 200 ms until the limit; no answer at
// all ends the search. FJanela has to be set before.
std::optional<std::pair<int, int>> TE2eTeste::CentroNaTela(const std::string& seletor,
                                                           std::chrono::milliseconds limite) {
    auto medidas = [&] {
        size_t n = 0;
        for (const auto& c : FDemo->ChamadasDe("__rect")) {
            n += c["args"][0] == seletor ? 1 : 0;
        }
        return n;
    };
    const auto fim = std::chrono::steady_clock::now() + limite;
    do {
        // Earlier answers for the same selector stay in the list, so the wait is for one more than
        // there are now; otherwise an outdated position could be returned.
        const size_t n = medidas() + 1;
        FDemo->Acao({{"kind", "rect"}, {"selector", seletor}});
        auto c = FDemo->EsperarChamada(
            "__rect", [&](const json& c) { return c["args"][0] == seletor; }, kEspera, n);
        if (!c) {
            return std::nullopt;
        }
        const json& a = (*c)["args"];
        if (a.size() == 5) {
            // The page fills the client area of the chat window.
            const nX::TGeometria g = nX::GeometriaCliente(FJanela);
            // The arguments after the selector are x, y, width and height. With the client area at
            // 100,80 and an element at 10,20 of 50x30, the result is 100 + 10 + 25 = 135 and 80 +
            // 20 + 15 = 115.
            return std::pair<int, int>{g.x + a[1].get<int>() + a[3].get<int>() / 2,
                                       g.y + a[2].get<int>() + a[4].get<int>() / 2};
        }
        std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < fim);
    return std::nullopt;
}

// Waits in three steps: the window appears, the page reports being loaded, and the window offers
// maximising, the sign of chat mode. The load report is not tied to this client, so with several
// clients another one's page can satisfy it. ADD_FAILURE with a return is used since ASSERT macros
// need a method that returns void.
nX::TJanela TE2eTeste::EsperarChatCarregado(TOrvane& cliente, const std::string& produto) {
    const std::string titulo = TituloChat(produto);
    const int pid = cliente.Processo().Pid();
    if (!nX::EsperarJanela(titulo, pid)) {
        ADD_FAILURE() << "no chat window appeared";
        return 0;
    }
    if (!FDemo->EsperarChamada("__loaded")) {
        ADD_FAILURE() << "the chat page did not report being loaded";
        return 0;
    }
    std::optional<nX::TJanela> janela;
    if (!EsperarAte([&] {
            // Looked up again at each test, so the id returned is that of the window present when
            // maximising was offered.
            janela = nX::Procurar(titulo, pid);
            return janela && nX::PodeMaximizar(*janela);
        })) {
        ADD_FAILURE() << "the chat mode was not reached (maximise not offered)";
        return janela.value_or(0);
    }
    return *janela;
}

} // namespace nE2e
