// The taskbar button on X11: the window manager's task lists have no common progress
// indicator (each desktop has its own, if any), so progress stays in the window.
#include "platform/nPlatform_U.h"

namespace nPlatform {

void MostrarProgressoBotaoTarefa(void*, int64_t, int64_t) {}

void OcultarProgressoBotaoTarefa(void*) {}

} // namespace nPlatform
