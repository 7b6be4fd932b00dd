// A program started by the shell or by another program, as the client is: writes what it was
// given, split our way, to a report file.
//   ORVANE_ARGS_OUT  every argument, one a line, argument 0 included
//   ORVANE_URL_OUT   else "[" + the value of -Url ("(nenhum)" without one) + "]"
#include "auxiliar_win32.h"
#include "launch/nParserParameters_U.h"
#include "platform/nPlatform_U.h"

int main() {
    if (!nAuxiliar::Variavel(L"ORVANE_URL_OUT").empty()) {
        std::string valor = "[";
        valor += TnParserParameters::GetValue("Url", "(nenhum)");
        valor += ']';
        return nAuxiliar::Relatar(L"ORVANE_URL_OUT", valor) ? 0 : 1;
    }
    std::string texto;
    for (const std::string& a : nPlatform::ArgumentosLinhaComando())
        texto += a + "\n";
    return nAuxiliar::Relatar(L"ORVANE_ARGS_OUT", texto) ? 0 : 2;
}
