// Who may drive the client through the page bridge, and which page may hear back from it.
// The page is the only thing outside that reaches the client's commands (screen capture,
// file upload, remote control), so every message is judged here, once, before its command
// is looked at; and every answer the window hands to the page (an uploaded file's address,
// what the attendant's tool reported) goes only to a main frame of the service's origins.
//
// The allowed origins are the service's root and chat address, plus the origin the service's
// HTTP redirects of the chat address led to when its first load ended (e.g. a sign-on host).
// A navigation the page starts itself (a script's redirect) never widens the list: the window
// then hands an empty address to CargaTerminou. A message from an origin not (yet) known that
// arrives before that first load end is held until then and judged with the final list; what
// is held is bounded as the command queue is (TnFilaComandos).
//
// Frames: the main frame, and any frame of the main frame's own origin whose every frame above
// it has that origin too, may command, while the main frame is at an allowed origin. A frame of
// another origin, and any frame inside one, may not. A frame counts by the origin the browser
// gives it (about:blank and srcdoc frames take their parent's, data: frames none).
#pragma once

#include "chat/nPageCommands_U.h"
#include "support/nMensagemPagina_U.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nPageCommands {

class TnRegraRemetente {
public:
    enum class TnVeredito { Aceita, Retida, Recusada };

    // `AAceitar` gets the command text of an accepted message; `ALogar` a line for the
    // action log about a refused message or answer (it names only the origin: a full address
    // may carry someone's token).
    TnRegraRemetente(std::function<void(const std::string&)> AAceitar,
                     std::function<void(const std::string&)> ALogar);

    // Starts anew with the service's own addresses; each one's origin is allowed once.
    void Iniciar(const std::vector<std::string>& AEnderecos);

    // Judges a message now, or holds it until the first load end. Accepted only from the
    // document the main frame shows (of the origin of UrlPrincipal), or a frame of that origin
    // with only frames of that origin above it, when that origin is allowed. An accepted
    // message that is no Notificar call with a text carries no command and reaches nothing.
    // Once what is held would go over the queue's bound, that message and every later one
    // until the first load end are dropped, with one line in the log; the page's private
    // world's word that it dropped messages (FilaCheia) gets the same line.
    TnVeredito Receber(const TnMensagemPagina& AMensagem);

    // The main frame finished a load; `AUrlAtual` is where the client's own navigation led,
    // empty when the page navigated itself. The first time, that origin is allowed too and
    // the held messages are judged in their order of arrival.
    void CargaTerminou(std::string_view AUrlAtual);

    // Whether an answer may go to the main frame now showing `AUrlPrincipal`; logs it
    // when not.
    bool PodeResponder(std::string_view AUrlPrincipal) const;

    bool CarregouPrimeiraVez() const { return FCarregouPrimeiraVez; }
    const std::vector<nPlatform::TnOrigem>& Origens() const { return FOrigens; }
    std::size_t Retidas() const { return FRetidas.size(); }

private:
    void Permitir(std::string_view AUrl);
    bool Valida(const TnMensagemPagina& AMensagem) const;
    void Reter(const TnMensagemPagina& AMensagem);
    void Aceitar(const TnMensagemPagina& AMensagem);
    void Recusar(const TnMensagemPagina& AMensagem);
    void Logar(const std::string& ALinha) const;

    std::function<void(const std::string&)> FAceitar;
    std::function<void(const std::string&)> FLogar;
    std::vector<nPlatform::TnOrigem> FOrigens;
    std::vector<TnMensagemPagina> FRetidas;
    std::size_t FBytesRetidos = 0;
    bool FTransbordou = false;
    bool FCarregouPrimeiraVez = false;
};

} // namespace nPageCommands
