// One window per title: a launch claims its window's title before it looks for a window of
// that title, so that of launches made at the same moment only the first opens a window and
// the others bring it forward.
#pragma once

#include <chrono>
#include <string>

namespace TnOrvaneUtils {

// How long a later launch waits for the window of the launch that holds its title, which may
// still be making it.
inline constexpr std::chrono::milliseconds kEsperaJanelaDoDono{20000};

// True when this launch must show nothing, because a window titled exactly `_ANomeWindow`
// was found, restored and brought to the foreground:
// - when this launch gets the title, a window of it that exists already (one of a launch
//   that had given up waiting) is brought forward;
// - while another live launch holds the title, this one waits up to `_AEspera` for that
//   launch's window and brings it forward; when the holder ends first, this launch takes the
//   title over and looks once more.
// False when this launch is to open its window: it holds the title and no window of it
// exists, or the holder showed none within `_AEspera` (it hangs, or waits at a box), and this
// launch then goes on without the title. An empty title is never claimed nor looked for.
// Runs on the main thread (see nPlatform::AssumirTitulo).
bool AssumirTituloOuTrazerJanela(const std::string& _ANomeWindow,
                                 std::chrono::milliseconds _AEspera = kEsperaJanelaDoDono);

} // namespace TnOrvaneUtils
