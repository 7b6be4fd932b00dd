/*
 * Hands tasks from posting threads to the thread that drains them, through one queue guarded by a
 * mutex and a condition variable that wakes the waiters.
 */
#include "support/nTesteFila_U.h"

namespace nTeste {

void TFilaPostagens::Postar(std::function<void()> f) {
    std::lock_guard<std::mutex> l(m);
    q.push_back(std::move(f));
    cv.notify_all();
}

bool TFilaPostagens::EsperarPendente() {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, std::chrono::seconds(30), [&] { return !q.empty(); });
}

bool TFilaPostagens::RodarUma(std::chrono::milliseconds timeout) {
    std::function<void()> f;
    {
        std::unique_lock<std::mutex> l(m);
        if (!cv.wait_for(l, timeout, [&] { return !q.empty(); })) {
            return false;
        }
        f = std::move(q.front());
        q.pop_front();
    }
    // Runs after the lock is released, so the task may itself call Postar.
    f();
    return true;
}

} // namespace nTeste
