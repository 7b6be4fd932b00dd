// The operating-system layer: everything the client takes from the machine it runs on.
// One interface; the backends are os_posix.cpp + os_x11.cpp (Linux, X11) and os_win32.cpp
// (Windows). Callers never test the platform themselves.
//
// Text is UTF-8 std::string on both sides of this interface; "ANSI" bytes appear only where
// the functions say so.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nPlatform {

// The native path separator ('\\' on Windows, '/' elsewhere).
char PathSeparator();

// Folder of the running executable, ending with the native separator.
std::string PegarPastaPrograma();

// Joins a folder (with or without trailing separator) and a relative path written with
// backslashes ("temp\\orvane_screenshots\\"), splitting it at '\\' and joining with the native
// separator. Empty parts are dropped; a trailing backslash keeps a trailing separator.
std::string JuntarCaminho(const std::string& pasta, const std::string& relativoComBarraInvertida);

// The folder part of a path: everything up to and including its last path delimiter (on
// Windows also the drive colon); empty when there is none.
std::string PastaDoCaminho(const std::string& caminho);

// The last component of a path (after the last delimiter).
std::string NomeDoArquivo(const std::string& caminho);

// A path as a toolkit hands it over, written with '/' ("C:/Users/joana/relatório.pdf"), in the
// native form: on Windows every '/' becomes '\\'; elsewhere it is unchanged. Paths from the
// file dialogs go through here once, so that the folder part, the name and the extension are
// found where the native delimiters are.
std::string CaminhoNativo(std::string_view caminho);

// --- ANSI code page (Windows: CP_ACP; elsewhere Windows-1252 through iconv) ---

// UTF-8 text to bytes of the ANSI code page, as that code page writes them: on Windows-1252
// characters it cannot represent become '?', and so do invalid UTF-8 sequences; where the
// system code page is UTF-8 the text stays as it is, an invalid sequence as U+FFFD.
std::string ParaAnsi(std::string_view utf8);
// Bytes of the ANSI code page to UTF-8 text.
std::string DeAnsi(std::string_view ansi);

// A program's file name on this system: `base` with ".exe" on Windows, unchanged elsewhere.
std::string NomeExecutavel(const std::string& base);

// The file-name pattern that matches every file: "*.*" on Windows, where it also matches names
// without a dot; "*" elsewhere, where "*.*" would hide them.
std::string PadraoTodosArquivos();

// --- files and folders (paths are UTF-8) ---

bool ArquivoExiste(const std::string& caminho); // a regular file; a directory does not count
bool PastaExiste(const std::string& caminho);
// Creates one folder level; true on success. Failure is not an error here.
bool CriarPasta(const std::string& caminho);
// Removes a folder and everything in it for good, without any user interface; the result
// is ignored by every caller, so nothing is reported. A root (the file system's, a drive's,
// a share's), however it is written, is never removed; a link (a reparse point) in the
// folder's place is removed itself, not what it leads to.
void ApagarArvore(const std::string& caminho);
// Whether the path is absolute on this system ("/..." here, "X:\..." or "\\..." on
// Windows): a folder written for another system is then not taken as relative to the
// current folder.
bool CaminhoAbsoluto(const std::string& caminho);
// Size in bytes from the file's attributes (the file is not opened), 64-bit; -1 on failure.
int64_t TamanhoArquivo(const std::string& caminho);
// Writes `bytes` to the file, made or emptied, never through a link: a symbolic link in the
// file's place (on Windows any reparse point) is refused, and what it points to stays as it
// was. `privado`: the file is for this user alone (POSIX 0600, also when it was there before
// and is ours; Windows: the rights it inherits from its folder, as every file there). False
// on failure, with the system's reason in `motivo`.
bool GravarBytesArquivo(const std::string& caminho, std::string_view bytes, bool privado,
                        std::string& motivo);
// Appends to the file, made when missing (for this user alone when `privado`, as above), never
// through a link in its place. `montar` gets the file's first bytes (up to 3), its last bytes
// (up to 2) and its size, and gives the bytes to append: what is there is never read whole nor
// written again. Each write lands at the file's end, also when another process appends at the
// same time. False on failure, with the system's reason in `motivo`.
using TMontarAcrescimo =
    std::function<std::string(std::string_view inicio, std::string_view fim, uint64_t tamanho)>;
bool AcrescentarArquivo(const std::string& caminho, const TMontarAcrescimo& montar, bool privado,
                        std::string& motivo);
// Makes the folder (one level) when missing and checks that it is one to keep this user's
// files in: a real folder, not a link (on Windows not a reparse point), owned by this user
// (POSIX), and for this user alone (POSIX 0700: a folder of ours open to others is closed;
// Windows: the rights it inherits from its parent). False, with the system's reason in
// `motivo`, when it is not.
bool PrepararPastaPrivada(const std::string& caminho, std::string& motivo);
// --- folders below a data folder, never through a link ---
// `base` is opened as the system names it (the program folder, the user's own folder); each
// of `partes` below it is opened from the folder before it as itself, never through a link
// (POSIX: openat with O_NOFOLLOW | O_DIRECTORY from the held descriptor; Windows: a reparse
// point is refused, and each part stays open while the work goes on, so that it cannot be
// renamed or replaced meanwhile). A part that is a link or no folder, "." or "..", or holds a
// separator fails the call (false, the system's reason in `motivo`), and nothing is written,
// changed or removed through it.

// Makes the chain (missing parts one level each); with `privado`, the last part is made one to
// keep this user's files in, as PrepararPastaPrivada says (its rights changed through the
// opened folder, never through a path).
bool PrepararPastasSemLinks(const std::string& base, const std::vector<std::string>& partes,
                            bool privado, std::string& motivo);
// Makes the chain as above and writes `bytes` to the file `nome` in its last part, as
// GravarBytesArquivo does (never through a link in the file's place).
bool GravarBytesSemLinks(const std::string& base, const std::vector<std::string>& partes,
                         const std::string& nome, std::string_view bytes, bool privado,
                         std::string& motivo);
// Removes the last part of the chain and everything in it for good: its parents are opened as
// above (a link among them: nothing is removed), and within it every link is removed itself,
// never followed (POSIX: unlinkat from held descriptors). Nothing is reported.
void ApagarArvoreSemLinks(const std::string& base, const std::vector<std::string>& partes);

// Removes a file; a link in its place is removed itself, never what it leads to. True when
// the name is gone (also when there was none).
bool ApagarArquivo(const std::string& caminho);
// Whether files can be made in the folder, found by making one and removing it at once (its
// rights alone do not tell: a read-only mount, a share, a policy).
bool PastaGravavel(const std::string& pasta);
// This user's own folder for the client's files where the program folder cannot be written,
// ending with the separator: on Windows %LOCALAPPDATA%\Orvane\, elsewhere
// $XDG_DATA_HOME/orvane/ ($XDG_DATA_HOME when absolute), else ~/.local/share/orvane/. Not
// made here; empty when the system names no such place.
std::string PastaDadosDoUsuario();

// --- processes ---

// Runs "cmd.exe /C " + commandLine (POSIX: /bin/sh -c, the working folder searched first for
// the executable) hidden, in folder `work`, stdout and stderr on one pipe so the output stays
// interleaved; waits without limit for the pipe to close and the process to end. Output is
// read in pieces of at most 255 bytes, each converted from ANSI on its own. Empty when the
// process cannot be started.
std::string ExecutarComandoConsole(const std::string& commandLine, const std::string& work);

// Hands an address to the default browser (ShellExecute "open"; xdg-open with the address as
// one argument, no shell). When the system refuses to start it (no handler, an address over
// the limit of one program argument, ...) raises std::runtime_error: KFalhaAbrirNavegador
// followed by the system's reason. What the browser does afterwards is not examined.
void AbrirNoNavegadorPadrao(const std::string& url);
inline constexpr const char* KFalhaAbrirNavegador = "Não foi possível abrir o navegador padrão: ";

// Starts a program by the shell, minimized when asked (ShellExecute "open" with
// SW_MINIMIZE). The result is not examined.
void IniciarPrograma(const std::string& caminhoExe, bool minimizado);

// --- top-level windows of the desktop, any process ---

// Whether a top-level window with exactly this title exists (FindWindow with no class).
// An empty title finds nothing.
bool JanelaExiste(const std::string& titulo);
// Whether such a window has been shown by its owner: visible, or minimised. A window made and
// not yet shown (its owner is still placing it) is not.
bool JanelaMostrada(const std::string& titulo);
// Finds such a window, restores it and brings it to the foreground; true when found.
bool RestaurarEAtivarJanela(const std::string& titulo);

// --- the taskbar button of one of our windows (its native handle: an HWND on Windows) ---

// Shows how far a piece of work is on the window's taskbar button; a `total` of 0 or less
// shows work of unknown length. Windows: ITaskbarList3. X11 desktops have no common way
// to show it, so there the window's own display is all there is and this does nothing.
void MostrarProgressoBotaoTarefa(void* janela, int64_t feito, int64_t total);
// Takes the progress off the button again.
void OcultarProgressoBotaoTarefa(void* janela);

// --- one owner per window title, across processes ---

// Claims `titulo` for this process on this desktop (POSIX: the X display of $DISPLAY, for
// this user; Windows: this session), without waiting. True when this process holds the claim
// now, also when it already did; false while another live process holds it. The claim lasts
// until the process ends, and the system drops it when the process dies, however it dies, so
// a dead holder never blocks; programs this process starts do not inherit it. An empty title
// is never claimed (false). Where no claim can be recorded at all (POSIX: no private folder
// for it), true, so that every launch goes on as if no other held the title. Call it from
// the main thread: Windows ties the claim to the thread that made it.
bool AssumirTitulo(const std::string& titulo);
// For the backends: the fixed-length name of a claim's key, 16 hex digits (64-bit FNV-1a of
// its bytes).
std::string NomeDaChave(std::string_view chave);
// The frame the window manager will give a window of ours that is not shown yet (its native
// handle), asked of it before the window is seen and awaited up to `limiteMs`; nullopt when
// the window system has no such question or no answer came (the frame is then known only
// once the window is shown).
struct TMargensMoldura {
    int esquerda = 0, direita = 0, topo = 0, base = 0;
};
std::optional<TMargensMoldura> PedirMargensMoldura(unsigned long janela, int limiteMs);
// This user's private folder for run-time files of the session (title claims, facts of the
// display remembered between launches): $XDG_RUNTIME_DIR when it is private, else a private
// "orvane-<uid>" in the temporary folder; empty when neither is to be had or trusted. POSIX
// only: empty on Windows, whose claims are named kernel objects.
std::string PastaPrivadaDeExecucao();
// On X11 a window's visual is fixed when the window is made, and the one OpenGL takes is known
// only once the OpenGL library has been loaded and has asked the server (a good part of a
// start). The visual OpenGL took on this display at an earlier launch of this user, kept in
// the private folder above and keyed by the display, what its server offers and the
// variables that steer the OpenGL library: 0 when none is remembered. Always 0 on Windows,
// whose windows take their pixel format when they are first drawn with OpenGL.
unsigned long VisualOpenGLLembrado();
// Remembers it for the launches that follow on this display (nothing on Windows).
void LembrarVisualOpenGL(unsigned long visual);
// The title bar the system itself draws over every window: its caption font and the width of
// one of its buttons, in points (1/72 inch, whatever the display's density). Windows: the
// non-client metrics (SPI_GETNONCLIENTMETRICS). nullopt on X11, where the window manager
// draws the title in a font of its own settings, which it publishes to no one.
struct TBarraTitulo {
    std::string fonte;  // the family, UTF-8
    double tamanho = 0; // the font's height, in points
    bool negrito = false;
    double larguraBotao = 0;
};
std::optional<TBarraTitulo> BarraTituloDoSistema();

// --- system facts ---

// Whether the program runs as the superuser (POSIX: effective user id 0). Windows has no such
// user: false there.
bool UsuarioEhSuperusuario();

// Ends the process `pid` at once, without giving it a say (POSIX: SIGKILL; Windows:
// TerminateProcess); true when the system accepted.
bool EncerrarProcesso(long long pid);

// The operating system's display name ("Windows 10", "Windows XP", "Debian GNU/Linux 12").
std::string NomeSistemaOperacional();

// Windows' own version numbers (major, minor, build), as the system reports them whatever the
// executable's manifest claims; nullopt off Windows.
struct TVersaoWindows {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
};
std::optional<TVersaoWindows> VersaoWindows();

struct TFormatoData {
    std::string padraoDataCurta; // e.g. "dd/MM/yyyy" (letters d, M, y; the separator between)
    char separadorData = '/';
    char separadorHora = ':';
};
// The logged-on user's short date format and separators.
TFormatoData FormatoDataUsuario();
// A C library date and time format (strftime conversions, as nl_langinfo's D_FMT and T_FMT
// give them) turned into that form; nullopt when the date lacks a day, a month or a year.
// Portable, so that every backend and test can use it.
std::optional<TFormatoData> FormatoDataDeStrftime(const std::string& formatoData,
                                                  const std::string& formatoHora);

// The Internet Explorer registry values under HKLM "Software\\Microsoft\\Internet Explorer".
// The reader returns nullopt when the key cannot be opened. A platform without a registry
// gives an empty std::function: there is no Internet Explorer to be outdated.
using TLeitorRegistroIE = std::function<std::optional<std::string>(const std::string& valor)>;
TLeitorRegistroIE LeitorRegistroIE();

// The local calendar time of a moment. Safe from any thread: the C library's localtime buffer
// is shared by the whole process, so every caller goes through here.
std::tm HoraLocal(std::time_t momento);

// --- network ---

// The proxy the system's settings give for an address, the same settings the chat page
// follows: empty for a direct connection, otherwise "scheme://host:port" with scheme http,
// https, socks4 or socks5 (the form libcurl takes). Loopback addresses are always direct,
// as they are for the page. Windows: the user's Internet settings (automatic configuration
// by a script address or by detection first; when that gives no answer, the manual proxy with
// its bypass list, "<local>" included). POSIX: the manual proxy of a GNOME-family desktop's
// settings where the desktop is one and gsettings answers, otherwise the environment
// (all_proxy, http_proxy, https_proxy, SOCKS_SERVER and no_proxy, each also in capitals,
// which the page's engine reads). May take as long as
// automatic detection takes; call it off the user interface's thread.
std::string ProxyParaUrl(const std::string& url);

// Sockets as the system's handle in an integer; -1 when none could be made.
// A stream or datagram socket (socket()'s arguments) that programs started later, console
// commands included, never inherit: made so in the same call, so a program started by
// another thread at that moment cannot inherit it either.
std::intptr_t AbrirSocketNaoHerdavel(int familia, int tipo, int protocolo);
// Shuts both directions of a socket down, waking whoever waits on it; it stays open.
void DesligarSocket(std::intptr_t socket);
// Closes a socket; 0 on success.
int FecharSocket(std::intptr_t socket);

// --- command line ---

// The launch arguments, argument 0 the executable. Windows: the raw command line split by
// DividirLinhaComando. POSIX: argv as the shell split it, empty arguments dropped.
std::vector<std::string> ArgumentosLinhaComando();
// Called once by main() with its argv (used by the POSIX backend; ignored on Windows unless
// DefinirArgumentos overrode them).
void RegistrarArgv(int argc, char** argv);
// Replaces the arguments for the rest of the process (tests).
void DefinirArgumentos(std::vector<std::string> args);
// Drops what DefinirArgumentos set: the process's own arguments count again (tests).
void RestaurarArgumentos();
// For the backends' ArgumentosLinhaComando (portable storage): the arguments given to
// DefinirArgumentos, nullopt when it was never called; and the argv given to RegistrarArgv,
// unchanged (empty when it was never called).
std::optional<std::vector<std::string>> ArgumentosDefinidos();
std::vector<std::string> ArgvRegistrado();

// Windows command-line splitting, portable: arguments are separated by runs of characters
// with codes 1 to 32; a double quote starts a quoted stretch running to the next double quote
// (or the end); quotes are removed; an empty quoted pair at the start of an argument is
// skipped, so an empty argument cannot be passed.
std::vector<std::string> DividirLinhaComando(std::string_view linha);

// The HTTP library (libcurl), loaded on first use rather than with the program: its own
// dependencies would lengthen every start. Null, with the loader's message in `erro`, when
// it cannot be loaded. Never unloaded.
void* AbrirBibliotecaHttp(std::string& erro);
// A function of a library opened above; null when it has none of that name.
void* SimboloBiblioteca(void* biblioteca, const char* nome);

} // namespace nPlatform
