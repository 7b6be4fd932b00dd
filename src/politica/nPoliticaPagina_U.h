// What the embedded browser lets a page do around it, decided once, here, on the client's one
// reading of an address (platform/nEnderecoUrl_U): where a frame may go, which addresses the
// default browser gets, what a page asking for a permission is told, which downloads are
// offered and under what name, and which proxy or site may ask the user for a name and
// password and what its question says. The engine layer turns the engine's requests into
// these questions and carries out the answers; nothing here knows the engine. Standard C++
// only: the core, the Qt layer and the engine module all build it.
#pragma once

#include "platform/nEnderecoUrl_U.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nPoliticaPagina {

// --- navigation

// How a navigation was started, as the engine tells it.
enum class TnTipoNavegacao {
    Link,
    Digitada,
    Formulario,
    Historico,
    Recarga,
    Redirecionamento,
    Outra
};

enum class TnNavegacao {
    Carregar,         // the engine loads it
    Recusar,          // nothing happens
    AbrirNoNavegador, // not loaded here: the default browser gets the address
    TentarNovamente,  // the button of the client's own page for a failed load
};

// What becomes of a frame's navigation to `AUrl`. The main frame shows web pages: http and
// https, and the engine's page for a failed sub-load; a blank or data page only when the
// client loads it itself (typed). Sub-frames load what a page may embed. Mail addresses go to
// the default browser, any other scheme (a program's own, file: in the main frame, ...) is
// refused. "orvane:tentar-novamente" is the client's page for a failed load asking for a new
// try, from the main frame only (the adapter knows whether that page is shown).
TnNavegacao DecidirNavegacao(std::string_view AUrl, TnTipoNavegacao ATipo, bool AFramePrincipal);

// Whether an address may go to the default browser: http and https with a host, mailto with
// someone to write to.
bool AbrirForaPermitido(std::string_view AUrl);

// A page asking for a new window: never opened here; the default browser gets the address
// when the user's own click asked for it and AbrirForaPermitido allows it.
bool AbrirNovaJanela(std::string_view AUrl, bool APeloUsuario);

// Whether a page gets a permission it asks for (notifications, location, camera, the
// clipboard, ...): never, without asking the user, and nothing of it is remembered.
bool ConcederPermissao(std::string_view AOrigem);

// --- what the engine saw of a request

enum class TnTipoPedido {
    FramePrincipal, // the main frame's navigation, or a download (the engine loads those alike)
    SubFrame,       // a frame's navigation inside the page
    Recurso,        // anything a document fetches (script, picture, XHR, ...)
};

// One request as the engine saw it before it went out.
struct TnPedido {
    std::string Url; // the address asked for
    TnTipoPedido Tipo = TnTipoPedido::Recurso;
    // The client's own navigation (it typed the address, no document started it), or an HTTP
    // redirect its server answered with.
    bool DoCliente = false;
    std::string Iniciador; // the origin of the document that started it; empty for DoCliente
    std::string UrlPagina; // what the main frame showed (the first party)
};

// --- downloads

enum class TnRecusa {
    Nenhuma,
    Desconhecido,    // the engine saw no request for it
    SubFrame,        // a frame's navigation inside the page became the download
    PaginaDeFora,    // the main frame shows no page of the service
    IniciadorDeFora, // a document of another origin (a frame inside the page) started it
    SemGesto,        // the engine tells that no act of the user's started it
    MesmaRajada,     // it went out before another download's question was answered
};

// Whether a download is offered to the user (a save dialog). Only the service's own main
// frame may start one: the client's own navigation, or a document of one of `AOrigens`
// (the service's) while the main frame shows one of them; never a frame inside the page,
// never another origin's document. `APeloUsuario` is whether a user's act started it, where
// the engine tells (nullopt: it does not); one without is refused. `ADaRajada`: its request
// went out while another download's question was open, or before that was answered; it is
// refused, so that one question is open at a time and a burst of downloads asks once.
TnRecusa AvaliarDownload(const std::optional<TnPedido>& APedido, std::optional<bool> APeloUsuario,
                         bool ADaRajada, const std::vector<nPlatform::TnOrigem>& AOrigens);

// The action log's line for a refused download: why, and the origin that started it (never
// the whole address, which may carry a token).
std::string DescreverRecusa(TnRecusa ARecusa, const std::optional<TnPedido>& APedido);

// The longest name, in bytes, a download is proposed under: what file systems take.
inline constexpr std::size_t KMaxNomeDownload = 255;

// The name (UTF-8) the save dialog proposes for a download its server named `ANome`:
// control and bidirectional characters (which can hide a name's real extension) become "_";
// zero-width, format and separator characters (U+200B, U+2060, U+FEFF, U+2028, ...) go;
// leading dots go (nothing is saved as a hidden file unasked), and so do trailing dots and
// blanks (Windows drops them itself); a Windows device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, with any extension) gets a "_" in front; a name over KMaxNomeDownload bytes is cut,
// never inside a character, keeping its extension. "arquivo" when nothing is left.
std::string NomeDownload(std::string_view ANome);

// --- names and passwords

// Who asks for a name and password: a proxy (any request of the page goes through it) or a
// site, for the request `Pedido` (nullopt: the engine saw no request for that address).
struct TnPedidoCredenciais {
    bool Proxy = false;
    std::optional<TnPedido> Pedido;
};

// Whether the user is asked at all. The proxy may ask; a site only for the service's own
// main frame: the client's own navigation (its server's redirects included), or a request of
// a document of `AOrigens` to one of `AOrigens` while the main frame shows one of them. A
// frame's navigation inside the page never asks, whatever its origin, and no request goes to
// a host outside the service's with what the user typed.
bool PodePerguntarCredenciais(const TnPedidoCredenciais& APedido,
                              const std::vector<nPlatform::TnOrigem>& AOrigens);

// The site a request for `AUrl` asks for: scheme, host and port as every reader of an address
// reads them, the key the store of credentials (platform/nCredenciais_U) keeps them under.
struct TnSite {
    std::string Esquema;
    std::string Host;
    int Porta = 0;
};
std::optional<TnSite> SiteDoPedido(std::string_view AUrl);

// The question's text: who asks, plainly ("O site chat.example.com, porta 443, pede usuário
// e senha."), then what it says of itself (the realm) as one run of plain text, cut as every
// box text is cut (texto/nTexto_U.h). `APorta` 0: not known.
std::string TextoPerguntaCredenciais(bool AProxy, std::string_view AHost, int APorta,
                                     std::string_view ARealm);

// A text from outside (a realm, a host a proxy names) as one run of plain text: control,
// format and separator characters become blanks, blanks around it go.
std::string TextoDeFora(std::string_view ATexto);

} // namespace nPoliticaPagina
