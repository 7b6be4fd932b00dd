// A message from the page to the client, as the engine layer read it: the one type from the
// engine's bridge to the window's sender rule. Text in UTF-8, addresses as the engine encodes
// them; no Qt, so that the core judges it and the engine module makes it without either
// knowing the other.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What of the page's messages may wait for the client, on each stretch of their way (in the
// page's private world, before the first load end, behind a box): so many messages, or so many
// bytes of them. A page may send faster than the client takes them, for as long as it likes.
inline constexpr std::size_t KMaxMensagensEmEspera = 1000;
inline constexpr std::size_t KMaxBytesEmEspera = 16u << 20;

struct TnMensagemPagina {
    std::string Nome;                    // the extension function the page called: "Notificar"
    std::vector<std::string> Argumentos; // [0]: the page's text, unchanged
    // The document that sent it, read where the page cannot tamper with it.
    std::string UrlRemetente;
    bool DoFramePrincipal = false; // else UrlRemetente is the sub-frame's origin
    // What the main frame showed as the message arrived. A document that is being replaced
    // may still speak; what it says belongs to an address the window no longer shows.
    std::string UrlPrincipal;
    // A sub-frame's: the origins of the frames between it and the main frame, from its parent
    // up; an empty text where one could not be read (another origin's frame).
    std::vector<std::string> FramesAcima;
    // No message: the page's private world dropped what came over its bound from here on.
    bool FilaCheia = false;
};
