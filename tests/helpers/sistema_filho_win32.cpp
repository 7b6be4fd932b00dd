// The system as the client sees it at start-up: its display name, a line break, and the
// refusal text for it (empty when it is supported), written to the file named by
// ORVANE_SISTEMA_OUT. Wine gives each program the release its AppDefaults name for it.
#include "auxiliar_win32.h"
#include "platform/nPlatform_U.h"
#include "start/nProgramEntry_U.h"

int main() {
    return nAuxiliar::Relatar(L"ORVANE_SISTEMA_OUT", nPlatform::NomeSistemaOperacional() + "\n" +
                                                         nInicio::TextoRecusaSistema())
               ? 0
               : 2;
}
