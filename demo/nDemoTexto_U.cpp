/*
 * Turns what the client sends into values the demo service can use, and makes text fit for HTML,
 * JSON, URLs and file names. A token runs through three steps in order: Base64 to bytes,
 * Windows-1252 bytes to UTF-8, then the split into named fields. The query reader comes before
 * them and leaves "+" alone, so a Base64 value reaches the decoder intact. The functions keep no
 * state between calls; the only static data are constant tables.
 */
#include "nDemoTexto_U.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>

namespace nDemoTexto {

// Collects six bits per letter and emits a byte whenever eight are there. For "TWE=", T (19) and W
// (22) give 12 bits, whose upper eight are 77, "M"; E (4) brings the 4 left over to 10, giving 97,
// "a". The last 2 bits are dropped.
std::optional<std::string> DecodificarBase64(std::string_view texto) {
    static constexpr std::string_view alfabeto =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string saida;
    unsigned acumulado = 0;
    int bits = 0;
    bool fim = false;
    for (char c : texto) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        if (c == '=') {
            // After the first "=" only blanks and further "=" may follow; a letter then makes the
            // whole text invalid.
            fim = true;
            continue;
        }
        auto pos = alfabeto.find(c);
        if (pos == std::string_view::npos || fim) {
            return std::nullopt;
        }
        // Older bits run off the top of the unsigned value harmlessly, since at most the low 12
        // are still needed.
        acumulado = (acumulado << 6) | static_cast<unsigned>(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            saida.push_back(static_cast<char>((acumulado >> bits) & 0xFF));
        }
    }
    return saida;
}

std::string DeWindows1252(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter the bytes go back unchanged, so the result may then not be UTF-8.
        return std::string(bytes);
    }
    std::string saida;
    // iconv takes a pointer to non-const input and advances it, hence the copy.
    std::string entrada(bytes);
    char* in = entrada.data();
    size_t inLeft = entrada.size();
    std::array<char, 1024> buffer{};
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        // What was converted before a stop is kept first, so a replacement character lands in its
        // proper place. E2BIG only means the buffer is full: the next round goes on with it
        // emptied.
        saida.append(buffer.data(), buffer.size() - outLeft);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // Bytes that Windows-1252 leaves undefined (0x81, 0x8D, ...): show the
            // replacement character and go on.
            saida += "\xEF\xBF\xBD";
            // Stepping over the rejected byte by hand is what lets the loop end.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return saida;
}

std::vector<TCampoToken> LerCamposToken(const std::string& textoPlano) {
    static const std::array<std::pair<const char*, const char*>, 8> nomes = {{
        {"data", "Data"},
        {"CodigoProduto", "Código do produto"},
        {"NomeProdutoEVersao", "Produto e versão"},
        {"CnpjCliente", "CNPJ do cliente"},
        {"EmailUsuario", "E-mail do usuário"},
        {"NomeUsuario", "Nome do usuário"},
        {"NroSegundosExpira", "Validade (segundos)"},
        {"Sala", "Sala"},
    }};
    std::vector<std::string> partes;
    std::string atual;
    for (char c : textoPlano) {
        if (c == '|') {
            partes.push_back(atual);
            atual.clear();
        } else {
            atual.push_back(c);
        }
    }
    // The last part has no "|" after it. Empty parts count too: "a||b" gives three fields, and an
    // empty text gives one empty "data" field.
    partes.push_back(atual);
    std::vector<TCampoToken> campos;
    for (size_t i = 0; i < partes.size(); ++i) {
        if (i < nomes.size()) {
            campos.push_back({nomes[i].first, nomes[i].second, partes[i]});
        } else {
            // The number is the position counted from 1, so the first part beyond the table is
            // "extra9".
            campos.push_back({"extra" + std::to_string(i + 1), "Campo extra", partes[i]});
        }
    }
    return campos;
}

// A "%" without two hex digits after it stays as it is: "%4" and "%zz" come out unchanged, while
// "%41" becomes "A".
static std::string DecodificarPorcento(std::string_view texto) {
    std::string saida;
    for (size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '%' && i + 2 < texto.size()) {
            auto hex = [](char c) -> int {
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
            };
            int a = hex(texto[i + 1]);
            int b = hex(texto[i + 2]);
            if (a >= 0 && b >= 0) {
                saida.push_back(static_cast<char>(a * 16 + b));
                i += 2;
                continue;
            }
        }
        saida.push_back(texto[i]);
    }
    return saida;
}

// Splits at "&" and at the first "=" before decoding, so an encoded "%26" or "%3D" stays inside
// its value. "?a=1&b&a=2" gives a="1" and b="".
std::map<std::string, std::string> LerQueryBruta(const std::string& alvo) {
    std::map<std::string, std::string> valores;
    auto q = alvo.find('?');
    if (q == std::string::npos) {
        return valores;
    }
    std::string_view resto(alvo);
    resto.remove_prefix(q + 1);
    while (!resto.empty()) {
        auto amp = resto.find('&');
        std::string_view par = resto.substr(0, amp);
        auto igual = par.find('=');
        std::string nome = DecodificarPorcento(par.substr(0, igual));
        std::string valor =
            igual == std::string_view::npos ? "" : DecodificarPorcento(par.substr(igual + 1));
        // emplace leaves an existing entry alone, which makes the first occurrence win.
        valores.emplace(nome, valor);
        if (amp == std::string_view::npos) {
            break;
        }
        resto.remove_prefix(amp + 1);
    }
    return valores;
}

std::string EscaparHtml(std::string_view texto) {
    std::string saida;
    for (char c : texto) {
        switch (c) {
        case '&':
            saida += "&amp;";
            break;
        case '<':
            saida += "&lt;";
            break;
        case '>':
            saida += "&gt;";
            break;
        case '"':
            saida += "&quot;";
            break;
        case '\'':
            saida += "&#39;";
            break;
        default:
            saida.push_back(c);
        }
    }
    return saida;
}

std::string TextoJson(std::string_view texto) {
    std::string saida = "\"";
    // Unsigned, because a UTF-8 byte from 0x80 up could be negative as a plain char and be taken
    // for a control character below.
    for (unsigned char c : texto) {
        switch (c) {
        case '"':
            saida += "\\\"";
            break;
        case '\\':
            saida += "\\\\";
            break;
        case '\n':
            saida += "\\n";
            break;
        case '\r':
            saida += "\\r";
            break;
        case '\t':
            saida += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                saida += buf;
            } else {
                saida.push_back(static_cast<char>(c));
            }
        }
    }
    saida += "\"";
    return saida;
}

// Works byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9".
std::string CodificarUrl(std::string_view texto) {
    std::string saida;
    for (unsigned char c : texto) {
        bool livre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (livre) {
            saida.push_back(static_cast<char>(c));
        } else {
            // Room for "%", two digits and the closing null.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            saida += buf;
        }
    }
    return saida;
}

std::string NomeArquivoSeguro(std::string_view enviado) {
    auto barra = enviado.find_last_of("/\\");
    if (barra != std::string_view::npos) {
        enviado.remove_prefix(barra + 1);
    }
    std::string nome;
    for (unsigned char c : enviado) {
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '`' || c == '<' || c == '>' ||
            c == '%' || c == '?' || c == '#' || c == ':') {
            continue;
        }
        nome.push_back(static_cast<char>(c));
    }
    while (!nome.empty() && nome.back() == ' ') {
        nome.pop_back();
    }
    // Checked after the filtering, because dropping characters can leave one of these names: "..?"
    // has become ".." by now.
    if (nome.empty() || nome == "." || nome == "..") {
        return "arquivo";
    }
    return nome;
}

} // namespace nDemoTexto
