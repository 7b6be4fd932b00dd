// Display names of Windows releases, from the numbers the system reports. Portable, so the
// table is checked on every platform; the Win32 backend feeds it the live values.
#pragma once

#include <string>

namespace nPlatform {

// The display name for a Windows version: major and minor version, product type
// (1 workstation, 2 domain controller, 3 server), whether the processor is 64-bit x86 and
// whether the system reports itself as Server 2003 R2. Unknown versions give "Windows".
std::string NomeWindowsPorVersao(unsigned major, unsigned minor, unsigned productType, bool is64,
                                 bool serverR2);

} // namespace nPlatform
