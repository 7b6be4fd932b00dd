// The few facts the engine layer takes from the operating system.
#pragma once

namespace nEngineOs {

// Chromium refuses to start its sandbox for the superuser, so only then is it switched off.
bool UsuarioEhRoot();

// File name of the engine's helper process ("QtWebEngineProcess", ".exe" on Windows).
const char* NomeProcessoEngine();

// Ends the process `pid` at once (a page's renderer that stopped answering); true when the
// system accepted.
bool EncerrarProcesso(long long pid);

} // namespace nEngineOs
