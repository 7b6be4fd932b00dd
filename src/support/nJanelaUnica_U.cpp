#include "support/nJanelaUnica_U.h"

#include "platform/nPlatform_U.h"

#include <thread>

namespace nSuporte {

bool AssumirTituloOuTrazerJanela(const std::string& ANomeWindow,
                                 std::chrono::milliseconds AEspera) {
    if (ANomeWindow.empty()) {
        return false;
    }
    // Holding the title, this launch knows that no other launch of the client shows it: a
    // window of that title belongs to another program, and must not keep the chat from opening.
    if (nPlatform::AssumirTitulo(ANomeWindow)) {
        return false;
    }
    const auto prazo = std::chrono::steady_clock::now() + AEspera;
    for (;;) {
        // The holder's window counts once its owner has shown it: brought forward while it is
        // still being placed, it would be seen before it is in place.
        if (nPlatform::JanelaMostrada(ANomeWindow) &&
            nPlatform::RestaurarEAtivarJanela(ANomeWindow)) {
            return true;
        }
        if (nPlatform::AssumirTitulo(ANomeWindow)) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= prazo) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace nSuporte

namespace TnOrvaneUtils {

bool AchouProcessoJaExistente(const std::string& ANomeWindow) {
    return nSuporte::AssumirTituloOuTrazerJanela(ANomeWindow);
}

} // namespace TnOrvaneUtils
