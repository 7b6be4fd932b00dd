// The parts of the program entry that need no toolkit: the operating-system test and the
// default-browser fallback for a refused system.
#pragma once

#include <string>

namespace TnOrvaneUtils {

// False for a system whose display name, in lower case, contains "xp" or "vista".
bool VersaoWindowsSuportada(const std::string& _ANomeSistema);
bool VersaoWindowsSuportada();

// The service root when "servico_tipo" is given (whatever its value), else the chat address
// with the embedded-client flag; opened in the default browser. Nothing is validated.
std::string MontarUrlAtendimentoNoBrowser();
void AbrirAtendimentoNoBrowser();

} // namespace TnOrvaneUtils
