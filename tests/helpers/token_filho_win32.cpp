// The client's access token as its own command line produces it: written to the file named by
// ORVANE_TOKEN_OUT.
#include "auxiliar_win32.h"
#include "launch/nOrvaneUrls_U.h"

int main() {
    return nAuxiliar::Relatar(L"ORVANE_TOKEN_OUT", TnOrvaneUtils::ResolverToken()) ? 0 : 2;
}
