// X11 (the toolkit's xcb platform with its GLX integration).
#include "engine/nVisualOpenGL_U.h"

#include "platform/nPlatform_U.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QWindow>

#include <cstdio>
#include <cstring>

// Last: Xlib's macros (None, Bool, Status...) clash with Qt's names.
#include <QtGui/private/qglxconvenience_p.h>

namespace nVisualOpenGL {

namespace {

// The visual given to the toolkit for this run; 0 when none.
unsigned long gVisualDado = 0;

// Windows are drawn through GLX, the integration the toolkit picks on X11 unless told
// otherwise, and the one whose choice is remembered.
bool ToolkitUsaGlx() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    const QByteArray integracao = qgetenv("QT_XCB_GL_INTEGRATION");
    return integracao.isEmpty() || integracao == "xcb_glx";
}

// The visual the toolkit takes for an OpenGL window of this format, found as it finds it.
unsigned long VisualDoOpenGL(Display* d, int tela, QSurfaceFormat formato) {
    int recursos = 0;
    const char* extensoes = glXQueryExtensionsString(d, tela);
    if (extensoes != nullptr && (std::strstr(extensoes, "GLX_EXT_framebuffer_sRGB") != nullptr ||
                                 std::strstr(extensoes, "GLX_ARB_framebuffer_sRGB") != nullptr)) {
        recursos |= QGLX_SUPPORTS_SRGB;
    }
    XVisualInfo* info = qglx_findVisualInfo(d, tela, &formato, GLX_WINDOW_BIT, recursos);
    if (info == nullptr) {
        return 0;
    }
    const unsigned long visual = info->visualid;
    XFree(info);
    return visual;
}

} // namespace

std::vector<std::string> ArgumentosDoToolkit() {
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (!plataforma.isEmpty() && !plataforma.startsWith("xcb")) {
        return {};
    }
    gVisualDado = nPlatform::VisualOpenGLLembrado();
    if (gVisualDado == 0) {
        return {};
    }
    char numero[24];
    std::snprintf(numero, sizeof numero, "0x%lx", gVisualDado);
    return {"-visual", numero};
}

bool NascerParaOpenGL() {
    return gVisualDado == 0 || !ToolkitUsaGlx();
}

bool ProntaParaOpenGL(QWindow* janela) {
    if (janela == nullptr || janela->handle() == nullptr) {
        return false;
    }
    const bool feitaParaOpenGL = janela->surfaceType() == QSurface::OpenGLSurface;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!ToolkitUsaGlx() || x11 == nullptr || x11->display() == nullptr) {
        return feitaParaOpenGL;
    }
    Display* d = x11->display();
    XWindowAttributes atributos{};
    if (!XGetWindowAttributes(d, static_cast<Window>(janela->winId()), &atributos)) {
        return feitaParaOpenGL;
    }
    const unsigned long daJanela = XVisualIDFromVisual(atributos.visual);
    const unsigned long doOpenGL =
        VisualDoOpenGL(d, XScreenNumberOfScreen(atributos.screen), janela->requestedFormat());
    if (feitaParaOpenGL) {
        // Made for OpenGL by the toolkit: its visual is OpenGL's.
        if (doOpenGL != 0 && doOpenGL == daJanela) {
            nPlatform::LembrarVisualOpenGL(doOpenGL);
        }
        return true;
    }
    if (gVisualDado == 0 || daJanela != gVisualDado || doOpenGL == 0) {
        return false;
    }
    if (doOpenGL != daJanela) {
        // Remembered from this display, but OpenGL takes another one now (its library was
        // changed in between). Making the window again would not help: the toolkit makes
        // every window of this run with the visual it was given. The window goes on with it,
        // and the next launch gets the right one.
        nPlatform::LembrarVisualOpenGL(doOpenGL);
        qWarning("O visual 0x%lx lembrado para OpenGL não é mais o escolhido (0x%lx)", daJanela,
                 doOpenGL);
    }
    // Made with the visual an OpenGL window of this display is made with, it serves as one; the
    // toolkit does not make a window again for this change of type.
    janela->setSurfaceType(QSurface::OpenGLSurface);
    return true;
}

} // namespace nVisualOpenGL
