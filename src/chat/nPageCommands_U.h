// The page command dispatcher without any user interface: splitting a command text, the
// command table, error reporting, the arrival-order queue and the check of who sent a
// command. The chat window implements TnPageCommandHost; tests drive it with a fake host.
#pragma once

#include "platform/nEnderecoUrl_U.h"
#include "support/nMensagemPagina_U.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nPageCommands {

using TnCampos = std::vector<std::string>;

// What the dispatcher needs of the chat window: one handler per command of the table, the
// plain message box for a failed command, and whether commands must wait right now.
class TnPageCommandHost {
public:
    virtual ~TnPageCommandHost() = default;

    virtual void PrintScreenClient() = 0;
    virtual void CloseChatWindow(const TnCampos& ACampos) = 0;
    virtual void CloseChatWindowWithQuery(const TnCampos& ACampos) = 0;
    virtual void OnOpenCall() = 0;
    virtual void ConectarAtendenteVNC(const TnCampos& ACampos) = 0;
    virtual void QueryClose(const TnCampos& ACampos) = 0;
    virtual void DesconectarAtendenteVNC() = 0;
    virtual void FileUploadClient(const TnCampos& ACampos) = 0;
    virtual void OnReceiveMessage() = 0;
    virtual void RefreshChat() = 0;
    virtual void AbrirUrlNoBrowser(bool AFechar) = 0;

    // The application's plain message box (title, text, OK); returns once it is closed.
    virtual void MostrarErro(const std::string& AMensagem) = 0;
    // True while page commands must wait: a modal box is open, or a timed step holds them (the
    // screenshot's pause while the window leaves the screen, the page's moment before chat
    // mode). The window's state machine alone keeps the steps.
    virtual bool ComandosEsperam() const = 0;
};

// The command names, in the order they are compared.
const std::vector<std::string>& NomesComandos();

// Runs one command text: split at "|", field 0 looked up exactly (case and blanks count),
// the handler called with all fields. An unknown name or an empty text does nothing. An
// error thrown by a handler is shown through MostrarErro and goes no further.
void Notificar(TnPageCommandHost& AHost, const std::string& Tipo);

// Keeps the page's command texts in arrival order and runs them one at a time. The window
// calls Receber when a text arrives and Drenar from its own event loop; commands never run
// inside the event loop of another command's box or of any other modal box of the window.
// What waits is bounded (KMaxComandos texts, KMaxBytes bytes): a page may keep sending while
// the user reads a box for minutes.
class TnFilaComandos {
public:
    static constexpr std::size_t KMaxComandos = KMaxMensagensEmEspera;
    static constexpr std::size_t KMaxBytes = KMaxBytesEmEspera;
    // The action log's line for texts dropped over the bound.
    static std::string LinhaFilaCheia();

    // `ALogar` gets one line for the action log each time the queue overflows.
    explicit TnFilaComandos(TnPageCommandHost& AHost,
                            std::function<void(const std::string&)> ALogar = {})
        : FHost(AHost), FLogar(std::move(ALogar)) {}

    // Queues a text. One that would go over the bound is dropped, and so is every later one
    // until the queue has run empty: the page's commands run as a whole prefix of what it
    // sent, never with holes in it.
    void Receber(std::string ATexto);
    // Runs the waiting texts in order until the queue is empty or the host says commands wait
    // (a box, a timed step: a command that starts a step holds the ones behind it). Does
    // nothing when called from within a running command (e.g. from the event loop of its box):
    // the outer call goes on with the queue once that command returns.
    void Drenar();
    bool Vazia() const { return FFila.empty(); }
    std::size_t Pendentes() const { return FFila.size(); }
    // Ends the queue for good (the window's close was accepted): the waiting texts are
    // dropped, later ones are ignored, and a running Drenar stops once the command in
    // progress returns.
    void Encerrar();
    bool Encerrada() const { return FEncerrada; }

private:
    TnPageCommandHost& FHost;
    std::function<void(const std::string&)> FLogar;
    std::deque<std::string> FFila;
    std::size_t FBytes = 0;
    bool FTransbordou = false;
    bool FExecutando = false;
    bool FEncerrada = false;
};

// Whether a page command may run: it must come from the main frame, and the sender's
// document must be from one of the service's origins.
bool ValidarRemetente(bool ADoFramePrincipal, std::string_view AUrlRemetente,
                      const std::vector<nPlatform::TnOrigem>& AOrigensPermitidas);

} // namespace nPageCommands
