// The window's thread as the unit tests see it: completions posted by workers wait in a
// queue the test drains on its own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace nTeste {

class TFilaPostagens {
public:
    void Postar(std::function<void()> f);
    // Whether a task came within 30 seconds; it stays queued.
    bool EsperarPendente();
    // Runs one queued task, waiting for it up to `timeout`; false when none came.
    bool RodarUma(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::function<void()>> q;
};

} // namespace nTeste
