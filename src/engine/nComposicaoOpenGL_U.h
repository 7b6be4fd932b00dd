#pragma once
// A painted window's composition switched to OpenGL before the engine's view joins it, on the
// native window it was seen with (see TChromiumWindow). Qt 6.4 has no public call for this,
// and without it the window's native window is made again when the view arrives (and the
// engine can crash on it): this is the one place that reaches into Qt's private interface,
// the platform backing store, which changes between Qt releases without a deprecation step.
// Each range of Qt versions has its own body, and the build takes the one of its Qt:
//   nComposicaoOpenGL_qt64.cpp   Qt 6.4 up to 6.7: the switch, through the backing store
//   nComposicaoOpenGL_qt68.cpp   Qt 6.8 and later: none needed, the toolkit switches by itself
class QWidget;

namespace nComposicaoOpenGL {

// Whether the top-level `janela` needs no switch: it already composes through OpenGL, has no
// native window or backing store yet, or its toolkit switches it by itself.
bool SemTrocaAFazer(QWidget* janela);

// Makes the backing store of the top-level `janela` compose through OpenGL from now on.
void ComporComOpenGL(QWidget* janela);

} // namespace nComposicaoOpenGL
