// What the two engine windows (the chat window and the service browser window) share: their
// font, the private events, the Qt side of their state machine (the engine's signals as
// events, the bound on a load, the timed steps, the wait for an open box), the timer step that
// creates the browser, the keyboard's way into the page and running a script in it.
#pragma once

#include "chat/nEstadoJanela_U.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;
class TChromiumWindow;

namespace nJanelaEngine {

// The private events a window's machine posts to itself, so that the reaction runs later,
// outside the engine's callback or the call that asked for it, in the order posted.
inline constexpr QEvent::Type KEventoErroCarga = static_cast<QEvent::Type>(0x8101);
inline constexpr QEvent::Type KEventoFimCarga = static_cast<QEvent::Type>(0x8102);
// A page command arrived, or the machine asked to go on.
inline constexpr QEvent::Type KEventoComando = static_cast<QEvent::Type>(0x8103);
inline constexpr QEvent::Type KEventoFimRenderer = static_cast<QEvent::Type>(0x8104);
inline constexpr QEvent::Type KEventoCaixaFechou = static_cast<QEvent::Type>(0x8105);

// The question after a failed load: an error box titled "Talmiro Orvane" with Sim and Não.
// True when the user chose to go on in the default browser.
bool PerguntarAbrirNoNavegador(const QString& ATexto);

// Tahoma at 11 pixels, the windows' own font.
void AplicarFonte(QWidget* AJanela);

// One step of the window's browser timer: the engine accepts a browser only once the message
// loop runs, so the timer is started again until a browser exists (or while the browser area
// is not made yet). Criado once a browser exists; Falhou when none ever will (the engine
// failed, or could not make this one): the timer stays off, and the window takes it as a
// load error.
enum class TnCriacao { Esperando, Criado, Falhou };
TnCriacao TentarCriarBrowser(QTimer* ATimer, TChromiumWindow* AChrome);

// The Qt side of one window's state machine (nEstadoJanela_U), the same for both windows: it
// turns the browser's signals into posted events, and offers the window what the actions
// need of the toolkit: the bound on a load (SegundosLimiteCarga, read when it is made), the
// timed steps, the wait for an open modal box (an event filter on it, whoever opened it) and
// the events the machine posts to itself. Every action goes to the window's one function
// (`AAcoesJanela`), at once, which carries out each of them, with these or its own; the window
// feeds its answers back through Tratar, from inside that function where it must (a box's
// answer). Lives as a child of the window, on the window's thread: what it posted dies with it.
class TnControleJanela : public QObject {
public:
    using TnAcoesJanela = std::function<void(const nEstadoJanela::TnAcao&)>;

    TnControleJanela(QWidget* AJanela, const nEstadoJanela::TnPolitica& APolitica,
                     TnAcoesJanela AAcoesJanela);

    // The browser's load ends, load errors, lost renderer and "try again" become events.
    void Ligar(TChromiumWindow* AChrome);
    // Feeds an event now.
    void Tratar(const nEstadoJanela::TnEvento& AEvento);
    // Feeds an event once the event loop comes to it.
    void Postar(const nEstadoJanela::TnEvento& AEvento);
    const nEstadoJanela::TnEstadoJanela& Estado() const { return FEstado; }

    // Carries out an action that needs the toolkit and nothing of the window: IniciarLimite
    // (the bound afresh), PararLimite, AgendarPasso (PassoDevido once the step's time has
    // come), ObservarCaixa, Retomar (Prosseguir once the running call has returned),
    // AdiarErroCarga (the load error takes its turn behind what is queued); nothing for the
    // others, which are the window's.
    void ExecutarNoToolkit(const nEstadoJanela::TnAcao& AAcao);
    // Sends CaixaFechou once the modal box open now goes; nothing when none is open.
    void ObservarCaixa();

    // Whether one of the client's modal boxes is open now.
    static bool ModalAberto();
    // Whether page commands wait now: a modal box is open or a timed step holds them.
    bool ComandosEsperam() const { return ModalAberto() || FEstado.EmPasso(); }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void DoLoadEnd(QEvent* message);
    void DoLoadError(QEvent* message);

    TnAcoesJanela FAcoesJanela;
    nEstadoJanela::TnEstadoJanela FEstado;
    QTimer FLimite;
    QTimer FPassoModoChat;
    QTimer FPassoCaptura;
    QObject* FModalObservado = nullptr;
};

// Gives the keyboard to the page of `AChrome`, so that what the user types reaches the page
// (its focused field, document.hasFocus()) without a click into it first. Only while
// `AJanela` is the active window and none of the client's boxes is open: the keyboard of
// another application, or of a box, is never taken.
void DarTecladoAPagina(QWidget* AJanela, TChromiumWindow* AChrome);

} // namespace nJanelaEngine

namespace TnOrvaneUtils {
// Runs a script in the main frame of the browser of `AChrome`; nothing when the browser
// area or its browser is gone. The result is not observed.
void ExecCommandJS(TChromiumWindow* AChrome, const QString& AJSCommand);
} // namespace TnOrvaneUtils
