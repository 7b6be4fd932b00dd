// Remote-assistance handlers of the chat window.
#include "chat/nFrmChatOrvaneClient_U.h"

void TnFrmChatOrvaneClient::ConectarAtendenteVNC(const std::vector<std::string>&) {}

void TnFrmChatOrvaneClient::DesconectarAtendenteVNC() {}
