// Screenshot and file attachments of the chat window.
#include "chat/nFrmChatOrvaneClient_U.h"

// Returns at once and leaves the window as it is; the dispatcher counts the command as handled, so
// no error box follows.
void TnFrmChatOrvaneClient::PrintScreenClient() {}

void TnFrmChatOrvaneClient::FileUploadClient(const std::vector<std::string>&) {}

void TnFrmChatOrvaneClient::ThreadScreenshotTerminate(TThreadHttpPost*) {}

void TnFrmChatOrvaneClient::ThreadUploadTerminate(TThreadHttpPost*) {}

void TnFrmChatOrvaneClient::ProcessarRetornoUpload(TThreadHttpPost*, const QString&,
                                                   const QString&) {}
