// The parts of the program entry that need no toolkit: the operating-system test and the
// default-browser fallback for a refused system.
#pragma once

#include <string>

namespace nInicio {

// False for a system whose display name, in lower case, contains "xp" or "vista".
bool VersaoWindowsSuportada(const std::string& ANomeSistema);
// False for a system the client does not run on (the refusal text below is not empty).
bool VersaoWindowsSuportada();

// The question that refuses the system and offers the default browser instead; empty when the
// client runs there. Windows XP and Vista are asked for Windows 7, as always; every other
// Windows below 10 (1809), where Qt 6 does not load, for Windows 10. Off Windows (no version
// numbers) only the display name counts.
std::string TextoRecusaSistema(const std::string& ANomeSistema, unsigned AMajor, unsigned AMinor,
                               unsigned ABuild);
// The same for the running system.
std::string TextoRecusaSistema();

// The service root when "servico_tipo" is given (whatever its value), else the chat address
// with the embedded-client flag; opened in the default browser. Nothing is validated.
std::string MontarUrlAtendimentoNoBrowser();
void AbrirAtendimentoNoBrowser();

} // namespace nInicio
