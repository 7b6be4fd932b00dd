#include "platform/qt/nEngineOs_U.h"

namespace nEngineOs {

// Windows has no superuser that Chromium's sandbox would refuse.
bool UsuarioEhRoot() {
    return false;
}

const char* NomeProcessoEngine() {
    return "QtWebEngineProcess.exe";
}

} // namespace nEngineOs
