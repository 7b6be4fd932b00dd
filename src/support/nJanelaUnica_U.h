// One window per title: a launch claims its window's title before it looks for a window of
// that title, so that of launches made at the same moment only the first opens a window and
// the others bring it forward.
#pragma once

#include <chrono>
#include <string>

namespace nSuporte {

// How long a later launch waits for the window of the launch that holds its title, which may
// still be making it.
inline constexpr std::chrono::milliseconds kEsperaJanelaDoDono{20000};

// True when this launch must show nothing, because another live launch holds the title and
// its window, titled exactly `ANomeWindow`, was found, restored and brought to the
// foreground: this launch waits up to `AEspera` for that window to be shown. False when this
// launch is to open its window: it holds the title (at once, or once the holder ended first);
// a window of the title is then another program's and is left alone. False too when the
// holder showed no window within `AEspera` (it hangs, or waits at a box): this launch then
// goes on without the title. An empty title is never claimed nor looked for. Runs on the main
// thread (see nPlatform::AssumirTitulo).
bool AssumirTituloOuTrazerJanela(const std::string& ANomeWindow,
                                 std::chrono::milliseconds AEspera = kEsperaJanelaDoDono);

} // namespace nSuporte

namespace TnOrvaneUtils {

// True when another launch of the client shows a window titled exactly `ANomeWindow`, which
// is then restored and brought to the front (nSuporte::AssumirTituloOuTrazerJanela: the launch
// claims the title first; while an earlier launch holds it, it waits a bounded time for that
// launch's window). The claim is kept until the process ends. An empty title is never
// looked for.
bool AchouProcessoJaExistente(const std::string& ANomeWindow);

} // namespace TnOrvaneUtils
