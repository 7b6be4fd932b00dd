// The raw command line is outside input: splitting it and looking names up in the result
// must hold for any bytes.
#include "launch/nParserParameters_U.h"
#include "platform/nPlatform_U.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string linha(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args = nPlatform::DividirLinhaComando(linha);
    for (const std::string& a : args) {
        if (a.empty()) {
            __builtin_trap(); // an empty argument cannot come out of the split
        }
    }
    nPlatform::DefinirArgumentos(std::move(args));
    for (const char* nome : {"Url", "token", "Sala", "NomeUsuario", ""}) {
        TnParserParameters::GetValue(nome, "padrao");
    }
    TnParserParameters::TemValores("Url;CodigoProduto;;NomeUsuario");
    return 0;
}
