// Message boxes with the captions and title the caller chooses, the plain boxes, window titles
// shown as given and the open-file dialog.
#pragma once

#include "support/qt/nTextoCaixa_U.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class QWidget;

namespace TnOrvaneUtils {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// In the order the buttons stand, left to right.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};

// A set of standard buttons.
class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> botoes) {
        for (TMsgDlgBtn b : botoes) {
            FBits |= 1u << b;
        }
    }
    bool Contem(TMsgDlgBtn b) const { return (FBits >> b) & 1u; }

private:
    unsigned FBits = 0;
};

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrClose = 8;
constexpr int mrAll = 12;
constexpr int mrNoToAll = 13;
constexpr int mrYesToAll = 14;

// The modal result a button gives (mbHelp: 0, it does not close the box).
int ResultadoBotao(TMsgDlgBtn b);

// The application's title, which titles the plain boxes: "Talmiro Orvane". (The toolkit's
// application name is the executable's, "orvane".)
QString TituloAplicacao();

// Sets a window's title so that it shows exactly as given: the toolkit reads "[*]" as the
// place of its unsaved-changes mark and drops it, so each one is doubled, which it shows as
// one. Titles are what a second launch looks for.
void DefinirTituloJanela(QWidget* AJanela, const QString& ATitulo);
// The same doubling, for a title set by other means (a box's constructor).
QString TituloLiteral(const QString& ATitulo);

// A modal box centred on the screen: the kind picks the icon, the buttons stand in the fixed
// order of TMsgDlgBtn, Caption[i] captions the i-th present button (the rest keep their
// standard captions), the title is always dlgcaption (even empty). Default button mbOK, else
// mbYes, else mbRetry; Escape presses mbCancel, else mbNo, else mbOK. Returns the modal result
// of the button that closed it; closing the window otherwise counts as Escape (mrCancel when
// there is no Escape button).
int MyMessageDlg(const QString& Msg, TMsgDlgType DlgTypt, const TMsgDlgButtons& button,
                 const QStringList& Caption, const QString& dlgcaption);

// The standard boxes: the kind's standard title and the toolkit's standard (translated) Yes
// and No captions. Return mrYes or mrNo.
int MensagemSimNao(const QString& texto, TMsgDlgType tipo);
// The plain message box: the application's title, the text, OK.
void ShowMessage(const QString& texto);
// The same with the warning icon.
void MensagemAvisoOk(const QString& texto);
// An error box with an OK button and the given title.
void MensagemErro(const QString& titulo, const QString& texto);

// The open-file dialog over the active window: one existing file, `filtro` in Qt's form
// (none when empty), `sufixoPadrao` added to a typed name without one. The chosen path, or
// empty when the dialog was cancelled.
QString EscolherArquivo(const QString& titulo, const QString& filtro,
                        const QString& sufixoPadrao = {});

// The refusal question for an outdated Internet Explorer: a warning box with Yes and No.
// Returns the button pressed (mrYes or mrNo).
int PromptIEVersaoInferior(const QString& texto);

} // namespace TnOrvaneUtils
