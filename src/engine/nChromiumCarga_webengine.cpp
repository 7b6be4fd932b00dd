#include "engine/nChromiumCarga_U.h"

#include "engine/nChromiumPagina_U.h"
#include "engine/nChromiumPonte_U.h"
#include "engine/nChromiumRenderer_U.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <utility>

namespace nChromiumCarga {

namespace {

const QUrl kEnderecoEspera(QStringLiteral("about:blank"));

} // namespace

// Whether the main frame's navigation under way is the client's own: the load the client
// started (the only typed navigation there is: a page cannot make one), or one of the HTTP
// redirects it was answered with, however it was answered (network, cache, a service worker).
// Read from the engine's navigation records, which every main-frame navigation passes whoever
// answers it: the engine asks about an HTTP redirect of a navigation before any document of it
// has been committed, and about a navigation a document starts (a script's redirect, a
// refresh, a link; the engine calls some of them redirects too) only once that document has
// been committed, which changes the address the page shows.
class TnVigiaNavegacao : public QObject {
public:
    explicit TnVigiaNavegacao(QWebEnginePage* page) : QObject(page), FPage(page) {
        connect(page, &QWebEnginePage::navigationRequested, this,
                [this](QWebEngineNavigationRequest& pedido) { AoPedir(pedido); });
        connect(page, &QWebEnginePage::urlChanged, this, [this] { FCometida = true; });
    }
    // The client is about to load an address for its owner.
    void Carregando() { FPedida = true; }
    // The engine may ask about a document's navigation before it tells that the document was
    // committed (the two come to it on separate channels, and a busy machine shows it): so the
    // page's own requests are counted too, and any since the client's navigation began makes
    // the load the page's.
    bool Propria() const {
        return FPropria && nChromiumPagina::NavegacoesDaPagina(FPage) == FNavegacoesAntes;
    }

private:
    void AoPedir(const QWebEngineNavigationRequest& pedido) {
        if (!pedido.isMainFrame()) {
            return;
        }
        if (pedido.navigationType() == QWebEngineNavigationRequest::TypedNavigation) {
            FPropria = std::exchange(FPedida, false);
            FAntes = FPage->url();
            FCometida = false;
            FNavegacoesAntes = nChromiumPagina::NavegacoesDaPagina(FPage);
            return;
        }
        FPropria = FPropria &&
                   pedido.navigationType() == QWebEngineNavigationRequest::RedirectNavigation &&
                   !FCometida && FPage->url() == FAntes;
    }

    QWebEnginePage* FPage;
    bool FPedida = false;
    bool FPropria = false;
    // What the page showed when the client's navigation began, and whether a document has
    // been committed since.
    QUrl FAntes;
    bool FCometida = false;
    // The page's own main-frame requests when the client's navigation began.
    unsigned long long FNavegacoesAntes = 0;
};

// Refuses every service worker's script: no worker is ever installed, so none can answer a
// navigation of the chat. Requests of the profile's pages are not touched.
class TnSemServiceWorkers : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker) {
            info.block(true);
        }
    }
};

void RecusarServiceWorkers(QWebEngineProfile* profile) {
    profile->setUrlRequestInterceptor(new TnSemServiceWorkers(profile));
}

TnCarga::TnCarga(QWebEnginePage* page, nChromiumPonte::TnPonte& ponte,
                 nChromiumRenderer::TnVigiaRenderer& vigia)
    : FPage(page), FPonte(ponte), FVigia(vigia) {
    FVigiaNavegacao = new TnVigiaNavegacao(page);
}

void TnCarga::Esperar() {
    if (FPage) {
        FPage->load(kEnderecoEspera);
    }
}

void TnCarga::Carregar(const QUrl& url, nMotor::TnEventos* eventos) {
    if (!FPage) {
        return;
    }
    FEventos = eventos;
    FEndereco = url;
    FAoMudarCarga =
        QObject::connect(FPage, &QWebEnginePage::loadingChanged, FPage,
                         [this](const QWebEngineLoadingInfo& info) { AoMudarCarga(info); });
    std::weak_ptr<bool> vivo = FVivo;
    nChromiumPagina::AoTentarNovamente(FPage, [this, vivo] {
        if (!vivo.expired() && FEventos) {
            FEventos->TentarNovamente();
        }
    });
    Navegar(url);
}

void TnCarga::AoMudarCarga(const QWebEngineLoadingInfo& info) {
    // A navigation answers in the renderer that will show its document; a watch sent to the
    // one it may replace says nothing.
    FVigia.Reiniciar();
    // What is left of the waiting address is none of the owner's business; while the owner's
    // address waits (Navegar), any load is the waiting address's, whose end lets the owner's
    // go.
    if (!FAdiado.isEmpty()) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
            NavegarAdiado(0);
        }
        return;
    }
    if (info.url() == kEnderecoEspera && FEndereco != kEnderecoEspera) {
        return;
    }
    // The client's page for a failed load is shown in its place, not loaded for the owner.
    if (nChromiumPagina::EhPaginaDeErro(FPage, info.url())) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
            FVigia.DocumentoCarregado();
        }
        return;
    }
    if ((info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
         info.status() == QWebEngineLoadingInfo::LoadFailedStatus) &&
        nChromiumPagina::AutenticacaoRecusada(FPage)) {
        // Whatever the engine shows for a proxy or site left without credentials (its refusal
        // page, a blank one) is not the page that was asked for.
        FVigia.DocumentoCarregado();
        ReportarErro(nMotor::KErroAutenticacaoRecusada, QStringLiteral("ERR_AUTENTICACAO_RECUSADA"),
                     info.url().toString());
        MostrarPaginaDeErroAdiada();
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        FVigia.DocumentoCarregado();
        if (!info.isErrorPage()) {
            FUrlCargaPropria = FVigiaNavegacao->Propria() ? info.url() : QUrl();
            FPonte.ReportarFimCarga(200);
        }
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        FVigia.DocumentoCarregado();
        // A page delivered with an HTTP error status is still a page that loaded.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            FUrlCargaPropria = FVigiaNavegacao->Propria() ? info.url() : QUrl();
            FPonte.ReportarFimCarga(info.errorCode());
        } else {
            ReportarErro(info.errorCode(), info.errorString(), info.url().toString());
            MostrarPaginaDeErroAdiada();
        }
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Aborted: a 204 answer, a download or a stop leaves no page and is a failure; a newer
        // navigation that took over starts its own load first or right after, and that load
        // reports instead.
        ReportarAbortadaAdiada(info.errorString().isEmpty() ? QStringLiteral("ERR_ABORTED")
                                                            : info.errorString(),
                               info.url().toString());
        break;
    case QWebEngineLoadingInfo::LoadStartedStatus:
        ++FInicios;
        break;
    }
}

void TnCarga::Navegar(const QUrl& endereco) {
    if (!FPage) {
        return;
    }
    if (!endereco.isValid()) {
        // An address that cannot be parsed (a bad host, a port out of range) is loaded by
        // nobody and would be reported by nobody: it fails here, as the engine would fail it.
        constexpr int kErrEnderecoInvalido = -300; // Chromium's ERR_INVALID_URL
        FAdiado.clear();
        std::weak_ptr<bool> vivo = FVivo;
        const QString url = endereco.toString();
        QTimer::singleShot(0, FPage, [this, vivo, url] {
            if (!vivo.expired()) {
                ReportarErro(kErrEnderecoInvalido, QStringLiteral("ERR_INVALID_URL"), url);
            }
        });
        return;
    }
    // The waiting address may still be loading: its renderer is slow to start on a busy
    // machine. The engine reports one load at a time, so a navigation started inside that
    // load may go unreported, its start and its end both (the page would show while its
    // owner waits for it for ever). The address waits for that load's end instead, or, as
    // for a renderer that stops answering, KSegundosSemResposta seconds at most.
    if (FPage->isLoading() && FPage->requestedUrl() == kEnderecoEspera &&
        endereco != kEnderecoEspera) {
        const bool esperando = !FAdiado.isEmpty();
        FAdiado = endereco;
        if (!esperando) {
            NavegarAdiado(nMotor::KSegundosSemResposta * 1000);
        }
        return;
    }
    FAdiado.clear();
    FVigiaNavegacao->Carregando();
    FPage->load(endereco);
}

void TnCarga::NavegarAdiado(int ms) {
    std::weak_ptr<bool> vivo = FVivo;
    QTimer::singleShot(ms, FPage, [this, vivo] {
        if (vivo.expired() || FPage == nullptr || FAdiado.isEmpty()) {
            return;
        }
        const QUrl endereco = FAdiado;
        FAdiado.clear();
        FVigiaNavegacao->Carregando();
        FPage->load(endereco);
    });
}

void TnCarga::ReportarErro(int codigo, const QString& texto, const QString& url) {
    if (FEventos) {
        FEventos->ErroCarga(codigo, texto, url);
    }
}

void TnCarga::ReportarAbortadaAdiada(const QString& texto, const QString& url) {
    const quint64 inicios = FInicios;
    std::weak_ptr<bool> vivo = FVivo;
    QTimer::singleShot(0, FPage, [this, vivo, inicios, texto, url] {
        if (!vivo.expired() && FPage && FInicios == inicios && !FPage->isLoading()) {
            ReportarErro(nMotor::KErroCargaAbortada, texto, url);
        }
    });
}

void TnCarga::MostrarPaginaDeErroAdiada() {
    if (FTextoErro.isEmpty()) {
        return;
    }
    // Later, outside the engine's report of the failure; a load the owner started in answer
    // to it wins.
    const quint64 inicios = FInicios;
    std::weak_ptr<bool> vivo = FVivo;
    QTimer::singleShot(0, FPage, [this, vivo, inicios] {
        if (!vivo.expired() && FPage && FEventos && FInicios == inicios && !FPage->isLoading()) {
            nChromiumPagina::MostrarPaginaDeErro(FPage, FTextoErro);
        }
    });
}

void TnCarga::Encerrar() {
    FEventos = nullptr;
    FVivo.reset();
    QObject::disconnect(FAoMudarCarga);
    FPage = nullptr;
}

} // namespace nChromiumCarga
