// Portable proxy rules; see nProxy_U.h.
#include "platform/nProxy_U.h"

#include <cstdint>
#include <map>
#include <vector>

namespace nPlatform {

namespace {

// Folds A to Z by hand, so the result does not depend on the locale and the bytes of UTF-8 letters
// pass unchanged. The matching code below lowers list entries with it and compares them byte for
// byte.
std::string Minusculas(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

std::string Aparar(const std::string& s) {
    std::size_t i = 0;
    std::size_t f = s.size();
    // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would be negative there,
    // count as less than a space and be cut off.
    while (i < f && static_cast<unsigned char>(s[i]) <= ' ') {
        ++i;
    }
    while (f > i && static_cast<unsigned char>(s[f - 1]) <= ' ') {
        --f;
    }
    return s.substr(i, f - i);
}

// Blanks, tabs and line ends separate parts whatever `separadores` holds, and empty parts are
// dropped. With "," as separator, "a, b,,c" gives a, b and c, so callers need not trim the parts
// or check them for emptiness.
std::vector<std::string> Dividir(const std::string& lista, const std::string& separadores) {
    std::vector<std::string> partes;
    std::string atual;
    for (const char c : lista) {
        if (separadores.find(c) != std::string::npos || c == ' ' || c == '\t' || c == '\r' ||
            c == '\n') {
            if (!atual.empty()) {
                partes.push_back(atual);
            }
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.empty()) {
        partes.push_back(atual);
    }
    return partes;
}

// A decimal port of 1 to 65535; 0 otherwise.
int LerPorta(const std::string& texto) {
    // Five digits at most keep the sum at 99999 or below, so it cannot overflow before the range
    // check at the end. Signs and blanks are refused by the digit test.
    if (texto.empty() || texto.size() > 5) {
        return 0;
    }
    int porta = 0;
    for (const char c : texto) {
        if (c < '0' || c > '9') {
            return 0;
        }
        porta = porta * 10 + (c - '0');
    }
    return porta <= 65535 ? porta : 0;
}

// Splits "host:port", "[v6]:port", "host" or "v6"; the port is 0 when absent, -1 when
// malformed.
void SepararHostPorta(const std::string& texto, std::string& host, int& porta) {
    porta = 0;
    if (!texto.empty() && texto[0] == '[') {
        const std::size_t fim = texto.find(']');
        host = texto.substr(1, fim == std::string::npos ? std::string::npos : fim - 1);
        if (fim != std::string::npos && fim + 1 < texto.size()) {
            // After the bracket nothing but ':' and a valid port is accepted. Port 0 counts as
            // malformed too, because LerPorta returns 0 for both.
            porta = texto[fim + 1] == ':' ? LerPorta(texto.substr(fim + 2)) : 0;
            if (porta == 0) {
                porta = -1;
            }
        }
        return;
    }
    const std::size_t doisPontos = texto.rfind(':');
    // A port is looked for when the text has exactly one colon. "host:8080" splits into host and
    // 8080, "host:" gives -1, and "::1" has two colons and is kept whole as an address.
    if (doisPontos != std::string::npos && texto.find(':') == doisPontos) {
        host = texto.substr(0, doisPontos);
        porta = LerPorta(texto.substr(doisPontos + 1));
        if (porta == 0) {
            porta = -1;
        }
        return;
    }
    host = texto; // no port, or a bare IPv6 address
}

std::optional<uint32_t> LerIpv4(const std::string& texto) {
    uint32_t valor = 0;
    int partes = 0;
    std::size_t i = 0;
    // The bound includes size() so that a trailing dot yields one more, empty part and is refused;
    // empty text is refused the same way. Without a trailing dot, i ends at size() + 1 and the
    // loop stops.
    while (i <= texto.size()) {
        std::size_t f = texto.find('.', i);
        if (f == std::string::npos) {
            f = texto.size();
        }
        const std::string parte = texto.substr(i, f - i);
        if (parte.empty() || parte.size() > 3) {
            return std::nullopt;
        }
        int n = 0;
        for (const char c : parte) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            n = n * 10 + (c - '0');
        }
        if (n > 255) {
            return std::nullopt;
        }
        valor = (valor << 8) | static_cast<uint32_t>(n);
        ++partes;
        i = f + 1;
    }
    if (partes != 4) {
        return std::nullopt;
    }
    return valor;
}

// "a.b.c.d/n" against an address; nullopt when `entrada` is no IPv4 network.
std::optional<bool> DentroDaRede(const std::string& host, const std::string& entrada) {
    const std::size_t barra = entrada.find('/');
    if (barra == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<uint32_t> rede = LerIpv4(entrada.substr(0, barra));
    const std::string bitsTexto = entrada.substr(barra + 1);
    if (!rede || bitsTexto.empty() || bitsTexto.size() > 2) {
        return std::nullopt;
    }
    int bits = 0;
    for (const char c : bitsTexto) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        bits = bits * 10 + (c - '0');
    }
    if (bits > 32) {
        return std::nullopt;
    }
    const std::optional<uint32_t> endereco = LerIpv4(host);
    // The entry is a valid network but the host is a name or an IPv6 address. The answer is false
    // rather than nullopt, so callers treat the entry as settled and do not go on to try it as a
    // host name.
    if (!endereco) {
        return false;
    }
    // Zero bits is handled apart because shifting a 32-bit value by 32 is undefined. With 8 bits
    // the shift is 24 and the mask 0xFF000000, so the first part alone is compared. Masking both
    // sides lets the entry carry host bits after the prefix.
    const uint32_t mascara = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
    return (*endereco & mascara) == (*rede & mascara);
}

// '*' matches any run of characters (none included).
bool CasaPadrao(const std::string& texto, const std::string& padrao) {
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t estrela = std::string::npos;
    std::size_t marca = 0;
    while (t < texto.size()) {
        if (p < padrao.size() && padrao[p] == '*') {
            // Remembers the star and the text position where its run begins; the run starts out
            // empty and grows when a later character fails to match.
            estrela = p++;
            marca = t;
        } else if (p < padrao.size() && padrao[p] == texto[t]) {
            ++p;
            ++t;
        } else if (estrela != std::string::npos) {
            // On a mismatch the latest star takes one more character and the pattern resumes just
            // after it. Going back to the latest star is enough, since an earlier one could gain
            // nothing by taking more. For "*.b" against "a.c.b", the star first takes "a", fails
            // at 'c', and ends up taking "a.c".
            p = estrela + 1;
            t = ++marca;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern must be stars, which can match nothing.
    while (p < padrao.size() && padrao[p] == '*') {
        ++p;
    }
    return p == padrao.size();
}

} // namespace

// Takes the host as a URL writes it: case, IPv6 brackets and trailing dots are removed before
// comparing. It works on the text alone and resolves no names.
bool EhLoopback(const std::string& hostOriginal) {
    std::string host = Minusculas(hostOriginal);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    while (!host.empty() && host.back() == '.') {
        host.pop_back();
    }
    if (host == "localhost" ||
        (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0)) {
        return true;
    }
    if (host == "::1" || host == "0:0:0:0:0:0:0:1") {
        return true;
    }
    const std::optional<uint32_t> ip = LerIpv4(host);
    // The whole 127 block counts, not just its first address: the top byte is what is compared.
    return ip && (*ip >> 24) == 127;
}

std::string NormalizarProxy(const std::string& valorOriginal, const std::string& esquemaPadrao) {
    std::string valor = Aparar(valorOriginal);
    if (valor.empty()) {
        return {};
    }
    std::string esquema = esquemaPadrao;
    const std::size_t sep = valor.find("://");
    if (sep != std::string::npos) {
        esquema = Minusculas(valor.substr(0, sep));
        valor.erase(0, sep + 3);
    }
    // A bare "socks" names no version; it is taken as version 4.
    if (esquema == "socks") {
        esquema = "socks4";
    }
    if (esquema != "http" && esquema != "https" && esquema != "socks4" && esquema != "socks4a" &&
        esquema != "socks5" && esquema != "socks5h") {
        return {};
    }
    // The path, query and fragment are cut before the port is read; otherwise "host:8080/" would
    // fail as a malformed port.
    const std::size_t fim = valor.find_first_of("/?#");
    if (fim != std::string::npos) {
        valor.resize(fim);
    }
    // Credentials stay in front of the host; libcurl takes them from there.
    std::string credenciais;
    // The last '@' is the divider, so a user name or password that itself contains '@' stays in
    // one piece. Removing this part first also keeps its colon from being taken for the port's.
    const std::size_t arroba = valor.rfind('@');
    if (arroba != std::string::npos) {
        credenciais = valor.substr(0, arroba + 1);
        valor.erase(0, arroba + 1);
    }
    std::string host;
    int porta = 0;
    SepararHostPorta(valor, host, porta);
    if (host.empty() || porta < 0) {
        return {};
    }
    if (porta == 0) {
        porta = PortaPadrao(esquema);
    }
    // SepararHostPorta has removed the brackets of an IPv6 address; they are put back so that the
    // port's colon can be told from those of the address.
    const bool v6 = host.find(':') != std::string::npos;
    return esquema + "://" + credenciais + (v6 ? "[" + host + "]" : host) + ":" +
           std::to_string(porta);
}

// Whether a no_proxy list exempts the address. Entries may be "*", an IPv4 network, or a name with
// an optional port; a name covers itself and its subdomains. Entries are lowered and stripped of
// IPv6 brackets but `endereco.host` is compared as it stands, so it must arrive in lower case and
// without brackets.
bool ExcecaoDoAmbiente(const TEnderecoUrl& endereco, const std::string& lista) {
    for (const std::string& bruta : Dividir(lista, ",")) {
        std::string entrada = Minusculas(bruta);
        if (entrada == "*") {
            return true;
        }
        if (const std::optional<bool> naRede = DentroDaRede(endereco.host, entrada)) {
            if (*naRede) {
                return true;
            }
            continue;
        }
        std::string host;
        int porta = 0;
        SepararHostPorta(entrada, host, porta);
        // An entry without a port (0) applies to every port; one with a malformed port is skipped,
        // and the rest of the list still counts.
        if (porta < 0 || (porta > 0 && porta != endereco.porta)) {
            continue;
        }
        // "*.example.com", ".example.com" and "example.com" are all reduced to the last form, so
        // the three mean the same here.
        if (host.rfind("*.", 0) == 0) {
            host.erase(0, 1);
        }
        if (!host.empty() && host[0] == '.') {
            host.erase(0, 1);
        }
        if (host.empty()) {
            continue;
        }
        const std::string& alvo = endereco.host;
        // The character before the suffix must be a dot: "example.com" covers "a.example.com" but
        // not "badexample.com". The length test comes first so that the index of that dot cannot
        // go below zero.
        if (alvo == host || (alvo.size() > host.size() &&
                             alvo.compare(alvo.size() - host.size(), host.size(), host) == 0 &&
                             alvo[alvo.size() - host.size() - 1] == '.')) {
            return true;
        }
    }
    return false;
}

// Whether a bypass list of patterns exempts the address. Unlike in ExcecaoDoAmbiente, a pattern
// must match the whole host, so "example.com" does not cover its subdomains unless written with a
// star or a leading dot. An entry may also start with a scheme, which limits it to addresses of
// that scheme.
bool ExcecaoPorPadroes(const TEnderecoUrl& endereco, const std::string& lista) {
    for (const std::string& bruta : Dividir(lista, ";,")) {
        std::string entrada = Minusculas(bruta);
        if (entrada == "<local>") {
            // "<local>" means a name without dots. The colon test keeps out IPv6 addresses, which
            // have no dots either.
            if (endereco.host.find('.') == std::string::npos &&
                endereco.host.find(':') == std::string::npos) {
                return true;
            }
            continue;
        }
        const std::size_t sep = entrada.find("://");
        if (sep != std::string::npos) {
            if (entrada.substr(0, sep) != endereco.esquema) {
                continue;
            }
            entrada.erase(0, sep + 3);
        }
        if (const std::optional<bool> naRede = DentroDaRede(endereco.host, entrada)) {
            if (*naRede) {
                return true;
            }
            continue;
        }
        std::string padrao;
        int porta = 0;
        SepararHostPorta(entrada, padrao, porta);
        if (porta < 0 || (porta > 0 && porta != endereco.porta)) {
            continue;
        }
        if (!padrao.empty() && padrao[0] == '.') {
            std::string comEstrela = "*";
            // ".example.com" becomes "*.example.com", which matches subdomains but not the bare
            // domain.
            comEstrela += padrao;
            padrao = std::move(comEstrela);
        }
        if (!padrao.empty() && CasaPadrao(endereco.host, padrao)) {
            return true;
        }
    }
    return false;
}

// Picks the proxy from a list such as "http=a:80;https=b:81;socks=c:1080", or from a plain "a:80"
// meant for all schemes. The order is the address's own scheme, the plain entry, then socks.
// `esquema` must be in lower case, as the names in the list are lowered before the lookup.
std::string ProxyDaListaWindows(const std::string& lista, const std::string& esquema) {
    std::map<std::string, std::string> porEsquema;
    std::string geral;
    for (const std::string& entrada : Dividir(lista, ";")) {
        const std::size_t igual = entrada.find('=');
        if (igual == std::string::npos) {
            if (geral.empty()) {
                geral = entrada;
            }
            continue;
        }
        const std::string nome = Minusculas(entrada.substr(0, igual));
        // The first entry of a name wins, as does the first plain entry above; later duplicates
        // are ignored.
        if (porEsquema.count(nome) == 0) {
            porEsquema[nome] = entrada.substr(igual + 1);
        }
    }
    const auto proprio = porEsquema.find(esquema);
    if (proprio != porEsquema.end()) {
        // The name before '=' tells which addresses the entry serves, not how to talk to the
        // proxy, hence "http" here even for https addresses. An entry that cannot be used returns
        // empty at once, without trying the plain or socks entries.
        return NormalizarProxy(proprio->second, "http");
    }
    if (!geral.empty()) {
        return NormalizarProxy(geral, "http");
    }
    const auto socks = porEsquema.find("socks");
    if (socks != porEsquema.end()) {
        return NormalizarProxy(socks->second, "socks4");
    }
    return {};
}

// Finds the proxy from environment variables, read through `ler` so that the source can be
// replaced. The exceptions come first; then all_proxy, the variable of the address's scheme and
// the SOCKS server are tried in turn. A value NormalizarProxy rejects counts as absent, so the
// next source gets its chance.
std::string ProxyDoAmbiente(const TEnderecoUrl& endereco,
                            const std::function<std::optional<std::string>(const char*)>& ler) {
    auto variavel = [&](const std::string& minusculo) -> std::string {
        // A variable that is set but blank counts as unset, so the name in capitals is still
        // tried.
        if (std::optional<std::string> v = ler(minusculo.c_str()); v && !Aparar(*v).empty()) {
            return *v;
        }
        std::string maiusculo = minusculo;
        for (char& c : maiusculo) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        if (std::optional<std::string> v = ler(maiusculo.c_str()); v && !Aparar(*v).empty()) {
            return *v;
        }
        return {};
    };
    if (ExcecaoDoAmbiente(endereco, variavel("no_proxy"))) {
        return {};
    }
    std::string proxy = NormalizarProxy(variavel("all_proxy"));
    if (proxy.empty() && (endereco.esquema == "http" || endereco.esquema == "https")) {
        proxy = NormalizarProxy(variavel(endereco.esquema + "_proxy"));
    }
    if (proxy.empty()) {
        const std::string servidor = variavel("socks_server");
        if (!servidor.empty()) {
            // Any version other than "4", including none, means SOCKS 5. A scheme written in the
            // server's value overrides this default.
            proxy = NormalizarProxy(servidor,
                                    Aparar(variavel("socks_version")) == "4" ? "socks4" : "socks5");
        }
    }
    return proxy;
}

// Reads a settings listing and answers in three ways: nullopt when the mode is not "manual", so
// these settings decide nothing; an empty string for a direct connection; otherwise the proxy.
std::optional<std::string> ProxyDoGnome(const TEnderecoUrl& endereco, const std::string& listagem) {
    // Lines "org.gnome.system.proxy[.sub] key value", values in GVariant text form.
    std::map<std::string, std::string> valores;
    std::size_t inicio = 0;
    while (inicio < listagem.size()) {
        std::size_t fim = listagem.find('\n', inicio);
        if (fim == std::string::npos) {
            fim = listagem.size();
        }
        const std::string linha = listagem.substr(inicio, fim - inicio);
        inicio = fim + 1;
        const std::size_t a = linha.find(' ');
        // The second space ends the key. The value is everything after it and may hold spaces
        // itself, as a list does.
        const std::size_t b = a == std::string::npos ? a : linha.find(' ', a + 1);
        if (b == std::string::npos) {
            continue;
        }
        std::string esquema = linha.substr(0, a);
        const std::string raiz = "org.gnome.system.proxy";
        if (esquema.rfind(raiz, 0) != 0) {
            continue;
        }
        esquema.erase(0, raiz.size());
        if (!esquema.empty() && esquema[0] == '.') {
            esquema.erase(0, 1);
        }
        // Keys are stored under their group without the root: a "host" line of the "http" group
        // becomes "http.host", while top-level keys such as "mode" keep their bare name.
        const std::string chave =
            (esquema.empty() ? "" : esquema + ".") + linha.substr(a + 1, b - a - 1);
        valores[chave] = Aparar(linha.substr(b + 1));
    }
    // 'text' (a quote inside escaped with a backslash) and ['a', 'b'] (items joined by
    // commas).
    auto texto = [](const std::string& v) {
        std::string r;
        bool dentro = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const char c = v[i];
            if (!dentro) {
                if (c == '\'' || c == '"') {
                    dentro = true;
                } else if (c == ',') {
                    // Outside quotes commas alone are kept; brackets, blanks and type marks are
                    // dropped. "['a', 'b']" thus becomes "a,b", which ExcecaoPorPadroes can split,
                    // and an empty list becomes empty text.
                    r += ',';
                }
                continue;
            }
            if (c == '\\' && i + 1 < v.size()) {
                r += v[++i];
            } else if (c == '\'' || c == '"') {
                dentro = false;
            } else {
                r += c;
            }
        }
        return r;
    };
    const auto modo = valores.find("mode");
    if (modo == valores.end() || texto(modo->second) != "manual") {
        return std::nullopt;
    }
    if (const auto ignorar = valores.find("ignore-hosts");
        ignorar != valores.end() && ExcecaoPorPadroes(endereco, texto(ignorar->second))) {
        return std::string();
    }
    auto servidor = [&](const std::string& grupo, const std::string& esquemaProxy) {
        const auto host = valores.find(grupo + ".host");
        const auto porta = valores.find(grupo + ".port");
        if (host == valores.end()) {
            return std::string();
        }
        const std::string nome = texto(host->second);
        if (nome.empty()) {
            return std::string();
        }
        // The port is a bare number in the listing, so it is not passed through `texto`. A port of
        // 0 is left out of the value, and NormalizarProxy then fills in the scheme's default.
        const int numero = porta == valores.end() ? 0 : LerPorta(porta->second);
        std::string valor = nome;
        if (numero > 0) {
            valor += ':';
            valor += std::to_string(numero);
        }
        return NormalizarProxy(valor, esquemaProxy);
    };
    const auto mesmo = valores.find("use-same-proxy");
    const std::string http = servidor("http", "http");
    // When one proxy serves all, the HTTP one is used for every scheme and comes before SOCKS.
    // Without a usable HTTP host the choice goes on by scheme.
    if (mesmo != valores.end() && mesmo->second == "true" && !http.empty()) {
        return http;
    }
    std::string proxy;
    if (endereco.esquema == "http") {
        proxy = http;
    } else if (endereco.esquema == "https") {
        proxy = servidor("https", "http");
    }
    // SOCKS serves addresses of other schemes and those whose own proxy is not set. If it is
    // missing too, the empty string returned means direct, not undecided.
    if (proxy.empty()) {
        proxy = servidor("socks", "socks5");
    }
    return proxy;
}

// Takes a colon-separated list of desktop names, where one known name is enough: "ubuntu:GNOME" is
// true through its second part. Names are compared whole and without regard to case; an empty list
// gives false.
bool DesktopUsaProxyDoGnome(const std::string& xdgCurrentDesktop) {
    for (const std::string& nome : Dividir(xdgCurrentDesktop, ":")) {
        const std::string n = Minusculas(nome);
        if (n == "gnome" || n == "unity" || n == "x-cinnamon" || n == "cinnamon" ||
            n == "pantheon" || n == "deepin" || n == "ukui" || n == "budgie") {
            return true;
        }
    }
    return false;
}

} // namespace nPlatform
