// Qt 6.8 and later: a window whose native window serves OpenGL switches its composition to
// OpenGL by itself, on that same native window, when the engine's view joins it. Nothing is
// done ahead of it, and nothing of Qt's private interface is needed.
#include "engine/nComposicaoOpenGL_U.h"

namespace nComposicaoOpenGL {

bool SemTrocaAFazer(QWidget*) {
    return true;
}

void ComporComOpenGL(QWidget*) {}

} // namespace nComposicaoOpenGL
