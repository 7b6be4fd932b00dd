#pragma once
// A painted window's composition switched to OpenGL before the engine's view joins it, on the
// native window it was seen with (see TChromiumWindow). The toolkit has no public call for
// this: it is the one place that reaches into the platform backing store, Qt's private
// interface, which changes between Qt releases without a deprecation step. Each range of Qt
// versions has its own body, and the build takes the one of the Qt it builds with:
//   nComposicaoOpenGL_qt64.cpp   Qt 6.4 up to 6.7 (one graphics set-up per backing store)
//   nComposicaoOpenGL_qt68.cpp   Qt 6.8 and later (one per native window of the store)
class QWidget;

namespace nComposicaoOpenGL {

// Whether the top-level `janela` has a backing store that does not compose through OpenGL
// yet; false without a native window or backing store.
bool AindaSemOpenGL(QWidget* janela);

// Makes the backing store of the top-level `janela` compose through OpenGL from now on.
void ComporComOpenGL(QWidget* janela);

} // namespace nComposicaoOpenGL
