// A message from the page to the client, as the engine layer read it: the one type from the
// engine's bridge to the window's sender rule. Text in UTF-8, addresses as the engine encodes
// them; no Qt, so that the core judges it and the engine module makes it without either
// knowing the other.
#pragma once

#include <string>
#include <vector>

struct TnMensagemPagina {
    std::string Nome;                    // the extension function the page called: "Notificar"
    std::vector<std::string> Argumentos; // [0]: the page's text, unchanged
    // The document that sent it, read where the page cannot tamper with it.
    std::string UrlRemetente;
    bool DoFramePrincipal = false;
    // What the main frame showed as the message arrived. A document that is being replaced
    // may still speak; what it says belongs to an address the window no longer shows.
    std::string UrlPrincipal;
};
