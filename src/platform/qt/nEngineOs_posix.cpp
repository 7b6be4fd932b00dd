/*
 * Answers the engine layer's questions to the operating system with plain POSIX calls.
 */
#include "platform/qt/nEngineOs_U.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace nEngineOs {

bool UsuarioEhRoot() {
    return geteuid() == 0;
}

const char* NomeProcessoEngine() {
    return "QtWebEngineProcess";
}

bool EncerrarProcesso(long long pid) {
    // Zero or a negative id would make kill signal whole process groups.
    return pid > 0 && kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

} // namespace nEngineOs
