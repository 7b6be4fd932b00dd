// A copy of the client in a program folder that can be written: does with its files what a
// run does (cliente_pasta_dados.h) and writes the report to the file named by
// ORVANE_PASTA_DADOS_OUT; the user's TightVNC is in ORVANE_PASTA_FERRAMENTA.
#include "auxiliar_win32.h"
#include "cliente_pasta_dados.h"

int main() {
    const std::string ferramenta = nAuxiliar::Utf8(nAuxiliar::Variavel(L"ORVANE_PASTA_FERRAMENTA"));
    if (ferramenta.empty())
        return 2;
    return nAuxiliar::Relatar(L"ORVANE_PASTA_DADOS_OUT",
                              nPastaDadosCliente::GravarComoOCliente(ferramenta))
               ? 0
               : 1;
}
