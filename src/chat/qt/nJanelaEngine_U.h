// What the two engine windows (the chat window and the service browser window) share: their
// font, the private event of a load error, the timer step that creates the browser, the bound
// on a load, the keyboard's way into the page and running a script in it.
#pragma once

#include <QEvent>
#include <QString>
#include <QTimer>

class QWidget;
class TChromiumWindow;

namespace nJanelaEngine {

// Posted by a window to itself when the engine reports a load error; the reaction runs
// later, outside the engine's callback.
inline constexpr QEvent::Type KEventoLoadError = static_cast<QEvent::Type>(0x8101);

// The question after a failed load: an error box titled "Talmiro Orvane" with Sim and Não.
// True when the user chose to go on in the default browser.
bool PerguntarAbrirNoNavegador(const QString& _ATexto);

// Tahoma at 11 pixels, the windows' own font.
void AplicarFonte(QWidget* _AJanela);

// One step of the window's browser timer: the engine accepts a browser only once the message
// loop runs, so the timer is started again until a browser exists (or while the browser area
// is not made yet). True once a browser exists.
bool TentarCriarBrowser(QTimer* _ATimer, TChromiumWindow* _AChrome);

// The bound on a page load the window waits for (SegundosLimiteCarga, read when it is made):
// when it runs out it posts a load error to the window, so that a service that takes the
// request and never answers gets the same offer as one that cannot be reached. The window
// starts it with the load and stops it at the load's end. While a modal box is open (a page's
// dialog, the question for a proxy's password) the load waits for the user, not for the
// service: the bound runs out only once the box has gone, and then starts afresh.
class TnLimiteCarga {
public:
    explicit TnLimiteCarga(QWidget* _AJanela);
    void Iniciar();
    void Parar();

private:
    void Expirou();

    QWidget* FJanela;
    QTimer FTimer;
    int FMs;
    bool FEsperandoCaixa = false;
};

// Gives the keyboard to the page of `_AChrome`, so that what the user types reaches the page
// (its focused field, document.hasFocus()) without a click into it first. Only while
// `_AJanela` is the active window and none of the client's boxes is open: the keyboard of
// another application, or of a box, is never taken.
void DarTecladoAPagina(QWidget* _AJanela, TChromiumWindow* _AChrome);

} // namespace nJanelaEngine

namespace TnOrvaneUtils {
// Runs a script in the main frame of the browser of `_AChrome`; nothing when the browser
// area or its browser is gone. The result is not observed.
void ExecCommandJS(TChromiumWindow* _AChrome, const QString& _AJSCommand);
} // namespace TnOrvaneUtils
