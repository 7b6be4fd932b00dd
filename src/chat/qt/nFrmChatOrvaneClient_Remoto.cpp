// Remote-assistance handlers of the chat window. The checks and the choice of connector live
// in the core (nRemoto::ConectarAtendente); the window only adds the way back to the
// page.
#include "chat/qt/nFrmChatOrvaneClient_U.h"

#include "remote/nOrvaneRemoteUtils_U.h"

void TnFrmChatOrvaneClient::ConectarAtendenteVNC(const std::vector<std::string>& fields) {
    // The connector reports a sentence for the attendant: the page first shows that the
    // request went out, then forwards the sentence.
    const TnNotificacao notificacao = [this](const std::string& ATexto) {
        for (const std::string& script : nRemoto::MontarScriptsNotificacao(ATexto)) {
            ResponderPagina(QString::fromStdString(script));
        }
    };
    nRemoto::ConectarAtendente(fields, notificacao);
}

void TnFrmChatOrvaneClient::DesconectarAtendenteVNC() {
    nRemoto::DesconectarAtendente();
}
