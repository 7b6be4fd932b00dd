// A launch that logs and ends at once, as a launch that only opens the browser does: every
// line it handed over must be in the log when it has ended. Logs the lines "linha 0" to
// "linha <n-1>" (n its first argument), then three refusals of one kind, and returns from main.
#include "support/nOrvaneClasses_U.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 0;
    for (int i = 0; i < n; ++i) {
        TnOrvaneUtils::LogarAcoesOrvane("linha " + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i) {
        nSuporte::LogarRecusa("Recusa de teste (" + std::to_string(i) + ")");
    }
    return 0;
}
