#include "engine/nChromiumRenderer_U.h"

#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace nChromiumRenderer {

void TnVigiaRenderer::Comecar(nMotor::TnEventos* eventos) {
    if (!FPage) {
        return;
    }
    FEventos = eventos;
    FAoTrocarProcesso = QObject::connect(FPage, &QWebEnginePage::renderProcessPidChanged, FPage,
                                         [this] { Reiniciar(); });
    FAoTerminar =
        QObject::connect(FPage, &QWebEnginePage::renderProcessTerminated, FPage,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             Reiniciar();
                             FDocumentoCarregado = false;
                             QString motivo;
                             // Our own kill is tested first, since the status alone cannot tell it
                             // from a kill by someone else.
                             if (FEncerradoPorNos) {
                                 motivo = QStringLiteral("sem resposta");
                             } else if (status == QWebEnginePage::CrashedTerminationStatus) {
                                 motivo = QStringLiteral("falha");
                             } else if (status == QWebEnginePage::KilledTerminationStatus) {
                                 motivo = QStringLiteral("encerrado");
                             } else {
                                 motivo = QStringLiteral("fim inesperado");
                             }
                             FEncerradoPorNos = false;
                             if (FEventos) {
                                 FEventos->FimRenderer(motivo);
                             }
                         });
    FTimer = new QTimer(FPage);
    FTimer->setInterval(1000);
    QObject::connect(FTimer, &QTimer::timeout, FPage, [this] { Vigiar(); });
    FTimer->start();
}

void TnVigiaRenderer::Encerrar() {
    FEventos = nullptr;
    // Expires the weak pointers held by probes still under way, so their callbacks leave this
    // object alone.
    FVivo.reset();
    if (FTimer) {
        FTimer->stop();
        FTimer = nullptr;
    }
    QObject::disconnect(FAoTrocarProcesso);
    QObject::disconnect(FAoTerminar);
    FPage = nullptr;
}

void TnVigiaRenderer::Vigiar() {
    if (!FPage || !FEventos || !FDocumentoCarregado || FEncerradoPorNos || FPage->isLoading()) {
        return;
    }
    // A modal box holds the page's own dialogs too (alert, confirm), which keep its renderer
    // waiting on purpose; a box of the client's may block this thread for long.
    if (QApplication::activeModalWidget() != nullptr) {
        Reiniciar();
        return;
    }
    if (!FSondaPendente) {
        FSondaPendente = true;
        FSegundosSemResposta = 0;
        const quint64 sonda = ++FSonda;
        std::weak_ptr<bool> vivo = FVivo;
        FPage->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                             [this, vivo, sonda](const QVariant&) {
                                 if (!vivo.expired() && FSonda == sonda) {
                                     Reiniciar();
                                 }
                             });
        return;
    }
    if (++FSegundosSemResposta < nMotor::KSegundosSemResposta) {
        return;
    }
    // Hung: the renderer is ended, which the engine reports as any other end of it.
    const qint64 pid = FPage->renderProcessPid();
    Reiniciar();
    if (pid > 0 && FEncerrarProcesso && FEncerrarProcesso(pid)) {
        FEncerradoPorNos = true;
    }
}

} // namespace nChromiumRenderer
