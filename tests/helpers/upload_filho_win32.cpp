// A client closed in the middle of an upload: starts the upload of a file on the worker, waits
// until the service has the request (the named event the test sets), then returns from main
// with the worker still waiting for the answer, as when the user closes the client then.
//   ORVANE_UPLOAD_URL     the address
//   ORVANE_UPLOAD_ARQUIVO the file
//   ORVANE_UPLOAD_EVENTO  the name of the event set once the request has arrived
#include "auxiliar_win32.h"
#include "upload/nHttpPost_U.h"
#include "upload/nThreadHttpPost_U.h"

int main() {
    const std::string url = nAuxiliar::Utf8(nAuxiliar::Variavel(L"ORVANE_UPLOAD_URL"));
    const std::string arquivo = nAuxiliar::Utf8(nAuxiliar::Variavel(L"ORVANE_UPLOAD_ARQUIVO"));
    const std::wstring evento = nAuxiliar::Variavel(L"ORVANE_UPLOAD_EVENTO");
    if (url.empty() || arquivo.empty() || evento.empty())
        return 2;
    // Never destroyed: the process ends under it.
    auto* t = new TThreadHttpPost;
    t->SetarMetodo([url, arquivo] { return TnOrvaneUtils::SendPostData(url, arquivo); });
    t->Start();
    // The test made the event before it started this program.
    HANDLE recebido = OpenEventW(SYNCHRONIZE, FALSE, evento.c_str());
    if (recebido == nullptr || WaitForSingleObject(recebido, 60000) != WAIT_OBJECT_0)
        return 1;
    CloseHandle(recebido);
    return 0;
}
