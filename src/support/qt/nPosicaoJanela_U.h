// Where the top-level windows stand: at the lower right of the first monitor, their outer size
// (frame included) as given, placed before they are shown where the window manager tells the
// frame beforehand and corrected once they are framed otherwise.
#pragma once

#include <QSize>

class QWidget;

namespace TnOrvaneUtils {

// Puts the form at the right edge of the first monitor of the screen list, its bottom 50
// pixels above the monitor's bottom, in coordinates of a monitor at 0,0.
void MoveFormToTopOfRightmostMonitor(QWidget* Form);

// Gives a window about to be shown its outer size (frame included, as are its minimum size's
// figures) and its place at the lower right, with the frame the window manager says it will
// give it; without that answer, the size as a client size and the place by it.
void PosicionarAntesDeMostrar(QWidget* AJanela, const QSize& AExterno);
// Once the shown window has been framed: corrects its size and place by the frame, when the
// frame was not known beforehand, and places it at the lower right.
void DimensionarEPosicionarJanelaPrincipal(QWidget* AJanela, const QSize& AExterno);

} // namespace TnOrvaneUtils
