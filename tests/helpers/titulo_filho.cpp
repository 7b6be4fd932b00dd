// Another launch of the client, as far as the title claim goes: claims the title it is given
// and keeps running until it is killed. Reports on descriptor 3, which it then closes: '1'
// when it holds the title, '0' when not, followed, with ORVANE_TESTE_NETO set, by the process
// id of a program it started that outlives it (as a remote-assistance tool or a browser
// started by the client would).
//   ORVANE_TESTE_TITULO  the title to claim
//   ORVANE_TESTE_NETO    start "sleep 60" after the claim
#include "platform/nPlatform_U.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

int main() {
    const char* titulo = std::getenv("ORVANE_TESTE_TITULO");
    if (titulo == nullptr) {
        return 2;
    }
    std::string relato(1, nPlatform::AssumirTitulo(titulo) ? '1' : '0');
    fcntl(3, F_SETFD, FD_CLOEXEC); // what the command starts must not hold the report open
    if (std::getenv("ORVANE_TESTE_NETO") != nullptr) {
        // Started as any library would start a program: nothing closed on the way.
        pid_t neto = -1;
        char a0[] = "sleep", a1[] = "60";
        char* argv[] = {a0, a1, nullptr};
        if (posix_spawnp(&neto, "sleep", nullptr, nullptr, argv, environ) == 0) {
            relato += std::to_string(neto);
        }
    }
    if (write(3, relato.data(), relato.size()) < 0) {
        return 1;
    }
    close(3);
    for (;;) {
        pause();
    }
}
