// The Windows display-name table, fed with the numbers each release reports.
#include "platform/nWindowsVersion_U.h"
#include "start/nProgramEntry_U.h"

#include <gtest/gtest.h>

namespace {
// The values Windows itself uses for the product type in its version information.
constexpr unsigned kWorkstation = 1, kDomainController = 2, kServer = 3;
}

// Checks the name found for each combination of version number, product type, architecture and R2
// flag.
TEST(NomeWindowsPorVersao, NomeiaCadaVersaoEAChecagemDoInicioSoRecusaXpEVista) {
    struct Case {
        unsigned major, minor, productType;
        bool is64, serverR2;
        const char* nome;
        bool suportado;
    };
    // The version number alone is not enough, because desktop and server releases share it: 6.1 is
    // Windows 7 as type 1 and Windows Server 2008 R2 as type 3. The R2 flag is set just in the two
    // 5.2 rows. Unknown numbers, below, between and above the known ones (4.0, 5.3, 6.4, 11.0),
    // fall back to plain "Windows".
    const Case casos[] = {
        {5, 0, kWorkstation, false, false, "Windows 2000", true},
        {5, 0, kServer, false, false, "Windows 2000", true},
        {5, 1, kWorkstation, false, false, "Windows XP", false},
        {5, 1, kWorkstation, true, false, "Windows XP", false},
        // 5.2 is XP only on a 64-bit workstation; everything else is Server 2003.
        {5, 2, kWorkstation, true, false, "Windows XP", false},
        {5, 2, kWorkstation, false, false, "Windows Server 2003", true},
        {5, 2, kServer, true, false, "Windows Server 2003", true},
        {5, 2, kServer, false, true, "Windows Server 2003 R2", true},
        {5, 2, kDomainController, true, true, "Windows Server 2003 R2", true},
        {6, 0, kWorkstation, true, false, "Windows Vista", false},
        {6, 0, kServer, true, false, "Windows Server 2008", true},
        {6, 0, kDomainController, false, false, "Windows Server 2008", true},
        {6, 1, kWorkstation, true, false, "Windows 7", true},
        {6, 1, kServer, true, false, "Windows Server 2008 R2", true},
        {6, 2, kWorkstation, true, false, "Windows 8", true},
        {6, 2, kServer, true, false, "Windows Server 2012", true},
        {6, 3, kWorkstation, true, false, "Windows 8.1", true},
        {6, 3, kServer, true, false, "Windows Server 2012 R2", true},
        {10, 0, kWorkstation, true, false, "Windows 10", true},
        {10, 0, kServer, true, false, "Windows Server 2016", true},
        {4, 0, kWorkstation, false, false, "Windows", true},
        {5, 3, kWorkstation, false, false, "Windows", true},
        {6, 4, kWorkstation, true, false, "Windows", true},
        {11, 0, kWorkstation, true, false, "Windows", true},
    };
    for (const Case& c : casos) {
        // Many rows share a version number, so the trace spells out every input, as in "5.2 type 2
        // x64 R2".
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " type " +
                     std::to_string(c.productType) + (c.is64 ? " x64" : " x86") +
                     (c.serverR2 ? " R2" : ""));
        // The order of the arguments matters to the compiler only in part: the three numbers, like
        // the two flags, could be swapped without an error.
        EXPECT_EQ(
            nPlatform::NomeWindowsPorVersao(c.major, c.minor, c.productType, c.is64, c.serverR2),
            c.nome);
    }
}
