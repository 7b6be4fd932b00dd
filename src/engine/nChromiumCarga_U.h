// The load reporter of a page: it loads the owner's address, reports each main-frame load of
// it to the owner once (its end with the HTTP status, or its failure, an aborted load and an
// address that cannot be parsed included) and puts the client's page in place of a failed
// one. A load replaced by a newer navigation is not reported; neither are the loads of the
// address a browser waits on before its owner's, nor those of the client's page. Part of the
// engine module (nChromium_webengine.cpp).
#pragma once

#include "engine/nChromiumMotor_U.h"

#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <memory>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;

namespace nChromiumPonte {
class TnPonte;
}
namespace nChromiumRenderer {
class TnVigiaRenderer;
}

namespace nChromiumCarga {

class TnVigiaNavegacao;

// No service worker is installed in `profile` from now on (its requests' interceptor).
void RecusarServiceWorkers(QWebEngineProfile* profile);

class TnCarga {
public:
    // Load ends go through `ponte`, behind the sub-frame failures it reports; `vigia` hears
    // when a document has loaded and when a load begins or ends.
    TnCarga(QWebEnginePage* page, nChromiumPonte::TnPonte& ponte,
            nChromiumRenderer::TnVigiaRenderer& vigia);
    ~TnCarga() { Encerrar(); }
    TnCarga(const TnCarga&) = delete;
    TnCarga& operator=(const TnCarga&) = delete;

    // Loads the address a browser holds before it is given its page: it lets the engine start
    // the renderer process the page will use, and it reaches no one.
    void Esperar();
    // Reports to `eventos` from now on and loads `url` for the owner.
    void Carregar(const QUrl& url, nMotor::TnEventos* eventos);
    // Loads `url` again for the owner (after Carregar).
    void Navegar(const QUrl& url);
    // Reports nothing more; what is still pending is dropped.
    void Encerrar();

    // The main frame's address at its last load end when the client's own navigation led
    // there (its load, or that load's HTTP redirects, however answered); empty when a page
    // started that navigation.
    QUrl UrlCargaPropria() const { return FUrlCargaPropria; }
    // The text of the client's page for a failed load; empty: a blank page.
    void DefinirPaginaDeErro(const QString& texto) { FTextoErro = texto; }

private:
    void AoMudarCarga(const QWebEngineLoadingInfo& info);
    // Loads the address held by Navegar after `ms`, if it is still held and the browser open.
    void NavegarAdiado(int ms);
    void ReportarErro(int codigo, const QString& texto, const QString& url);
    // A load that stopped without a page: a failure unless a newer one has started by the
    // time the engine's report is over.
    void ReportarAbortadaAdiada(const QString& texto, const QString& url);
    // The client's page in place of a failed load, unless a newer load has started since.
    void MostrarPaginaDeErroAdiada();

    QWebEnginePage* FPage;
    nChromiumPonte::TnPonte& FPonte;
    nChromiumRenderer::TnVigiaRenderer& FVigia;
    TnVigiaNavegacao* FVigiaNavegacao = nullptr; // a child of the page
    nMotor::TnEventos* FEventos = nullptr;
    QMetaObject::Connection FAoMudarCarga;
    // Guards what runs later for the loads: it may run after Encerrar.
    std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);

    // The address Carregar was given.
    QUrl FEndereco;
    // The address of the last load end, when the client's own navigation led there.
    QUrl FUrlCargaPropria;
    // Load starts so far, to tell an aborted load from one a newer navigation replaced.
    quint64 FInicios = 0;
    // The address given while the waiting address was still loading; empty when none.
    QUrl FAdiado;
    QString FTextoErro;
};

} // namespace nChromiumCarga
