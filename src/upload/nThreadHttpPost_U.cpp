#include "upload/nThreadHttpPost_U.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

void TnSinalAbandono::Abandonar() {
    std::lock_guard<std::mutex> trava(FTrava);
    FAbandonado = true;
    if (FReacao) {
        FReacao();
    }
}

void TnSinalAbandono::SetarAoAbandonar(std::function<void()> AReacao) {
    std::lock_guard<std::mutex> trava(FTrava);
    FReacao = std::move(AReacao);
    if (FAbandonado && FReacao) {
        FReacao();
    }
}

bool TnSinalAbandono::ExecutarSeAtivo(const std::function<void()>& AAcao) {
    std::lock_guard<std::mutex> trava(FTrava);
    if (FAbandonado) {
        return false;
    }
    AAcao();
    return true;
}

struct TThreadHttpPost::TnEstado {
    TnMetodo Metodo;
    TnTerminate OnTerminate;
    TnProgresso OnProgress;
    TThreadHttpPost* Dono = nullptr;
    // Written by the worker, read where the report runs.
    std::atomic<int64_t> Feito{0};
    std::atomic<int64_t> Total{0};
    std::atomic<bool> ProgressoNaFila{false};
    // The worker's own: when the last report was queued.
    std::chrono::steady_clock::time_point UltimoProgresso{};
    std::string Retorno;
    std::string Erro;
    TnSinalAbandono Sinal;
    std::atomic<bool> Concluido{false};
};

namespace {

// Everything here outlives every worker: the objects are never destroyed, so a worker still
// running while the process exits finds them intact.
struct TnRegistro {
    std::mutex Trava;
    std::condition_variable Mudou;
    std::set<TnSinalAbandono*> EmCurso;
    TThreadHttpPost::TnPostador Postador;
};

TnRegistro& Registro() {
    static TnRegistro* registro = new TnRegistro;
    return *registro;
}

thread_local TnSinalAbandono* tSinalAtual = nullptr;
// The running worker's state (a std::shared_ptr<TnEstado>), for its progress reports.
thread_local const void* tEstadoAtual = nullptr;

const char* const KMensagemFalhaDesconhecida = "Erro desconhecido ao enviar o arquivo";

} // namespace

TThreadHttpPost::TThreadHttpPost() : FEstado(std::make_shared<TnEstado>()) {}

TThreadHttpPost::~TThreadHttpPost() {
    // Never waits: work still running goes on without an owner and its completion is dropped.
    FEstado->Sinal.Abandonar();
}

const TThreadHttpPost::TnMetodo& TThreadHttpPost::Metodo() const {
    return FEstado->Metodo;
}

void TThreadHttpPost::SetarMetodo(TnMetodo AMetodo) {
    FEstado->Metodo = std::move(AMetodo);
}

void TThreadHttpPost::SetOnTerminate(TnTerminate AOnTerminate) {
    FEstado->OnTerminate = std::move(AOnTerminate);
}

void TThreadHttpPost::SetOnProgress(TnProgresso AOnProgress) {
    FEstado->OnProgress = std::move(AOnProgress);
}

bool TThreadHttpPost::Finished() const {
    return FEstado->Concluido;
}

const std::string& TThreadHttpPost::Retorno() const {
    return FEstado->Retorno;
}

const std::string& TThreadHttpPost::Erro() const {
    return FEstado->Erro;
}

void TThreadHttpPost::InstalarPostador(TnPostador APostador) {
    auto& registro = Registro();
    std::lock_guard<std::mutex> trava(registro.Trava);
    registro.Postador = std::move(APostador);
}

TnSinalAbandono* TThreadHttpPost::SinalDaThreadAtual() {
    return tSinalAtual;
}

void TThreadHttpPost::InformarProgresso(int64_t AFeito, int64_t ATotal) {
    const auto* atual = static_cast<const std::shared_ptr<TnEstado>*>(tEstadoAtual);
    if (atual == nullptr || !(*atual)->OnProgress) {
        return;
    }
    TnEstado& estado = **atual;
    estado.Feito.store(AFeito, std::memory_order_relaxed);
    estado.Total.store(ATotal, std::memory_order_relaxed);
    const auto agora = std::chrono::steady_clock::now();
    if (agora - estado.UltimoProgresso < std::chrono::milliseconds(KIntervaloProgressoMs) ||
        estado.ProgressoNaFila.exchange(true)) {
        return;
    }
    estado.UltimoProgresso = agora;
    // Reads the latest figures when it runs, and only while somebody waits for the work.
    auto relatar = [e = *atual] {
        e->ProgressoNaFila = false;
        if (e->Sinal.Abandonado() || e->Concluido) {
            return;
        }
        e->OnProgress(e->Dono, e->Feito.load(std::memory_order_relaxed),
                      e->Total.load(std::memory_order_relaxed));
    };
    TnPostador postador;
    {
        auto& registro = Registro();
        std::lock_guard<std::mutex> trava(registro.Trava);
        postador = registro.Postador;
    }
    try {
        if (!postador) {
            relatar();
        } else if (!estado.Sinal.ExecutarSeAtivo([&] { postador(relatar); })) {
            estado.ProgressoNaFila = false;
        }
    } catch (...) {
        // A report that cannot be queued is skipped; a later one may pass.
        estado.ProgressoNaFila = false;
    }
}

void TThreadHttpPost::Start() {
    if (FIniciado) {
        return;
    }
    std::shared_ptr<TnEstado> estado = FEstado;
    TThreadHttpPost* dono = this;
    estado->Dono = dono;
    auto& registro = Registro();
    {
        std::lock_guard<std::mutex> trava(registro.Trava);
        registro.EmCurso.insert(&estado->Sinal);
    }
    auto corpo = [estado, dono] {
        auto& registro = Registro();
        tSinalAtual = &estado->Sinal;
        tEstadoAtual = &estado;
        try {
            if (!estado->Metodo) {
                throw std::runtime_error("Nenhuma tarefa definida para o envio");
            }
            estado->Retorno = estado->Metodo();
        } catch (const std::exception& e) {
            estado->Retorno.clear();
            estado->Erro = e.what();
        } catch (...) {
            estado->Retorno.clear();
            estado->Erro = KMensagemFalhaDesconhecida;
        }
        tSinalAtual = nullptr;
        tEstadoAtual = nullptr;

        auto completar = [estado, dono] {
            // The owner is gone or going: its completion must not reach it.
            if (estado->Sinal.Abandonado()) {
                return;
            }
            struct TnAoSair {
                TnEstado& e;
                ~TnAoSair() { e.Concluido = true; }
            } aoSair{*estado};
            if (estado->OnTerminate) {
                estado->OnTerminate(dono);
            }
        };
        TnPostador postador;
        {
            std::lock_guard<std::mutex> trava(registro.Trava);
            postador = registro.Postador;
        }
        try {
            if (postador) {
                // Under the signal's lock, so an owner being destroyed right now either sees
                // the completion queued (and the queued task drops it) or drops it here.
                estado->Sinal.ExecutarSeAtivo([&] { postador(completar); });
            } else {
                completar();
            }
        } catch (...) {
            // Nothing escapes the worker; a completion that cannot be queued is lost.
        }
        std::lock_guard<std::mutex> trava(registro.Trava);
        registro.EmCurso.erase(&estado->Sinal);
        registro.Mudou.notify_all();
    };
    try {
        std::thread(std::move(corpo)).detach();
    } catch (...) {
        std::lock_guard<std::mutex> trava(registro.Trava);
        registro.EmCurso.erase(&estado->Sinal);
        throw;
    }
    FIniciado = true;
}

void TThreadHttpPost::EncerrarTrabalhosEmCurso(int AMilissegundos) {
    auto& registro = Registro();
    std::unique_lock<std::mutex> trava(registro.Trava);
    for (TnSinalAbandono* sinal : registro.EmCurso) {
        sinal->Abandonar();
    }
    registro.Mudou.wait_for(trava, std::chrono::milliseconds(AMilissegundos),
                            [&] { return registro.EmCurso.empty(); });
}
