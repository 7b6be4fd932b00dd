// The Qt WebEngine half of the engine layer: the profile, and each browser made of its view,
// its page and three parts on them: the bridge to the page, the load reporter and the watch
// on the renderer. Built as a module of its own, loaded by the engine layer when the engine is
// first needed (see nChromiumMotor_U.h); built into the gui tests.
#include "engine/nChromiumCarga_U.h"
#include "engine/nChromiumMotor_U.h"
#include "engine/nChromiumPagina_U.h"
#include "engine/nChromiumPonte_U.h"
#include "engine/nChromiumRenderer_U.h"
#include "engine/nChromiumScripts_U.h"

#include <QPointer>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// One browser: its view and page, and on them the bridge to the page (nChromiumPonte_U), the
// load reporter (nChromiumCarga_U) and the watch on the renderer (nChromiumRenderer_U).
class TnBrowserWebEngine : public nMotor::TnBrowser {
public:
    TnBrowserWebEngine(QWebEngineProfile* profile, const nMotor::TnAjustes& ajustes,
                       QWidget* parent);
    ~TnBrowserWebEngine() override { Encerrar(); }

    QWidget* View() const override { return FView.data(); }
    void Carregar(const QString& url, nMotor::TnEventos* eventos) override;
    void Encerrar() override;
    void ExecutarScript(const QString& code) override {
        if (FPage) {
            FPage->runJavaScript(code, QWebEngineScript::MainWorld);
        }
    }
    void Recarregar(const QString& url) override {
        if (FPage && FEventos) {
            FVigia.Reiniciar();
            FCarga.Navegar(QUrl(url));
        }
    }
    QUrl Url() const override { return FPage ? FPage->url() : QUrl(); }
    QUrl UrlCargaPropria() const override { return FCarga.UrlCargaPropria(); }
    void DefinirPaginaDeErro(const QString& texto) override { FCarga.DefinirPaginaDeErro(texto); }
    void PermitirSomSemGesto() override;

private:
    // The view's page, with the engine's error page hidden in every frame. The view is hidden
    // until the owner shows it: until then it only holds the engine's place.
    static QWebEnginePage* CriarPagina(QWebEngineProfile* profile, QWidget* parent,
                                       QPointer<QWebEngineView>& view);

    QPointer<QWebEngineView> FView;
    QWebEnginePage* FPage;
    nChromiumPonte::TnPonte FPonte;
    nChromiumRenderer::TnVigiaRenderer FVigia;
    nChromiumCarga::TnCarga FCarga;
    nMotor::TnEventos* FEventos = nullptr;
    bool FSomSemGesto = false;
};

TnBrowserWebEngine::TnBrowserWebEngine(QWebEngineProfile* profile, const nMotor::TnAjustes& ajustes,
                                       QWidget* parent)
    : FPage(CriarPagina(profile, parent, FView)),
      FPonte(FPage, ajustes.extensoes, ajustes.idEvento), FVigia(FPage, ajustes.encerrarProcesso),
      FCarga(FPage, FPonte, FVigia) {
    FView->setPage(FPage);
    FCarga.Esperar();
}

QWebEnginePage* TnBrowserWebEngine::CriarPagina(QWebEngineProfile* profile, QWidget* parent,
                                                QPointer<QWebEngineView>& view) {
    QWebEnginePage* page = nullptr;
    view = nChromiumPagina::CriarVisao(profile, parent, &page);
    view->hide();
    // The engine's error page is in English and names the failed address in full, a token
    // included. It stays in place for what it tells (the bridge's private half reads a failed
    // frame's error from it) but is never seen nor read out: a failed main frame gets the
    // client's own page (nChromiumCarga_U), a failed sub-frame stays empty.
    nChromiumScripts::Inserir(page, QStringLiteral("orvane-sem-pagina-de-erro"),
                              QWebEngineScript::ApplicationWorld,
                              nChromiumScripts::Montar(QStringLiteral("sem_pagina_de_erro.js")));
    return page;
}

void TnBrowserWebEngine::Carregar(const QString& url, nMotor::TnEventos* eventos) {
    if (!FPage) {
        return;
    }
    FEventos = eventos;
    nChromiumPagina::Reportar(FPage, eventos);
    FPonte.Comecar(eventos);
    FVigia.Comecar(eventos);
    FCarga.Carregar(QUrl(url), eventos);
}

void TnBrowserWebEngine::PermitirSomSemGesto() {
    if (!FPage || FSomSemGesto) {
        return;
    }
    FSomSemGesto = true;
    // The engine has one rule for all media. Sound may now start by itself (a new message's
    // chime while the user works elsewhere); a video with sound keeps the engine's rule: it
    // starts only from the user's click, each video once, and a muted one always may. The
    // guard lives in a world of its own, so the page cannot take it away.
    FPage->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    nChromiumScripts::Inserir(FPage, QStringLiteral("orvane-video-gesto"),
                              QWebEngineScript::ApplicationWorld,
                              nChromiumScripts::Montar(QStringLiteral("video_gesto.js")));
}

void TnBrowserWebEngine::Encerrar() {
    FEventos = nullptr;
    if (FPage) {
        nChromiumPagina::Reportar(FPage, nullptr);
    }
    FVigia.Encerrar();
    FCarga.Encerrar();
    FPonte.Encerrar();
    if (!FPage) {
        return;
    }
    QWebEnginePage* page = FPage;
    FPage = nullptr;
    QObject::disconnect(page, nullptr, page, nullptr);
    page->triggerAction(QWebEnginePage::Stop);
    if (FView) {
        FView->hide();
        // Later, since this may run inside one of the page's own signals; the page, the
        // channel and the bridge's object go with the view.
        FView->deleteLater();
    }
}

class TnMotorWebEngine : public nMotor::TnMotor {
public:
    explicit TnMotorWebEngine(const nMotor::TnAjustes& ajustes) : FAjustes(ajustes) {}

    // Making the profile starts the engine itself and its network service.
    void Aquecer() override { Profile(); }

    std::unique_ptr<nMotor::TnBrowser> CriarBrowser(QWidget* parent) override {
        return std::make_unique<TnBrowserWebEngine>(Profile(), FAjustes, parent);
    }

private:
    QWebEngineProfile* Profile() {
        if (!FProfile) {
            // Never freed: pages may outlive every window until the process ends, and a
            // profile must outlive its pages.
            FProfile = new QWebEngineProfile(QStringLiteral("orvane"));
            // The users read Brazilian Portuguese whatever the machine's language; the
            // engine's own texts follow the language given at its start (TCefApplication).
            FProfile->setHttpAcceptLanguage(QStringLiteral("pt-BR,pt;q=0.9"));
            if (!FAjustes.userDataPath.isEmpty()) {
                FProfile->setPersistentStoragePath(FAjustes.userDataPath);
            }
            if (!FAjustes.cache.isEmpty()) {
                FProfile->setCachePath(FAjustes.cache);
            }
            nChromiumPagina::PrepararPerfil(FProfile);
            nChromiumCarga::RecusarServiceWorkers(FProfile);
        }
        return FProfile;
    }

    const nMotor::TnAjustes FAjustes;
    QWebEngineProfile* FProfile = nullptr;
};

nMotor::TnMotor* Criar(const nMotor::TnAjustes& ajustes) {
    // Qt WebEngine's views are Qt Quick scenes drawn with OpenGL (or Vulkan), as Qt WebEngine
    // sets it itself when it is loaded before the application object.
    const auto api = QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Vulkan) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    nChromiumPagina::DefinirNavegadorPadrao(ajustes.abrirNoNavegador);
    nChromiumPagina::DefinirCredenciais(ajustes.credenciais);
    return new TnMotorWebEngine(ajustes);
}

} // namespace

#ifdef ORVANE_ENGINE_EMBUTIDO
namespace {
const bool kRegistrado = [] {
    nMotor::RegistrarEmbutido(&Criar);
    return true;
}();
} // namespace
#else
extern "C" Q_DECL_EXPORT nMotor::TnMotor* orvane_engine_criar(const nMotor::TnAjustes& ajustes) {
    return Criar(ajustes);
}
#endif
