// Ctrl+C in a message box copies the whole box to the clipboard, as Windows' standard boxes do:
// users paste an error box's text into a support request, and scripted checks read a box the
// same way on every platform.
#pragma once

class QWidget;
class QString;

namespace TnOrvaneUtils {

// Installs, once for the application, the copy of every message box of the process (the
// toolkit's standard boxes and MyMessageDlg). Call after the QApplication exists.
void HabilitarCopiaDasCaixas();

// The box's text in the Windows layout: title, text and button captions between dashed rules.
// Empty when `ACaixa` is not a message box.
QString TextoParaCopiar(const QWidget* ACaixa);

} // namespace TnOrvaneUtils
