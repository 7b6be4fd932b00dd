/*
 * Turns version numbers into a name, settling major 5 by branches and the rest by an exact match
 * in a table whose column depends on the product type.
 */
#include "platform/nWindowsVersion_U.h"

namespace nPlatform {

namespace {
constexpr unsigned kWorkstation = 1;
}

std::string NomeWindowsPorVersao(unsigned major, unsigned minor, unsigned productType, bool is64,
                                 bool serverR2) {
    // Any product type other than 1, even an unknown one, counts as a server.
    const bool workstation = productType == kWorkstation;
    struct Release {
        unsigned major, minor;
        const char* workstation;
        const char* server;
    };
    // 5.x is special-cased below: 5.2 is both XP x64 and Server 2003.
    static constexpr Release releases[] = {
        {6, 0, "Windows Vista", "Windows Server 2008"},
        {6, 1, "Windows 7", "Windows Server 2008 R2"},
        {6, 2, "Windows 8", "Windows Server 2012"},
        {6, 3, "Windows 8.1", "Windows Server 2012 R2"},
        {10, 0, "Windows 10", "Windows Server 2016"},
    };
    // Each case returns, so major 5 never reaches the table; `serverR2` matters for 5.2 alone.
    if (major == 5) {
        switch (minor) {
        case 0:
            return "Windows 2000";
        case 1:
            return "Windows XP";
        case 2:
            if (workstation && is64)
                return "Windows XP";
            return serverR2 ? "Windows Server 2003 R2" : "Windows Server 2003";
        default:
            return "Windows";
        }
    }
    // Major and minor must both match, with no nearest release: 6.1 with product type 3 gives
    // "Windows Server 2008 R2", while 6.4 falls through to "Windows".
    for (const Release& r : releases)
        if (r.major == major && r.minor == minor)
            return workstation ? r.workstation : r.server;
    return "Windows";
}

} // namespace nPlatform
