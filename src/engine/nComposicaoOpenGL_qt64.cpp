// Qt 6.4 up to 6.7: the backing store holds one graphics set-up, configured before it is made.
#include "engine/nComposicaoOpenGL_U.h"

#include <QBackingStore>
#include <QWidget>
#include <qpa/qplatformbackingstore.h>

namespace nComposicaoOpenGL {

bool SemTrocaAFazer(QWidget* janela) {
    QBackingStore* store = janela->backingStore();
    return janela->windowHandle() == nullptr || store == nullptr || store->handle() == nullptr ||
           store->handle()->rhi() != nullptr;
}

void ComporComOpenGL(QWidget* janela) {
    janela->backingStore()->handle()->setRhiConfig(
        QPlatformBackingStoreRhiConfig(QPlatformBackingStoreRhiConfig::OpenGL));
}

} // namespace nComposicaoOpenGL
