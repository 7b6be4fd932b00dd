#include "start/nParserParameters_U.h"

#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"

#include <vector>

namespace TnParserParameters {

namespace {

// Only A to Z: the host application writes the names in ASCII, and a value's other letters
// must never make a name match.
std::string MinusculasAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

} // namespace

std::string GetValue(const std::string& _ANome, const std::string& _ADefault) {
    const std::vector<std::string> argumentos = nPlatform::ArgumentosLinhaComando();
    std::string procurado = "-";
    procurado += MinusculasAscii(_ANome);
    for (std::size_t i = 0; i + 1 < argumentos.size(); ++i) {
        if (argumentos[i].size() == procurado.size() &&
            MinusculasAscii(argumentos[i]) == procurado &&
            (argumentos[i + 1].empty() || argumentos[i + 1][0] != '-')) {
            return argumentos[i + 1];
        }
    }
    return _ADefault;
}

bool TemValores(const std::string& _ANomes) {
    for (const std::string& nome : TnOrvaneUtils::StrToStrArray(_ANomes, ';')) {
        if (GetValue(nome, "").empty()) {
            return false;
        }
    }
    return true;
}

} // namespace TnParserParameters
