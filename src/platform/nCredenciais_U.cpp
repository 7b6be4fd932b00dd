// Credentials in memory; see nCredenciais_U.h.
#include "platform/nCredenciais_U.h"

#include "platform/nProxy_U.h"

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

int ValorHex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "%40" -> "@"; a "%" not followed by two hex digits stays as it is.
std::string DecodificarPercentual(const std::string& texto) {
    std::string r;
    r.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '%' && i + 2 < texto.size()) {
            const int alto = ValorHex(texto[i + 1]);
            const int baixo = ValorHex(texto[i + 2]);
            if (alto >= 0 && baixo >= 0) {
                r += static_cast<char>(alto * 16 + baixo);
                i += 2;
                continue;
            }
        }
        r += texto[i];
    }
    return r;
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
    const std::size_t sep = proxy.find("://");
    if (proxy.empty() || sep == std::string::npos) {
        r.proxy = proxy;
        return r;
    }
    const std::size_t inicio = sep + 3;
    const std::size_t arroba = proxy.rfind('@');
    if (arroba != std::string::npos && arroba > inicio) {
        const std::string info = proxy.substr(inicio, arroba - inicio);
        const std::size_t doisPontos = info.find(':');
        TnCredenciais c;
        c.usuario = DecodificarPercentual(info.substr(0, doisPontos));
        if (doisPontos != std::string::npos) {
            c.senha = DecodificarPercentual(info.substr(doisPontos + 1));
        }
        r.credenciais = c;
        r.proxy = proxy.substr(0, inicio) + proxy.substr(arroba + 1);
    } else {
        r.proxy = proxy;
    }
    if (const std::optional<TEnderecoUrl> e = LerEnderecoUrl(r.proxy)) {
        r.alvo.proxy = true;
        r.alvo.host = e->host;
        r.alvo.porta = e->porta;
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
