#pragma once
// The native window of a window that will hold the engine's view, which is drawn with OpenGL.
// On X11 a window's visual is fixed when the window is made, and only the OpenGL library,
// once loaded, can tell which one it takes; loading it before the first paint would delay the
// loading picture. So the visual OpenGL took on this display is remembered between launches
// and given to the toolkit as the visual for all windows: the window is then made, before
// OpenGL is set up, with the visual OpenGL would give it, and it switches to OpenGL after its
// first paint without being made again. Elsewhere (Windows) a window takes its pixel format
// when it is first drawn with OpenGL, so it is simply made for OpenGL from the start.
#include <string>
#include <vector>

class QWindow;

namespace nVisualOpenGL {

// Before the application object is made: what to add to the toolkit's arguments (X11: the
// remembered visual, "-visual <id>"; empty when none is remembered, and on Windows).
std::vector<std::string> ArgumentosDoToolkit();

// Whether a window for the engine's view has to be made for OpenGL from the start: always,
// except on X11 when the toolkit makes windows with the remembered visual.
bool NascerParaOpenGL();

// Once the window has been painted and before the view joins it: readies its native window for
// OpenGL and, on X11, remembers the visual OpenGL takes for the next launches. False when the
// native window cannot serve OpenGL as it is; the toolkit then makes it again when the view
// joins.
bool ProntaParaOpenGL(QWindow* janela);

} // namespace nVisualOpenGL
