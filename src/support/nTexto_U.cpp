/*
 * Trims, changes case, compares, parses and quotes texts byte by byte, testing ASCII ranges
 * directly so that the locale has no influence. The functions keep no state, do not call one
 * another and return new values, so the order of calls does not matter. A text that is no valid
 * integer shows as an empty optional, not as an exception.
 */
#include "support/nTexto_U.h"

#include <cstdio>
#include <limits>

namespace TnOrvaneUtils {

std::string Aparar(const std::string& _ATexto) {
    // Without the cast, UTF-8 bytes from 128 up would be negative where char is signed, and would
    // be trimmed as blanks.
    const auto branco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t inicio = 0;
    std::size_t fim = _ATexto.size();
    while (inicio < fim && branco(_ATexto[inicio])) {
        ++inicio;
    }
    // Stops at inicio, so a text of blanks alone gives an empty string.
    while (fim > inicio && branco(_ATexto[fim - 1])) {
        --fim;
    }
    return _ATexto.substr(inicio, fim - inicio);
}

std::string MinusculasAscii(std::string _ATexto) {
    for (char& c : _ATexto) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return _ATexto;
}

std::string MaiusculasAscii(std::string _ATexto) {
    for (char& c : _ATexto) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return _ATexto;
}

bool IguaisSemCaixaAscii(std::string_view _AA, std::string_view _AB) {
    const auto minuscula = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // Changing case keeps the length, so different sizes cannot match; equal sizes also keep the
    // index within _AB.
    if (_AA.size() != _AB.size()) {
        return false;
    }
    for (std::size_t i = 0; i < _AA.size(); ++i) {
        if (minuscula(_AA[i]) != minuscula(_AB[i])) {
            return false;
        }
    }
    return true;
}

std::optional<int> ParaInteiro(std::string_view _ATexto) {
    std::size_t i = 0;
    const bool negativo = !_ATexto.empty() && _ATexto[0] == '-';
    if (!_ATexto.empty() && (_ATexto[0] == '-' || _ATexto[0] == '+')) {
        i = 1;
    }
    if (i >= _ATexto.size()) {
        return std::nullopt;
    }
    long long v = 0;
    for (; i < _ATexto.size(); ++i) {
        if (_ATexto[i] < '0' || _ATexto[i] > '9') {
            return std::nullopt;
        }
        v = v * 10 + (_ATexto[i] - '0');
        // Checked at each digit, so a long run of digits stops before v can overflow. One above
        // the maximum is let through because the sign comes later: with a 32-bit int, -2147483648
        // is accepted and 2147483648 is refused below.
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

std::string TextoParaJavaScript(const std::string& _ATexto) {
    std::string saida;
    saida.reserve(_ATexto.size() + 2);
    saida += '"';
    for (std::size_t i = 0; i < _ATexto.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(_ATexto[i]);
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
            } else if (c == 0xE2 && i + 2 < _ATexto.size() &&
                       static_cast<unsigned char>(_ATexto[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(_ATexto[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(_ATexto[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end a line inside a script in older engines.
                saida += static_cast<unsigned char>(_ATexto[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                // Passes over the last two bytes of the sequence; the loop's step takes the first.
                i += 2;
            } else {
                // Other UTF-8 bytes are copied unchanged, including an E2 that begins another
                // character, such as E2 82 AC.
                saida += static_cast<char>(c);
            }
        }
    }
    saida += '"';
    return saida;
}

} // namespace TnOrvaneUtils
