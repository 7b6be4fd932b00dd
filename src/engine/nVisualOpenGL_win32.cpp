// Windows: a window takes its pixel format when it is first drawn with OpenGL, so one made for
// OpenGL costs no more to make than any other, and nothing is remembered.
#include "engine/nVisualOpenGL_U.h"

#include <QWindow>

namespace nVisualOpenGL {

std::vector<std::string> ArgumentosDoToolkit() {
    return {};
}

bool NascerParaOpenGL() {
    return true;
}

bool ProntaParaOpenGL(QWindow* janela) {
    return janela != nullptr && janela->surfaceType() == QSurface::OpenGLSurface;
}

} // namespace nVisualOpenGL
