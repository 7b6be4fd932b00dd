// Every box shows its whole title. The title bar is drawn by the window manager (X11) or by
// the system (Windows) in a font of its own, which cuts a title that does not fit ("Ta… ne"),
// while the toolkit sizes a box by its content alone: a short text under a longer title makes
// a box too narrow for it. So a box is made at least as wide as its title needs there.
#pragma once

class QString;
class QWidget;

namespace TnOrvaneUtils {

// Installs, once for the application, the widening of every box of the process as it is shown
// or retitled: the client's boxes, the toolkit's standard ones and the page's own dialogs. Call
// after the QApplication exists.
void HabilitarTituloInteiro();

// The least width of a window whose title bar shows `ATitulo` whole. The title is measured in
// the system's caption font where the system names one (Windows), else in the application's
// font in bold, and given a fifth more, as the bar's real font is not the one measured; then
// room for the bar's icon and its three buttons (minimise, maximise, close), each as wide as
// the system's own buttons where it names them and never narrower than one and a half lines
// of that font, and a line more for the bar's ends and the frame. Never wider than the screen.
int LarguraParaTitulo(const QString& ATitulo);

// Makes the box at least that wide for its title, whatever sizes it: a QMessageBox's own
// sizing, a layout that fixes the box's size, or a free one. A box already that wide is left
// as it is. Before the box is shown, so that it is placed at its full width, or while it is.
void AjustarLarguraAoTitulo(QWidget* ACaixa);

} // namespace TnOrvaneUtils
