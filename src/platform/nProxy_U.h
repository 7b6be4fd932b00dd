// The portable rules behind ProxyParaUrl: the bypass lists and the proxy notations of the
// environment, of GNOME's settings and of Windows' Internet settings. Addresses are read by
// LerEnderecoUrl (nEnderecoUrl_U.h). No operating-system header here; the backends supply the
// settings themselves.
#pragma once

#include "platform/nEnderecoUrl_U.h"

#include <functional>
#include <optional>
#include <string>

namespace nPlatform {

// localhost and its subdomains, 127.0.0.0/8 and ::1: never through a proxy.
bool EhLoopback(const std::string& host);

// A proxy as "scheme://host:port" from a setting's notation ("host:port", "host",
// "http://host:port/", "socks5://host"): the scheme `esquemaPadrao` when it names none,
// the scheme's default port when it names none (http 80, https 443, socks 1080). Empty for
// an empty value or an unknown scheme.
std::string NormalizarProxy(const std::string& valor, const std::string& esquemaPadrao = "http");

// The environment's bypass list (no_proxy): entries separated by commas or blanks; "*"
// bypasses everything; "example.com" and ".example.com" match that host and its subdomains;
// an IPv4 address or network ("10.0.0.0/8") matches addresses inside it; ":port" narrows an
// entry to that port.
bool ExcecaoDoAmbiente(const TEnderecoUrl& endereco, const std::string& lista);

// A bypass list of patterns (Windows' ProxyOverride, GNOME's ignore-hosts): entries
// separated by semicolons, commas or blanks; "*" stands for any run of characters, case is
// ignored, ".example.com" means "*.example.com"; "<local>" matches names without a dot;
// IPv4 networks as above; "scheme://" and ":port" narrow an entry.
bool ExcecaoPorPadroes(const TEnderecoUrl& endereco, const std::string& lista);

// The proxy for a scheme from Windows' notation: "host:port" for every scheme, or
// "http=host:port;https=host:port;socks=host:port" (socks= applies to every scheme without
// an entry of its own, as SOCKS version 4). Normalized; empty when none applies.
std::string ProxyDaListaWindows(const std::string& lista, const std::string& esquema);

// The environment's proxy for an address: all_proxy, then http_proxy or https_proxy by the
// address's scheme, then SOCKS_SERVER (SOCKS_VERSION 4 or 5); no_proxy bypasses. Each name
// is read in lower case first, then in capitals. `ler` gives a variable's value or nullopt.
std::string ProxyDoAmbiente(const TEnderecoUrl& endereco,
                            const std::function<std::optional<std::string>(const char*)>& ler);

// GNOME's proxy for an address from the output of
// `gsettings list-recursively org.gnome.system.proxy` in mode "manual": the host and port of
// the scheme (or the HTTP one for every scheme when use-same-proxy is on and one is set),
// then SOCKS; empty (direct) when ignore-hosts bypasses the address or no host is set.
// nullopt in the other modes ("none"; "auto", whose script is not run here) and when the
// output holds no mode: the environment decides then, as it does for the chat page.
std::optional<std::string> ProxyDoGnome(const TEnderecoUrl& endereco, const std::string& listagem);

// Whether a desktop of the GNOME family (XDG_CURRENT_DESKTOP, colon-separated) keeps its proxy
// in GNOME's settings.
bool DesktopUsaProxyDoGnome(const std::string& xdgCurrentDesktop);

} // namespace nPlatform
