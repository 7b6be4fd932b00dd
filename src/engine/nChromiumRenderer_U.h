// The watch on a page's renderer process: it reports the renderer's end (a crash, running out
// of memory, a kill) to the owner, and ends a renderer that leaves a trivial script in the
// client's private world unanswered for TChromiumWindow::KSegundosSemResposta seconds while
// no modal box is open, which the engine then reports as any other end. Part of the engine
// module (nChromium_webengine.cpp); the load reporter (nChromiumCarga_U.h) tells it when a
// document has loaded and when a load changes the renderer it speaks to.
#pragma once

#include "engine/nChromiumMotor_U.h"

#include <QMetaObject>
#include <QtGlobal>

#include <memory>

class QTimer;
class QWebEnginePage;

namespace nChromiumRenderer {

class TnVigiaRenderer {
public:
    // `encerrarProcesso` ends a process at once; true when it could.
    TnVigiaRenderer(QWebEnginePage* page, bool (*encerrarProcesso)(long long pid))
        : FPage(page), FEncerrarProcesso(encerrarProcesso) {}
    ~TnVigiaRenderer() { Encerrar(); }
    TnVigiaRenderer(const TnVigiaRenderer&) = delete;
    TnVigiaRenderer& operator=(const TnVigiaRenderer&) = delete;

    // Reports the renderer's end to `eventos` from now on and watches it once a document has
    // loaded, every second.
    void Comecar(nMotor::TnEventos* eventos);
    // Reports nothing more and stops watching.
    void Encerrar();

    // A finished load shows a document in the renderer: the watch runs from then on, while
    // no load is under way (a navigation may move the page to another renderer).
    void DocumentoCarregado() { FDocumentoCarregado = true; }
    // The renderer the watch speaks to may have changed: a probe sent to the one before says
    // nothing, and the seconds count anew.
    void Reiniciar() {
        FSondaPendente = false;
        FSegundosSemResposta = 0;
    }

private:
    void Vigiar();

    QWebEnginePage* FPage;
    bool (*FEncerrarProcesso)(long long pid);
    nMotor::TnEventos* FEventos = nullptr;
    QTimer* FTimer = nullptr; // a child of the page
    QMetaObject::Connection FAoTrocarProcesso;
    QMetaObject::Connection FAoTerminar;
    // Guards the answers of the probes: they may come after Encerrar.
    std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);

    // One probe at a time; each tick of the timer without its answer counts one second.
    bool FDocumentoCarregado = false;
    bool FSondaPendente = false;
    int FSegundosSemResposta = 0;
    quint64 FSonda = 0;
    bool FEncerradoPorNos = false;
};

} // namespace nChromiumRenderer
