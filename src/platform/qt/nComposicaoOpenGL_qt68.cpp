// Qt 6.8 and later: the backing store makes a graphics set-up per native window it flushes.
#include "platform/qt/nComposicaoOpenGL_U.h"

#include <QBackingStore>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformbackingstore.h>

namespace nComposicaoOpenGL {

bool AindaSemOpenGL(QWidget* janela) {
    QWindow* nativa = janela->windowHandle();
    QBackingStore* store = janela->backingStore();
    return nativa != nullptr && store != nullptr && store->handle() != nullptr &&
           store->handle()->rhi(nativa) == nullptr;
}

void ComporComOpenGL(QWidget* janela) {
    janela->backingStore()->handle()->createRhi(
        janela->windowHandle(),
        QPlatformBackingStoreRhiConfig(QPlatformBackingStoreRhiConfig::OpenGL));
}

} // namespace nComposicaoOpenGL
