#include "platform/qt/nEngineOs_U.h"

#include <unistd.h>

namespace nEngineOs {

bool UsuarioEhRoot() {
    return geteuid() == 0;
}

const char* NomeProcessoEngine() {
    return "QtWebEngineProcess";
}

} // namespace nEngineOs
