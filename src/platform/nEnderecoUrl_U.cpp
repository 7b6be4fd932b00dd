// Reading an address; see nEnderecoUrl_U.h.
#include "platform/nEnderecoUrl_U.h"

#include <array>
#include <cstdint>

namespace nPlatform {

namespace {

char Minuscula(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EhLetra(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EhDigito(char c) {
    return c >= '0' && c <= '9';
}

int ValorHex(char c) {
    if (EhDigito(c)) {
        return c - '0';
    }
    c = Minuscula(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "%40" -> "@"; a "%" not followed by two hex digits stays as it is.
std::string DecodificarPercentual(std::string_view texto) {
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

// The schemes whose addresses a browser reads with backslashes as slashes.
bool EsquemaEspecial(std::string_view esquema) {
    return esquema == "http" || esquema == "https" || esquema == "ws" || esquema == "wss" ||
           esquema == "ftp";
}

// One part of an IPv4 address as a browser reads it: decimal, "0x" hexadecimal or, with a
// leading zero, octal.
std::optional<std::uint64_t> NumeroIpv4(std::string_view parte) {
    int base = 10;
    if (parte.size() >= 2 && parte[0] == '0' && Minuscula(parte[1]) == 'x') {
        base = 16;
        parte.remove_prefix(2);
    } else if (parte.size() >= 2 && parte[0] == '0') {
        base = 8;
        parte.remove_prefix(1);
    }
    std::uint64_t valor = 0;
    for (const char c : parte) {
        const int d = ValorHex(c);
        if (d < 0 || d >= base) {
            return std::nullopt;
        }
        valor = valor * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (valor > 0xFFFFFFFFull) {
            return std::nullopt;
        }
    }
    return valor;
}

// A host whose last label is a number is an IPv4 address to a browser, or no host at all.
bool TerminaEmNumero(std::string_view host) {
    if (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);
    }
    const std::size_t ponto = host.rfind('.');
    const std::string_view ultima = ponto == std::string_view::npos ? host : host.substr(ponto + 1);
    if (ultima.empty()) {
        return false;
    }
    bool digitos = true;
    for (const char c : ultima) {
        digitos = digitos && EhDigito(c);
    }
    return digitos || NumeroIpv4(ultima).has_value();
}

// "127.1", "0x7f.0.0.1", "2130706433" -> "127.0.0.1"; nullopt when malformed.
std::optional<std::string> LerIpv4(std::string_view host) {
    if (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);
    }
    std::array<std::uint64_t, 4> partes{};
    std::size_t n = 0;
    while (true) {
        const std::size_t ponto = host.find('.');
        const std::string_view parte = host.substr(0, ponto);
        if (parte.empty() || n == partes.size()) {
            return std::nullopt;
        }
        const std::optional<std::uint64_t> valor = NumeroIpv4(parte);
        if (!valor) {
            return std::nullopt;
        }
        partes[n++] = *valor;
        if (ponto == std::string_view::npos) {
            break;
        }
        host.remove_prefix(ponto + 1);
    }
    // Every part but the last is one byte; the last fills the bytes left.
    std::uint64_t endereco = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (partes[i] > 255) {
            return std::nullopt;
        }
        endereco = (endereco << 8) | partes[i];
    }
    const unsigned bitsRestantes = 8u * static_cast<unsigned>(5 - n);
    if (partes[n - 1] >= (std::uint64_t{1} << bitsRestantes)) {
        return std::nullopt;
    }
    endereco = (endereco << bitsRestantes) | partes[n - 1];
    std::string r;
    for (int deslocamento = 24; deslocamento >= 0; deslocamento -= 8) {
        if (!r.empty()) {
            r += '.';
        }
        r += std::to_string((endereco >> deslocamento) & 0xFF);
    }
    return r;
}

// The text between the brackets, in its short form; nullopt when it is no IPv6 address.
std::optional<std::string> LerIpv6(std::string_view texto) {
    std::array<std::uint16_t, 8> pedacos{};
    std::size_t n = 0;
    std::optional<std::size_t> compressao;
    std::size_t i = 0;
    if (texto.substr(0, 2) == "::") {
        compressao = 0;
        i = 2;
    } else if (!texto.empty() && texto[0] == ':') {
        return std::nullopt;
    }
    while (i < texto.size()) {
        if (n == pedacos.size()) {
            return std::nullopt;
        }
        if (texto[i] == ':') {
            if (compressao) {
                return std::nullopt;
            }
            compressao = n;
            ++i;
            continue;
        }
        std::size_t fim = i;
        while (fim < texto.size() && fim - i < 4 && ValorHex(texto[fim]) >= 0) {
            ++fim;
        }
        if (fim < texto.size() && texto[fim] == '.') {
            // An IPv4 address in the last two pieces ("::ffff:192.0.2.1").
            if (n > 6) {
                return std::nullopt;
            }
            // Four decimal parts, no leading zeros: the browser's rule inside brackets.
            std::string_view v4 = texto.substr(i);
            std::uint32_t valor = 0;
            for (int k = 0; k < 4; ++k) {
                const std::size_t ponto = v4.find('.');
                const std::string_view parte = v4.substr(0, ponto);
                if ((k < 3) != (ponto != std::string_view::npos) || parte.empty() ||
                    parte.size() > 3 || (parte.size() > 1 && parte[0] == '0')) {
                    return std::nullopt;
                }
                std::uint32_t numero = 0;
                for (const char c : parte) {
                    if (!EhDigito(c)) {
                        return std::nullopt;
                    }
                    numero = numero * 10 + static_cast<std::uint32_t>(c - '0');
                }
                if (numero > 255) {
                    return std::nullopt;
                }
                valor = (valor << 8) | numero;
                v4.remove_prefix(ponto == std::string_view::npos ? v4.size() : ponto + 1);
            }
            pedacos[n++] = static_cast<std::uint16_t>(valor >> 16);
            pedacos[n++] = static_cast<std::uint16_t>(valor & 0xFFFF);
            i = texto.size();
            break;
        }
        if (fim == i) {
            return std::nullopt;
        }
        std::uint16_t valor = 0;
        for (std::size_t k = i; k < fim; ++k) {
            valor = static_cast<std::uint16_t>(valor * 16 + ValorHex(texto[k]));
        }
        pedacos[n++] = valor;
        i = fim;
        if (i < texto.size()) {
            if (texto[i] != ':' || i + 1 == texto.size()) {
                return std::nullopt;
            }
            ++i;
        }
    }
    if (compressao) {
        const std::size_t depois = n - *compressao;
        for (std::size_t k = 0; k < depois; ++k) {
            pedacos[7 - k] = pedacos[n - 1 - k];
        }
        for (std::size_t k = *compressao; k < 8 - depois; ++k) {
            pedacos[k] = 0;
        }
    } else if (n != pedacos.size()) {
        return std::nullopt;
    }

    // The first longest run of two or more zero pieces becomes "::".
    std::size_t inicioRun = 8;
    std::size_t tamanhoRun = 1;
    for (std::size_t k = 0; k < 8;) {
        std::size_t f = k;
        while (f < 8 && pedacos[f] == 0) {
            ++f;
        }
        if (f - k > tamanhoRun) {
            inicioRun = k;
            tamanhoRun = f - k;
        }
        k = f == k ? k + 1 : f;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string r;
    for (std::size_t k = 0; k < 8; ++k) {
        if (k == inicioRun) {
            r += "::";
            k += tamanhoRun - 1;
            continue;
        }
        if (!r.empty() && r.back() != ':') {
            r += ':';
        }
        std::string pedaco;
        for (std::uint16_t v = pedacos[k];; v = static_cast<std::uint16_t>(v >> 4)) {
            pedaco.insert(pedaco.begin(), kHex[v & 0xF]);
            if (v < 16) {
                break;
            }
        }
        r += pedaco;
    }
    return r;
}

// A name: percent-decoded, lower-cased, without the characters no host may hold.
std::optional<std::string> LerNome(std::string_view texto) {
    std::string host = DecodificarPercentual(texto);
    for (char& c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return std::nullopt;
        }
        switch (c) {
        case '#':
        case '%':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return std::nullopt;
        default:
            c = Minuscula(c);
        }
    }
    if (host.empty()) {
        return std::nullopt;
    }
    if (TerminaEmNumero(host)) {
        return LerIpv4(host);
    }
    return host;
}

// A port of 1 to 65535, leading zeros allowed; nullopt otherwise.
std::optional<int> LerPorta(std::string_view texto) {
    if (texto.empty()) {
        return std::nullopt;
    }
    long valor = 0;
    for (const char c : texto) {
        if (!EhDigito(c)) {
            return std::nullopt;
        }
        valor = valor * 10 + (c - '0');
        if (valor > 65535) {
            return std::nullopt;
        }
    }
    if (valor == 0) {
        return std::nullopt;
    }
    return static_cast<int>(valor);
}

} // namespace

int PortaPadrao(std::string_view esquema) {
    if (esquema == "http" || esquema == "ws") {
        return 80;
    }
    if (esquema == "https" || esquema == "wss") {
        return 443;
    }
    if (esquema == "ftp") {
        return 21;
    }
    if (esquema.substr(0, 5) == "socks") {
        return 1080;
    }
    return 0;
}

std::string HostParaUrl(const std::string& host) {
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

namespace {

// As a browser: blanks and controls around the address go, tabs and line breaks inside it
// are not there.
std::string Limpar(std::string_view url) {
    while (!url.empty() && static_cast<unsigned char>(url.front()) <= 0x20) {
        url.remove_prefix(1);
    }
    while (!url.empty() && static_cast<unsigned char>(url.back()) <= 0x20) {
        url.remove_suffix(1);
    }
    std::string texto;
    texto.reserve(url.size());
    for (const char c : url) {
        if (c != '\t' && c != '\n' && c != '\r') {
            texto += c;
        }
    }
    return texto;
}

// The scheme at the start of `texto`, lower case, and the position of its ":"; nullopt when
// the text does not start with one.
std::optional<std::size_t> LerEsquema(const std::string& texto, std::string& esquema) {
    std::size_t i = 0;
    if (texto.empty() || !EhLetra(texto[0])) {
        return std::nullopt;
    }
    while (i < texto.size() && (EhLetra(texto[i]) || EhDigito(texto[i]) || texto[i] == '+' ||
                                texto[i] == '-' || texto[i] == '.')) {
        esquema += Minuscula(texto[i++]);
    }
    if (i == texto.size() || texto[i] != ':') {
        return std::nullopt;
    }
    return i;
}

} // namespace

std::optional<TnEsquemaUrl> LerEsquemaUrl(std::string_view url) {
    const std::string texto = Limpar(url);
    TnEsquemaUrl r;
    const std::optional<std::size_t> doisPontos = LerEsquema(texto, r.esquema);
    if (!doisPontos) {
        return std::nullopt;
    }
    const std::size_t inicio = *doisPontos + 1;
    r.resto = texto.substr(inicio, texto.find_first_of("?#", inicio) - inicio);
    return r;
}

std::optional<TEnderecoUrl> LerEnderecoUrl(std::string_view url) {
    const std::string texto = Limpar(url);
    TEnderecoUrl endereco;
    const std::optional<std::size_t> doisPontos = LerEsquema(texto, endereco.esquema);
    if (!doisPontos) {
        return std::nullopt;
    }
    std::size_t i = *doisPontos;
    ++i;
    const bool especial = EsquemaEspecial(endereco.esquema);
    auto barra = [&](char c) { return c == '/' || (especial && c == '\\'); };
    if (i + 1 >= texto.size() || !barra(texto[i]) || !barra(texto[i + 1])) {
        return std::nullopt;
    }
    i += 2;
    std::size_t fim = i;
    while (fim < texto.size() && !barra(texto[fim]) && texto[fim] != '?' && texto[fim] != '#') {
        ++fim;
    }
    std::string_view autoridade = std::string_view(texto).substr(i, fim - i);

    // The last "@" ends the user information: "user@evil.com@host" names host.
    if (const std::size_t arroba = autoridade.rfind('@'); arroba != std::string_view::npos) {
        const std::string_view info = autoridade.substr(0, arroba);
        autoridade.remove_prefix(arroba + 1);
        if (!info.empty()) {
            const std::size_t doisPontos = info.find(':');
            endereco.comCredenciais = true;
            endereco.usuario = DecodificarPercentual(info.substr(0, doisPontos));
            if (doisPontos != std::string_view::npos) {
                endereco.senha = DecodificarPercentual(info.substr(doisPontos + 1));
            }
        }
    }

    std::string_view host = autoridade;
    std::optional<std::string_view> porta;
    if (!autoridade.empty() && autoridade.front() == '[') {
        const std::size_t fecha = autoridade.find(']');
        if (fecha == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view depois = autoridade.substr(fecha + 1);
        if (!depois.empty()) {
            if (depois.front() != ':') {
                return std::nullopt;
            }
            porta = depois.substr(1);
        }
        const std::optional<std::string> v6 = LerIpv6(autoridade.substr(1, fecha - 1));
        if (!v6) {
            return std::nullopt;
        }
        endereco.host = *v6;
    } else {
        if (const std::size_t p = autoridade.find(':'); p != std::string_view::npos) {
            host = autoridade.substr(0, p);
            porta = autoridade.substr(p + 1);
        }
        std::optional<std::string> nome = LerNome(host);
        if (!nome) {
            return std::nullopt;
        }
        endereco.host = std::move(*nome);
    }

    // "host:" names no port: the scheme's own.
    endereco.porta = PortaPadrao(endereco.esquema);
    if (porta && !porta->empty()) {
        const std::optional<int> valor = LerPorta(*porta);
        if (!valor) {
            return std::nullopt;
        }
        endereco.porta = *valor;
    }
    return endereco;
}

std::optional<TnOrigem> PegarOrigem(std::string_view url) {
    std::optional<TEnderecoUrl> endereco = LerEnderecoUrl(url);
    if (!endereco || (endereco->esquema != "http" && endereco->esquema != "https")) {
        return std::nullopt;
    }
    return TnOrigem{std::move(endereco->esquema), std::move(endereco->host), endereco->porta};
}

std::string OrigemParaTexto(const TnOrigem& origem) {
    return origem.Esquema + "://" + HostParaUrl(origem.Host) + ":" + std::to_string(origem.Porta);
}

} // namespace nPlatform
