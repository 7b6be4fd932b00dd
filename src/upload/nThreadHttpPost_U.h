// The upload worker: runs one text-returning function on a thread of its own and keeps its
// result (Retorno) or the message of its failure (Erro). The completion (OnTerminate) is
// handed to the window's thread through the installed poster and runs there after the
// function has ended. The owner frees the object; it never frees itself.
//
// A function that knows how far it is (SendPostData does) reports it with InformarProgresso;
// the latest figures reach OnProgress on the window's thread, at most every
// KIntervaloProgressoMs and never more than one report queued at a time, so a transfer that
// reports every block is not slowed down by a busy window.
//
// An owner destroyed while the function still runs abandons the work: the destructor does
// not wait, the completion is dropped, and a transfer that watches the abandonment signal
// (SendPostData does) gives up at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Tells a running piece of work that nobody waits for its result any more.
class TnSinalAbandono {
public:
    bool Abandonado() const { return FAbandonado.load(); }
    // Marks the work abandoned and runs the reaction the work registered, if any.
    void Abandonar();
    // The work's reaction to abandonment (e.g. closing its connection). Runs at once when the
    // work is already abandoned. An empty function removes it; once that call returns, the
    // previous reaction is not running and will not run.
    void SetarAoAbandonar(std::function<void()> AReacao);
    // Runs `AAcao` unless the work is abandoned, excluding a concurrent Abandonar; true when
    // it ran.
    bool ExecutarSeAtivo(const std::function<void()>& AAcao);

private:
    std::atomic<bool> FAbandonado{false};
    std::mutex FTrava;
    std::function<void()> FReacao;
};

class TThreadHttpPost {
public:
    using TnMetodo = std::function<std::string()>;
    using TnTerminate = std::function<void(TThreadHttpPost*)>;
    // Bytes done so far and in all (0 while the whole is not known).
    using TnProgresso = std::function<void(TThreadHttpPost*, int64_t AFeito, int64_t ATotal)>;
    static constexpr int KIntervaloProgressoMs = 100;
    // Queues a task to the window's thread; installed once by the user-interface layer.
    using TnPostador = std::function<void(std::function<void()>)>;

    // Created not started.
    TThreadHttpPost();
    ~TThreadHttpPost();
    TThreadHttpPost(const TThreadHttpPost&) = delete;
    TThreadHttpPost& operator=(const TThreadHttpPost&) = delete;

    // Set before Start and not touched while the thread runs.
    const TnMetodo& Metodo() const;
    void SetarMetodo(TnMetodo AMetodo);
    void SetOnTerminate(TnTerminate AOnTerminate);
    // Runs on the window's thread, never after the completion nor for an abandoned worker.
    void SetOnProgress(TnProgresso AOnProgress);

    // Starts the thread; later calls do nothing.
    void Start();
    bool Started() const { return FIniciado; }
    // True once the completion has run on the window's thread (the worker counts as busy
    // until then). Read on the window's thread.
    bool Finished() const;

    // Read by the owner in the completion or later.
    const std::string& Retorno() const;
    const std::string& Erro() const;

    // The poster for every worker's completion. Without one the completion runs on the
    // worker's thread as soon as the function has ended.
    static void InstalarPostador(TnPostador APostador);
    // The abandonment signal of the worker running on the calling thread; null elsewhere.
    static TnSinalAbandono* SinalDaThreadAtual();
    // Called by the function on its worker's thread with how far it is; nothing elsewhere or
    // when the worker has no OnProgress. Cheap: most calls only store the figures.
    static void InformarProgresso(int64_t AFeito, int64_t ATotal);
    // Abandons every piece of work still running and waits for it to end, at most
    // `AMilissegundos`. Called at process exit, so that no transfer is still being torn down
    // while the libraries under it are cleaned up.
    static void EncerrarTrabalhosEmCurso(int AMilissegundos);

private:
    struct TnEstado;
    std::shared_ptr<TnEstado> FEstado;
    bool FIniciado = false;
};
