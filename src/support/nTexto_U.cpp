#include "support/nTexto_U.h"

namespace TnOrvaneUtils {

std::string Aparar(const std::string& _ATexto) {
    const auto branco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t inicio = 0;
    std::size_t fim = _ATexto.size();
    while (inicio < fim && branco(_ATexto[inicio])) {
        ++inicio;
    }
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

} // namespace TnOrvaneUtils
