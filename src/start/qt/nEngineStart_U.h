// Start-up steps of the program entry that need the toolkit: the operating-system refusal,
// the engine's settings, and the Portuguese captions of the toolkit's standard boxes.
#pragma once

class TCefApplication;

namespace TnOrvaneUtils {

// True when the system is supported; otherwise asks whether to open the support in the
// default browser (and does so on Yes) and returns false.
bool ValidarVersaoWindows();

// The engine folders beside the executable, GPU on, and the hook that registers the page
// extension, in the order the engine expects them.
void ConfigurarEngine(TCefApplication& _AApp);

// Loads the toolkit's Brazilian Portuguese translation when installed, so that standard
// boxes read "Sim" and "Não". Call once the QApplication exists.
void CarregarTraducaoQt();

} // namespace TnOrvaneUtils
