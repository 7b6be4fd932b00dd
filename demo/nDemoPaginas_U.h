// The pages of the demo service: the chat page (a small support chat with a scripted attendant,
// every function the client calls and the developer's tools; its files are in pagina/), the
// two request pages, the pages of the foreign origin, and the script they share.
#pragma once

#include "nDemoTexto_U.h"

#include <string>
#include <vector>

namespace nDemoPaginas {

struct TDadosPagina {
    bool tokenValido = false;
    std::vector<nDemoTexto::TCampoToken> campos;
    std::vector<std::string> roteiro; // commands the page sends by itself once loaded
    int intervaloRoteiroMs = 500;
    std::string urlFrame; // an address the page embeds in a frame from the start, or empty
};

// The shared script: recording calls on the service, sending through external.Notificar,
// and taking the commands that tests queue.
const std::string& ScriptComum();

std::string PaginaChat(const TDadosPagina& dados);
// "novo" (new request) or "listar" (list of requests).
std::string PaginaServico(bool novo, const TDadosPagina& dados);
// A main-frame page of another origin that tries to drive the client.
std::string PaginaEstrangeira();
// A page meant for a frame of another origin inside the chat page.
std::string PaginaFrame();
// Round trips OnOpenCall -> buildRemoteButton timed inside the page.
std::string PaginaBenchBridge(int voltas);

} // namespace nDemoPaginas
