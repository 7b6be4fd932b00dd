// Launches that lack a mandatory parameter: each ends in a box of the program's, opens no
// window of its own and asks the service nothing, the same on Linux and on Windows. The chat's
// box is a plain one (its debug switch names the parameters); a service request's is an
// application error whose code the process ends with.
#pragma once

#include <string>
#include <vector>

namespace nCasosParametros {

struct TnCasoFaltando {
    const char* nome;
    std::vector<std::string> extra; // added to the chat's parameters without -NomeUsuario
    const char* titulo;
    const char* texto; // in the box's text
    int codigo;        // the process's exit code once the box is answered
};

inline const std::vector<TnCasoFaltando>& Casos() {
    static const std::vector<TnCasoFaltando> casos = {
        {"chat", {}, "Talmiro Orvane", "Operação inválida", 0},
        {"chat, debug",
         {"-MODO_DEBUG", "TRUE"},
         "Talmiro Orvane",
         "Verifique parâmetros obrigatórios: "
         "Url;CodigoProduto;NomeProdutoEVersao;CnpjCliente;EmailUsuario;NomeUsuario",
         0},
        {"novo", {"-servico_tipo", "novo"}, "Application Error", "Operação inválida", 1},
        {"novo with token",
         {"-servico_tipo", "novo", "-token", "abc"},
         "Application Error",
         "Operação inválida",
         1},
        {"abrir_browser novo",
         {"-servico_tipo", "novo", "-abrir_browser", "true"},
         "Application Error",
         "Operação inválida",
         1},
    };
    return casos;
}

// The chat's parameters `AChat` without -NomeUsuario, with the case's own added.
inline std::vector<std::string> Lancamento(std::vector<std::string> AChat,
                                           const TnCasoFaltando& ACaso) {
    for (std::size_t i = 0; i + 1 < AChat.size(); ++i) {
        if (AChat[i] == "-NomeUsuario") {
            AChat.erase(AChat.begin() + static_cast<long>(i),
                        AChat.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    AChat.insert(AChat.end(), ACaso.extra.begin(), ACaso.extra.end());
    return AChat;
}

} // namespace nCasosParametros
