// The two windows a launch can open, each with the parameters that choose it, its title and
// the size it opens with: the same on Linux and on Windows.
#pragma once

#include <string>
#include <vector>

namespace nCasosJanelas {

struct TnCasoJanela {
    const char* nome;
    std::vector<std::string> extra; // added to the chat's parameters
    std::string titulo;
    int largura, altura;
};

// ATituloChat: the chat window's title for the product the launch names.
inline std::vector<TnCasoJanela> Janelas(const std::string& ATituloChat) {
    return {{"chat", {}, ATituloChat, 415, 450},
            {"service", {"-servico_tipo", "novo"}, "Solicitação de Serviços", 420, 510}};
}

} // namespace nCasosJanelas
