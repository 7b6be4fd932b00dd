#include "texto/nTexto_U.h"

#include "platform/nUtf8_U.h"

#include <cstdio>
#include <limits>

namespace nTexto {

std::string Aparar(const std::string& ATexto) {
    const auto branco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t inicio = 0;
    std::size_t fim = ATexto.size();
    while (inicio < fim && branco(ATexto[inicio])) {
        ++inicio;
    }
    while (fim > inicio && branco(ATexto[fim - 1])) {
        --fim;
    }
    return ATexto.substr(inicio, fim - inicio);
}

std::string MinusculasAscii(std::string ATexto) {
    for (char& c : ATexto) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ATexto;
}

std::string MaiusculasAscii(std::string ATexto) {
    for (char& c : ATexto) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return ATexto;
}

bool IguaisSemCaixaAscii(std::string_view AA, std::string_view AB) {
    const auto minuscula = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (AA.size() != AB.size()) {
        return false;
    }
    for (std::size_t i = 0; i < AA.size(); ++i) {
        if (minuscula(AA[i]) != minuscula(AB[i])) {
            return false;
        }
    }
    return true;
}

std::optional<int> ParaInteiro(std::string_view ATexto) {
    std::size_t i = 0;
    const bool negativo = !ATexto.empty() && ATexto[0] == '-';
    if (!ATexto.empty() && (ATexto[0] == '-' || ATexto[0] == '+')) {
        i = 1;
    }
    if (i >= ATexto.size()) {
        return std::nullopt;
    }
    long long v = 0;
    for (; i < ATexto.size(); ++i) {
        if (ATexto[i] < '0' || ATexto[i] > '9') {
            return std::nullopt;
        }
        v = v * 10 + (ATexto[i] - '0');
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return std::nullopt;
        }
    }
    v = negativo ? -v : v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

std::string TextoParaJavaScript(const std::string& ATexto) {
    std::string saida;
    saida.reserve(ATexto.size() + 2);
    saida += '"';
    for (std::size_t i = 0; i < ATexto.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(ATexto[i]);
        switch (c) {
        case '\\':
            saida += "\\\\";
            break;
        case '"':
            saida += "\\\"";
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
            if (c < 0x20 || c == 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04X", c);
                saida += esc;
            } else if (c == 0xE2 && i + 2 < ATexto.size() &&
                       static_cast<unsigned char>(ATexto[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(ATexto[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(ATexto[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end a line inside a script in older engines.
                saida += static_cast<unsigned char>(ATexto[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                saida += static_cast<char>(c);
            }
        }
    }
    saida += '"';
    return saida;
}

std::string TextoDeCaixa(std::string_view ATexto) {
    std::size_t unidades = 0;
    std::size_t i = 0;
    while (i < ATexto.size()) {
        std::size_t invalidos = 0;
        const std::size_t n = nPlatform::SequenciaUtf8(ATexto, i, invalidos);
        // What lies beyond the BMP takes two units, as in the boxes' own strings; a byte that
        // is no character becomes one replacement character.
        const std::size_t peso = n == 4 ? 2 : 1;
        if (unidades + peso > static_cast<std::size_t>(KMaxTextoCaixa)) {
            return std::string(ATexto.substr(0, i)) + "\u2026";
        }
        unidades += peso;
        i += n != 0 ? n : invalidos;
    }
    return std::string(ATexto);
}

} // namespace nTexto
