// General operations: TnOrvaneUtils's action log, opening an address in the default browser,
// whole text files, folders beside the program, splitting and console commands; in nSuporte
// what they rest on (the refusals' lines, the masking of secrets, the data folder and the
// folders under it that nothing is followed through a link in). Stateless; every file and
// folder is looked up anew at each call.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TnOrvaneUtils {

// Appends a time-stamped line to the action log ("temp" under the current folder, a file for
// this user alone) while the switch file "logar_orvane" exists in the program folder, its
// secrets masked (MascararSegredos). A log that cannot be written is skipped.
//
// The caller only hands the line over: a thread of the log's own stamps it with the moment of
// the call, looks for the switch and appends it, in the order the lines were handed over by
// every thread. The file is appended to, never read whole nor written again; an existing one
// keeps its encoding (ANSI, or UTF-8 / UTF-16 after its byte-order mark), a new one is ANSI
// without a mark, every line ends with CR LF. At most KLinhasEmEsperaLog lines wait; beyond
// them lines are dropped and counted in one line of their own. At the process's end the lines
// still waiting are written within KEsperaFimLogMs (DescarregarLog).
void LogarAcoesOrvane(const std::string& AMsg);

} // namespace TnOrvaneUtils

namespace nSuporte {

inline constexpr std::size_t KLinhasEmEsperaLog = 4096;
inline constexpr int KEsperaFimLogMs = 1000;

// A refusal's line (a page message or an answer the sender rule turned down, a full queue):
// one line per kind and second at most, so that a page that sends without end costs the
// window a few instructions per message and the log a line per second. The kind is the text
// up to its first " (" (what follows is the detail: an origin, an address). The first refusal
// of a kind is logged at once; the ones in the second after it are counted, and the count is
// logged when that second ends ("<kind>: mais N iguais no último segundo"), which opens the
// next second.
void LogarRecusa(const std::string& AMsg);

// Waits until every line handed over so far is in the file (the counts of refusals not yet
// due included), at most `ALimiteMs`; true when they are. Called at the process's end (also
// from an exit handler of its own) and by tests.
bool DescarregarLog(int ALimiteMs);

// Which refusals get a line of their own, by the clock given: one per kind (TipoDaRecusa) in
// each second from its first, the others counted until that second ends. Not thread-safe: the
// log holds it under its lock.
class TnLimiteRecusas {
public:
    using TnRelogio = std::chrono::steady_clock;
    // Kinds followed at a time; refusals of further kinds share one window.
    static constexpr std::size_t KTiposMax = 64;

    // True when a refusal of `ATipo` at `AAgora` gets its own line; otherwise it is counted.
    bool Admitir(const std::string& ATipo, TnRelogio::time_point AAgora);
    struct TnContagem {
        std::string tipo;
        std::size_t omitidas;
    };
    // The kinds whose second ended by `AAgora` with refusals counted: each gets its count line,
    // which opens its next second; kinds whose second ended with none are forgotten. With
    // `ATodas`, every count now, due or not (at the end).
    std::vector<TnContagem> Vencidas(TnRelogio::time_point AAgora, bool ATodas = false);
    // When the first open second ends; nullopt when none is open.
    std::optional<TnRelogio::time_point> ProximoFim() const;
    // Whether some kind has refusals counted and not yet logged.
    bool TemContagens() const;

private:
    struct TnJanela {
        TnRelogio::time_point fim;
        std::size_t omitidas = 0;
    };
    std::map<std::string, TnJanela> FTipos;
};

// The kind of a refusal line: its text up to its first " (".
std::string TipoDaRecusa(const std::string& ALinha);

// A text as the log shows it: the password of every address's user information and the
// access token replaced by "***", since they let anyone act as the customer and the user.
// The token is the value of the first "token" query parameter up to the end of the text
// (a ready-made token is put into the address as given, "&", "#" and blanks included), less
// a final "&isTalmiro=true".
std::string MascararSegredos(const std::string& ATexto);

} // namespace nSuporte

namespace TnOrvaneUtils {

// Logs the action (secrets masked), then hands the address to the default browser. When the
// browser cannot be started, that is logged too and the system's error passes on.
void AbrirUrlNoBrowser(const std::string& AUrl);

// Writes a text file, always rewriting it whole. With AAppend and an existing file, the file
// keeps the encoding it was read in (ANSI, or UTF-8 / UTF-16 with its byte-order mark) and
// gets AConteudo as one more line; otherwise AConteudo is split into lines and written in
// the ANSI code page without a mark. Every line ends with CR LF. The file is never written
// through a link in its place (the error is raised instead); `APrivado` makes it a file for
// this user alone.
void GravarArquivo(const std::string& AConteudo, const std::string& APath, bool AAppend,
                   bool APrivado = false);

// The file's lines, each followed by CR LF, as UTF-8 text (encoding from the byte-order mark;
// ANSI without one).
std::string PegarConteudoArquivo(const std::string& ANomeArquivo);

} // namespace TnOrvaneUtils

namespace nSuporte {

// The folder under which the client keeps what it writes (the screenshots, the AnyDesk answer
// file, the connectors' logs, the tool-folder caches it learns, the engine's profile), ending
// with the separator: the program folder where files can be made in it, else the user's own
// folder (nPlatform::PastaDadosDoUsuario), made for this user alone. Chosen at the first call
// by trying to write, and kept for the rest of the run.
std::string PegarPastaDados();
// The choice itself, for a program folder and a user's folder: the program folder when
// PastaGravavel says so, or when the user's folder is unknown or cannot be made.
std::string EscolherPastaDados(const std::string& APastaPrograma, const std::string& APastaUsuario);

} // namespace nSuporte

namespace TnOrvaneUtils {

// "temp", relative to the current directory.
std::string PegarDirTemp();
// Below PegarPastaDados nothing is followed through a link: each folder is opened from the one
// before it as itself (nPlatform::PrepararPastasSemLinks), so that a link planted in the data
// folder (its "temp" leading to another user's folder) has nothing written, changed or
// removed through it.

// The "temp" folder under PegarPastaDados, created (one level) when missing; ends with the
// separator.
std::string PegarCriarPastaTemp();
// Creates the chain of folders ADir (parts separated by backslashes, blank ones skipped) under
// PegarPastaDados and returns the deepest one, ending with the separator. Creation failures
// (a link among the parts included) are ignored.
std::string PegarCriarDiretorio(const std::string& ADir);

} // namespace TnOrvaneUtils

namespace nSuporte {

// The same, with the deepest folder one to keep this user's files in
// (nPlatform::PrepararPastaPrivada: a real folder of this user's, for this user alone);
// raises an error naming the folder and the reason when it is not, or when a part is a link.
std::string PegarCriarPastaPrivada(const std::string& ADir);
// The same without making the deepest folder private: for a folder another program writes in
// by its path (AnyDesk's answer file), which must then be no link's.
std::string PegarCriarPastaSemLinks(const std::string& ADir);
// Writes a file for this user alone in the folder ADir made as PegarCriarPastaPrivada makes
// it, never through a link, and returns its path; raises an error naming the file and the
// reason when it cannot.
std::string GravarArquivoPrivado(const std::string& ADir, const std::string& ANome,
                                 std::string_view ABytes);
// Removes the folder ADir under PegarPastaDados and everything in it for good, never leaving it
// through a link (nPlatform::ApagarArvoreSemLinks); nothing is reported.
void ApagarPastaDados(const std::string& ADir);
// The path of ADir under PegarPastaDados, nothing created.
std::string PegarCaminhoDiretorio(const std::string& ADir);

} // namespace nSuporte

namespace TnOrvaneUtils {

// Removes the folder and everything in it for good, without asking; nothing is reported.
void DeleteFolder(const std::string& FolderName, void* AHandle = nullptr);

// The parts of AStr between occurrences of ASep; empty parts stay, and a part that begins
// with a double quote is a quoted text ("" inside stands for one quote).
std::vector<std::string> StrToStrArray(const std::string& AStr, char ASep);

// Runs the command through the command interpreter in folder Work and returns what it
// printed on standard output and standard error; empty when it cannot start.
std::string GetDosOutput(const std::string& CommandLine, const std::string& Work);

} // namespace TnOrvaneUtils
