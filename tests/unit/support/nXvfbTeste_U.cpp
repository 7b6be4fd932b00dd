/*
 * Starts an Xvfb child that writes its display number to descriptor 3, the write end of a pipe.
 * The constructor blocks until the number's line ends or the pipe closes, and changes DISPLAY only
 * if it got a number. The destructor stops and reaps the child, then puts back the value saved at
 * the start.
 */
#include "support/nXvfbTeste_U.h"

#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace nTeste {

TXvfb::TXvfb() {
    const char* antes = std::getenv("DISPLAY");
    FDisplayAntes = antes ? std::optional<std::string>(antes) : std::nullopt;
    int tubo[2];
    if (pipe(tubo) != 0) {
        return;
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], 3);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    char a0[] = "Xvfb", a1[] = "-displayfd", a2[] = "3", a3[] = "-screen", a4[] = "0",
         a5[] = "800x600x24", a6[] = "-nolisten", a7[] = "tcp";
    char* argv[] = {a0, a1, a2, a3, a4, a5, a6, a7, nullptr};
    const int r = posix_spawnp(&FPid, "Xvfb", &acoes, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&acoes);
    // Without this close, the read below would never see end of file when the child exits before
    // writing.
    close(tubo[1]);
    if (r != 0) {
        close(tubo[0]);
        FPid = -1;
        return;
    }
    std::string numero;
    char c;
    while (read(tubo[0], &c, 1) == 1 && c != '\n') {
        numero += c;
    }
    close(tubo[0]);
    if (!numero.empty()) {
        FDisplay = ":" + numero;
        setenv("DISPLAY", FDisplay.c_str(), 1);
    }
}

TXvfb::~TXvfb() {
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        int status;
        waitpid(FPid, &status, 0);
    }
    if (FDisplayAntes) {
        setenv("DISPLAY", FDisplayAntes->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

} // namespace nTeste

#endif
