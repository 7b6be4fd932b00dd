// The floor windows of the benchmarks start their engine as the client does: the same
// Chromium switches (Chromium's own process model, no background networking, no sandbox only
// as root) and the shared GL contexts Qt WebEngine wants before the application object exists.
#pragma once

#include <QByteArray>
#include <QCoreApplication>

#include <unistd.h>

namespace nBench {

// With `processoUnico`, the engine runs in a single process instead (for reference lines).
inline void PrepararEngineComoOCliente(bool processoUnico = false) {
    QByteArray flags("--disable-background-networking");
    if (processoUnico) {
        flags += " --single-process";
    }
    if (geteuid() == 0) {
        flags += " --no-sandbox";
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace nBench
