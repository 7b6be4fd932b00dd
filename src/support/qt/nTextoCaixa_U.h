// How much of a text from outside (the page, the service, a platform message) a box shows.
// Header-only, so that the engine module, which links nothing of the windows' code, cuts the
// page's own dialogs the same way.
#pragma once

#include "texto/nTexto_U.h"

#include <QChar>
#include <QString>

namespace TnOrvaneUtils {

// The text as every box shows it: at most nTexto::KMaxTextoCaixa characters, a longer one cut
// (never inside a character) and ended with "…". Boxes show it as plain text, never as markup.
inline QString TextoDeCaixa(const QString& ATexto) {
    if (ATexto.size() <= nTexto::KMaxTextoCaixa) {
        return ATexto;
    }
    qsizetype corte = nTexto::KMaxTextoCaixa;
    if (ATexto.at(corte - 1).isHighSurrogate()) {
        --corte;
    }
    return ATexto.left(corte) + QChar(0x2026);
}

} // namespace TnOrvaneUtils
