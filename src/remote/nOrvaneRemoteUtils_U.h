// Remote assistance as the rest of the client sees it: the connector factory and its
// wrappers, the location of a tool's folder, the parameter string reader, and the pieces of
// the chat window's remote-assistance commands that need no window.
#pragma once

#include "remote/nOrvaneRemoteConnection_U.h"

#include <memory>
#include <string>
#include <vector>

namespace nRemoto {

// "real", "tight" or "anydesk" (exact, case-sensitive); any other name gives no connector.
std::unique_ptr<TnOrvaneRemoteConnection> CriarObjVNC(const std::string& ATipo);
// One connector for one call, without notification; freed also when the call fails, and the
// failure goes on to the caller. A name without connector does nothing.
void ConectarVNC(const std::string& ATipo, const std::string& AParameters);
void DesconectarVNC(const std::string& ATipo, const std::string& AParameters);

} // namespace nRemoto

// The tool folder and the parameter reader the connectors share, in the class of stateless
// operations.
namespace TnOrvaneUtils {

// The tool's folder: the first candidate that is an absolute path on this system (then the
// cached folder, appended last) that holds the executable; otherwise the user is told and
// asked for a file, whose folder is accepted and cached only when it holds the executable.
// Empty when none.
std::string PegarPathPasta(std::vector<std::string> APathsPossiveis,
                           const std::string& APathArqCache, const std::string& ANome,
                           const std::string& AExeObrigatorio);
// The same with caches in more than one place: the folder of each of `ACachesLidos` that
// exists is tried after the candidates, in that order, and a folder the user picks is
// written to `ACacheGravado`.
std::string PegarPathPasta(std::vector<std::string> APathsPossiveis,
                           const std::vector<std::string>& ACachesLidos,
                           const std::string& ACacheGravado, const std::string& ANome,
                           const std::string& AExeObrigatorio);

// The value of `AChave` in "key=value;key=value": keys compared trimmed and with ASCII
// letters upper-cased, the first match wins, the value comes back as written. Items without
// exactly one "=" are skipped. Empty when absent.
std::string GetValorParametro(const std::string& AChave, const std::string& ADic);

} // namespace TnOrvaneUtils

namespace nRemoto {

// Whether an attendant's address may reach a command line: a host name or IPv4 address with
// an optional ":port", so ASCII letters, digits, ".", "-" and ":" only, not empty and not
// beginning with "-" (which the tools would take for an option).
bool ValidarEnderecoAtendente(const std::string& AEndereco);

// The page command "ConnectRemoteAttendantListening" split at "|": field 1 the attendant's
// address, field 2 (optional) the tool name. Without a tool name RealVNC connects and nobody
// is notified; with one, that tool's connector gets `ANotificacao`. An invalid address, a
// missing address or an unknown tool runs nothing. Failures go on to the caller.
void ConectarAtendente(const std::vector<std::string>& ACampos, const TnNotificacao& ANotificacao);
// The page command "CloseVNCConnection": always the RealVNC disconnect.
void DesconectarAtendente();

// The two scripts the chat page runs when a connector reports `ATexto`, in order.
std::vector<std::string> MontarScriptsNotificacao(const std::string& ATexto);

} // namespace nRemoto
