#include "platform/qt/nEngineOs_U.h"

#include <windows.h>

namespace nEngineOs {

// Windows has no superuser that Chromium's sandbox would refuse.
bool UsuarioEhRoot() {
    return false;
}

const char* NomeProcessoEngine() {
    return "QtWebEngineProcess.exe";
}

bool EncerrarProcesso(long long pid) {
    HANDLE processo = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (processo == nullptr) {
        return false;
    }
    const bool encerrou = TerminateProcess(processo, 1) != 0;
    CloseHandle(processo);
    return encerrou;
}

} // namespace nEngineOs
