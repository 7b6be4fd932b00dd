// Credentials in memory; see nCredenciais_U.h.
#include "platform/nCredenciais_U.h"

#include "platform/nEnderecoUrl_U.h"

#include <map>
#include <mutex>

namespace nPlatform {

namespace {

std::mutex& Trava() {
    static std::mutex trava;
    return trava;
}

std::map<std::string, TnCredenciais>& Guardadas() {
    static std::map<std::string, TnCredenciais> guardadas;
    return guardadas;
}

std::string Chave(const TnAlvoCredenciais& alvo) {
    return (alvo.proxy ? std::string("proxy ") : "site " + alvo.esquema + "://") + alvo.host + ":" +
           std::to_string(alvo.porta);
}

} // namespace

void GuardarCredenciais(const TnAlvoCredenciais& alvo, const TnCredenciais& credenciais) {
    std::lock_guard<std::mutex> trava(Trava());
    Guardadas()[Chave(alvo)] = credenciais;
}

void EsquecerCredenciais(const TnAlvoCredenciais& alvo) {
    std::lock_guard<std::mutex> trava(Trava());
    Guardadas().erase(Chave(alvo));
}

std::optional<TnCredenciais> CredenciaisGuardadas(const TnAlvoCredenciais& alvo) {
    std::lock_guard<std::mutex> trava(Trava());
    const auto achada = Guardadas().find(Chave(alvo));
    if (achada == Guardadas().end()) {
        return std::nullopt;
    }
    return achada->second;
}

std::optional<TnAlvoCredenciais> SiteDoEndereco(const std::string& url) {
    const std::optional<TEnderecoUrl> endereco = LerEnderecoUrl(url);
    if (!endereco) {
        return std::nullopt;
    }
    TnAlvoCredenciais alvo;
    alvo.esquema = endereco->esquema;
    alvo.host = endereco->host;
    alvo.porta = endereco->porta;
    return alvo;
}

TnProxySeparado SepararCredenciais(const std::string& proxy) {
    TnProxySeparado r;
    const std::optional<TEnderecoUrl> e = LerEnderecoUrl(proxy);
    if (!e) {
        r.proxy = proxy;
        return r;
    }
    r.proxy = e->esquema + "://" + HostParaUrl(e->host) + ":" + std::to_string(e->porta);
    r.alvo.proxy = true;
    r.alvo.host = e->host;
    r.alvo.porta = e->porta;
    if (e->comCredenciais) {
        r.credenciais = TnCredenciais{e->usuario, e->senha};
    }
    return r;
}

std::optional<TnCredenciais> CredenciaisDoProxy(const TnProxySeparado& proxy) {
    if (proxy.proxy.empty()) {
        return std::nullopt;
    }
    // The user is asked only once the setting's own were refused: what they gave wins.
    if (std::optional<TnCredenciais> dadas = CredenciaisGuardadas(proxy.alvo)) {
        return dadas;
    }
    return proxy.credenciais;
}

} // namespace nPlatform
