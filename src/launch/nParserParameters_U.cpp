#include "launch/nParserParameters_U.h"

#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"
#include "texto/nTexto_U.h"

#include <vector>

namespace TnParserParameters {

std::string GetValue(const std::string& ANome, const std::string& ADefault) {
    const std::vector<std::string> argumentos = nPlatform::ArgumentosLinhaComando();
    std::string procurado = "-";
    procurado += nTexto::MinusculasAscii(ANome);
    // Argument 0 is the program's own path, never a parameter name.
    for (std::size_t i = 1; i + 1 < argumentos.size(); ++i) {
        if (argumentos[i].size() == procurado.size() &&
            nTexto::MinusculasAscii(argumentos[i]) == procurado &&
            (argumentos[i + 1].empty() || argumentos[i + 1][0] != '-')) {
            return argumentos[i + 1];
        }
    }
    return ADefault;
}

bool TemValores(const std::string& ANomes) {
    for (const std::string& nome : TnOrvaneUtils::StrToStrArray(ANomes, ';')) {
        if (GetValue(nome, "").empty()) {
            return false;
        }
    }
    return true;
}

} // namespace TnParserParameters
