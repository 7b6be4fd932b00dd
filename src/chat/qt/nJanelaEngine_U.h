// What the two engine windows (the chat window and the service browser window) share: their
// font, the private event of a load error, the timer step that creates the browser, and the
// keyboard's way into the page.
#pragma once

#include <QEvent>
#include <QString>

class QTimer;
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

// The bound on a page load the window waits for (SegundosLimiteCarga, read now): a single-shot
// timer, owned by the window and not started, that posts a load error to the window when it
// runs out, so that a service that takes the request and never answers gets the same offer as
// one that cannot be reached. The window starts it with the load and stops it at its end.
QTimer* CriarLimiteCarga(QWidget* _AJanela);

// Gives the keyboard to the page of `_AChrome`, so that what the user types reaches the page
// (its focused field, document.hasFocus()) without a click into it first. Only while
// `_AJanela` is the active window and none of the client's boxes is open: the keyboard of
// another application, or of a box, is never taken.
void DarTecladoAPagina(QWidget* _AJanela, TChromiumWindow* _AChrome);

} // namespace nJanelaEngine
