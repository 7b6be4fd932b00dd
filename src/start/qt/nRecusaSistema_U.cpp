#include "start/qt/nRecusaSistema_U.h"

#include "start/nProgramEntry_U.h"
#include "support/qt/nDialogs_U.h"

#include <QString>

#include <string>

namespace nInicio {

bool ValidarVersaoWindows() {
    const std::string recusa = TextoRecusaSistema();
    if (recusa.empty()) {
        return true;
    }
    const int resposta =
        TnOrvaneUtils::MensagemSimNao(QString::fromStdString(recusa), TnOrvaneUtils::mtWarning);
    if (resposta == TnOrvaneUtils::mrYes) {
        AbrirAtendimentoNoBrowser();
    }
    return false;
}

} // namespace nInicio
