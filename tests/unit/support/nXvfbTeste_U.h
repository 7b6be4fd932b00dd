// A private X server for the tests that need windows of a real display server (POSIX only).
#pragma once

#ifndef _WIN32

#include <sys/types.h>

#include <optional>
#include <string>

namespace nTeste {

// Starts Xvfb on a display number it picks itself and points $DISPLAY at it; at the end the
// server is stopped and $DISPLAY restored.
class TXvfb {
public:
    TXvfb();
    ~TXvfb();
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;

    // False when Xvfb is not installed or did not start.
    bool Ativo() const { return !FDisplay.empty(); }
    const std::string& Display() const { return FDisplay; } // ":N"

private:
    pid_t FPid = -1;
    std::string FDisplay;
    std::optional<std::string> FDisplayAntes;
};

} // namespace nTeste

#endif
