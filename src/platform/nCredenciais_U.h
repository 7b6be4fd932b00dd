// Names and passwords for a proxy or a site that asks for them: the ones the user typed in
// for the chat page, and the ones the proxy setting itself carries
// ("http://user:password@proxy:3128"). The page and the upload share them. They live in this
// process's memory only: never written to a file, to the action log or to the engine's
// profile, and gone when the process ends. Safe from any thread: the window's thread stores
// what the user gave, an upload's worker reads it.
#pragma once

#include <optional>
#include <string>

namespace nPlatform {

struct TnCredenciais {
    std::string usuario;
    std::string senha;
};

// Whom credentials are for: a proxy (by host and port, whatever its scheme) or a site (by
// scheme, host and port: its origin).
struct TnAlvoCredenciais {
    bool proxy = false;
    std::string esquema; // a site's scheme, lower case; empty for a proxy
    std::string host;    // lower case, IPv6 without brackets
    int porta = 0;
};

void GuardarCredenciais(const TnAlvoCredenciais& alvo, const TnCredenciais& credenciais);
void EsquecerCredenciais(const TnAlvoCredenciais& alvo);
std::optional<TnCredenciais> CredenciaisGuardadas(const TnAlvoCredenciais& alvo);

// The site an address belongs to; nullopt for an address without scheme or host.
std::optional<TnAlvoCredenciais> SiteDoEndereco(const std::string& url);

// A proxy as ProxyParaUrl gives it ("scheme://[user[:password]@]host:port"), apart from the
// credentials it may carry: `proxy` without them (what libcurl and the page's engine are
// given), `alvo` the proxy's host and port, `credenciais` the name and password
// percent-decoded, nullopt when it names none. All empty for a direct connection.
struct TnProxySeparado {
    std::string proxy;
    TnAlvoCredenciais alvo;
    std::optional<TnCredenciais> credenciais;
};
TnProxySeparado SepararCredenciais(const std::string& proxy);

// The credentials to give a proxy that `proxy` (ProxyParaUrl's form) names: the ones stored
// for that proxy (the user is asked only once the setting's own have been refused), else the
// setting's own; nullopt when there are none.
std::optional<TnCredenciais> CredenciaisDoProxy(const TnProxySeparado& proxy);

} // namespace nPlatform
