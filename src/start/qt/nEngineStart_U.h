// Start-up steps of the program entry that need the toolkit: the engine's settings, the
// Portuguese captions of the toolkit's standard boxes, and the bound on the process's end.
#pragma once

class TCefApplication;

namespace nInicio {

// The engine folders beside the executable, GPU on, and the hook that registers the page
// extension, in the order the engine expects them.
void ConfigurarEngine(TCefApplication& AApp);

// Loads the toolkit's Brazilian Portuguese translation when installed, so that standard
// boxes read "Sim" and "Não". Call once the QApplication exists.
void CarregarTraducaoQt();

// Notes when the application's last window closes. Call once the QApplication exists.
void VigiarUltimaJanela();
// The process ends with `ACodigo` within KMsFimProcesso of its last window closing (or of
// this call when no window has closed): the engine is not shut down explicitly, and whatever
// its teardown or a worker would still wait for at exit is cut short at that bound.
void LimitarFimDoProcesso(int ACodigo);
inline constexpr int KMsFimProcesso = 1500;

} // namespace nInicio
