// The client's one reading of an address: what the sender rule compares (origins), what the
// proxy lookup and the credentials store key on (scheme, host, port, the proxy's name and
// password), and what the page policy (politica/nPoliticaPagina_U) judges for the engine layer,
// which hands it each address as the engine would load it. Every reader of an
// address goes through here, so that two parts of the client never disagree on which host an
// address names.
//
// The reading is a browser's (the WHATWG URL standard, RFC 3986 where it agrees), for the
// parts that decide where a connection goes: scheme, user information, host, port. The path
// and what follows are not read. Where a browser would guess, this reader refuses: an address
// whose host is empty ("http:///api") has no host here, though a browser takes the first path
// segment for one; nothing of the client should connect to, or trust, a host nobody named.
// Standard C++ only: the core, the Qt layer and the engine module all build it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nPlatform {

struct TEnderecoUrl {
    std::string esquema; // lower case: "http", "https", "socks5", ...
    // Lower case. An IPv6 address without its brackets, in its short form (RFC 5952: "::1",
    // "fe80::2"), an IPv4 address in dotted decimal ("127.0.0.1" for "0x7f.1"), a name as
    // written, trailing dot included ("example.com." is another host to a browser).
    std::string host;
    int porta = 0; // the scheme's default (PortaPadrao) when the address names none
    // "scheme://user:password@host": both percent-decoded ("%40" -> "@"). comCredenciais is
    // false when the address has no user information at all.
    bool comCredenciais = false;
    std::string usuario;
    std::string senha;
};

// Scheme, user information, host and port of an absolute address "scheme://authority...".
// Blanks and C0 controls around the address are dropped, tabs and line breaks inside it
// ignored, as a browser does. nullopt without "//" after the scheme, for an empty or malformed
// host, a port that is not a number from 1 to 65535, or an IPv6 address that does not parse.
std::optional<TEnderecoUrl> LerEnderecoUrl(std::string_view url);

// The scheme of any address, "mailto:" and "about:" ones included, and what its ":" is
// followed by up to the query or fragment ("mailto:a@b.com?subject=x": "mailto", "a@b.com"),
// read as LerEnderecoUrl reads them. nullopt when the address does not start with a scheme.
struct TnEsquemaUrl {
    std::string esquema; // lower case
    std::string resto;
};
std::optional<TnEsquemaUrl> LerEsquemaUrl(std::string_view url);

// The port a scheme connects to when an address names none: http and ws 80, https and wss
// 443, ftp 21, the SOCKS schemes 1080; 0 for any other.
int PortaPadrao(std::string_view esquema);

// The host as it goes into an address: an IPv6 address in brackets, anything else as it is.
std::string HostParaUrl(const std::string& host);

// A web origin: scheme, host and port. Only http and https addresses have one here; any other
// address (about:, data:, file:, chrome-error:, ...) is opaque and matches nothing. The port is
// always filled in (80, 443 when the address names none), so "https://h" and "https://h:443"
// are the same origin.
struct TnOrigem {
    std::string Esquema;
    std::string Host; // as TEnderecoUrl::host: IPv6 without brackets
    int Porta = 0;
    bool operator==(const TnOrigem&) const = default;
};

// The origin of an address; nullopt when it has none or LerEnderecoUrl refuses it.
std::optional<TnOrigem> PegarOrigem(std::string_view url);

// "https://chat.example.com:443", "http://[::1]:8080": for the action log.
std::string OrigemParaTexto(const TnOrigem& origem);

} // namespace nPlatform
