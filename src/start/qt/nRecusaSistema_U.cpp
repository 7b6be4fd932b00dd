/*
 * Asks the refusal question when there is one and returns false whatever the answer, so the start
 * ends even after Yes opened the browser.
 */
#include "start/qt/nRecusaSistema_U.h"

#include "start/nProgramEntry_U.h"
#include "support/qt/nDialogs_U.h"

#include <QString>

#include <string>

namespace TnOrvaneUtils {

bool ValidarVersaoWindows() {
    const std::string recusa = TextoRecusaSistema();
    if (recusa.empty()) {
        return true;
    }
    const int resposta = MensagemSimNao(QString::fromStdString(recusa), mtWarning);
    if (resposta == mrYes) {
        AbrirAtendimentoNoBrowser();
    }
    return false;
}

} // namespace TnOrvaneUtils
