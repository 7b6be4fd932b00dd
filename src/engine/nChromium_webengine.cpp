// The Qt WebEngine half of the engine layer: the profile, and each browser's view, page,
// page extensions and load reports. Built as a module of its own, loaded by the engine layer
// when the engine is first needed (see nChromiumMotor_U.h); built into the gui tests.
#include "engine/nChromiumMotor_U.h"
#include "engine/nChromiumPagina_U.h"
#include "engine/nEnderecoUrlQt_U.h"
#include "support/nTexto_U.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

QString LerTextoRecurso(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// The client's one way of putting a text into a script (support/nTexto_U, built into this
// module too).
QString LiteralJs(const QString& s) {
    return QString::fromStdString(TnOrvaneUtils::TextoParaJavaScript(s.toStdString()));
}

// Origins as the core reads them: an address without one (about:, data:) matches nothing.
bool MesmaOrigem(const QUrl& a, const QUrl& b) {
    const std::optional<nPlatform::TnOrigem> origem = nPlatform::PegarOrigem(a);
    return origem && origem == nPlatform::PegarOrigem(b);
}

// The page-facing half: a plain function in the page's own world that hands the string to the
// private half as a DOM event. The event carries nothing the page could not send by calling
// the function itself, and the function holds its own references so a page that redefines
// dispatchEvent or CustomEvent later does not break it.
QString ScriptMundoPrincipal(const TCefApplication::TnExtensao& ext, const QString& evento) {
    return QStringLiteral("(function () {\n"
                          "  var alvo = document, disparar = EventTarget.prototype.dispatchEvent,\n"
                          "      Evento = CustomEvent, objeto = {};\n"
                          "  objeto[%2] = function (a) {\n"
                          "    try {\n"
                          "      if (typeof a === 'string')\n"
                          "        disparar.call(alvo, new Evento(%3, { detail: a }));\n"
                          "    } catch (e) {}\n"
                          "    return undefined;\n"
                          "  };\n"
                          "  window[%1] = objeto;\n"
                          "})();\n")
        .arg(LiteralJs(ext.nome), LiteralJs(ext.funcao), LiteralJs(evento));
}

// The private half, in a world of its own: the page can neither reach the channel nor forge
// the sender's address, which is read here from this world's own view of the document. In a
// sub-frame it only speaks up when the frame holds Chromium's error page, since the engine
// reports the loads of the main frame alone.
QString ScriptMundoIsolado(const QList<TCefApplication::TnExtensao>& exts, const QString& evento,
                           const QString& tokenErro) {
    QString ouvintes;
    for (qsizetype i = 0; i < exts.size(); ++i) {
        ouvintes +=
            QStringLiteral("  ouvir(%1, %2);\n")
                .arg(LiteralJs(evento + u'-' + QString::number(i)), LiteralJs(exts[i].funcao));
    }
    return LerTextoRecurso(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
           QStringLiteral(
               "\n(function () {\n"
               "  var token = %1;\n"
               "  if (window.top !== window) {\n"
               "    if (String(document.URL).indexOf('chrome-error:') !== 0) return;\n"
               // The error page names the error in its .error-code element: filled in as the
               // page is parsed by older engines, by the page's own script at its load by
               // newer ones, which also hold it in their loadTimeData.
               "    var codigo = function () {\n"
               "      var el = document.querySelector('.error-code');\n"
               "      var t = el ? el.textContent.trim() : '';\n"
               "      var dados = window.loadTimeData;\n"
               "      if (!t && dados && dados.valueExists && dados.valueExists('errorCode'))\n"
               "        t = String(dados.getValue('errorCode')).trim();\n"
               "      return t;\n"
               "    };\n"
               "    var avisar = function () {\n"
               "      window.top.postMessage({ orvaneErroFrame: token, texto: codigo() }, '*');\n"
               "    };\n"
               "    var aoCarregar = function () {\n"
               "      if (document.readyState === 'complete') avisar();\n"
               "      else window.addEventListener('load', avisar);\n"
               "    };\n"
               "    var aoLer = function () { if (codigo()) avisar(); else aoCarregar(); };\n"
               "    if (document.readyState === 'loading')\n"
               "      document.addEventListener('DOMContentLoaded', aoLer);\n"
               "    else aoLer();\n"
               "    return;\n"
               "  }\n"
               "  if (String(document.URL).indexOf('chrome-error:') === 0) return;\n"
               "  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;\n"
               "  var fila = [], ponte = null;\n"
               "  function enviar(item) {\n"
               "    if (ponte) ponte[item[0]].apply(ponte, item.slice(1)); else fila.push(item);\n"
               "  }\n"
               "  function ouvir(nomeEvento, funcao) {\n"
               "    document.addEventListener(nomeEvento, function (e) {\n"
               "      if (typeof e.detail === 'string')\n"
               "        enviar(['Receber', funcao, e.detail, String(document.URL)]);\n"
               "    }, true);\n"
               "  }\n"
               "%2"
               "  window.addEventListener('message', function (e) {\n"
               "    var d = e.data;\n"
               "    if (!d || d.orvaneErroFrame !== token) return;\n"
               "    var url = '';\n"
               "    var frames = document.querySelectorAll('iframe, frame');\n"
               "    for (var i = 0; i < frames.length; ++i)\n"
               "      if (frames[i].contentWindow === e.source) { url = frames[i].src; break; }\n"
               "    enviar(['ErroSubFrame', url, String(d.texto || '')]);\n"
               "  }, true);\n"
               // A frame's failure reaches this world by a message before the main frame's
               // own load ends; the load end is therefore sent through the same channel, so
               // the window hears of the failure first, as it would from the engine itself.
               "  window.orvaneFimCarga = function (codigo) {\n"
               "    enviar(['FimCarga', codigo]);\n"
               "    return true;\n"
               "  };\n"
               "  var canal = new QWebChannel(qt.webChannelTransport, function (c) {\n"
               "    ponte = c.objects.orvanePonte;\n"
               "    var pendentes = fila; fila = [];\n"
               "    pendentes.forEach(enviar);\n"
               "  });\n"
               // The page's transport outlives its documents: an answer to a call made by the
               // document this one replaced may arrive here and has no callback of ours.
               "  var responder = canal.handleResponse;\n"
               "  canal.handleResponse = function (m) {\n"
               "    if (m && typeof canal.execCallbacks[m.id] === 'function') responder(m);\n"
               "  };\n"
               "})();\n")
               .arg(LiteralJs(tokenErro), ouvintes);
}

// The address a browser holds before it is given its page: it lets the engine start the
// renderer process the page will use, and it reaches no one.
const QUrl kEnderecoEspera(QStringLiteral("about:blank"));

class TnBrowserWebEngine;

// Who started the main frame's latest request. The client's own loads are typed navigations
// with no initiator, and the HTTP redirects its server answers with keep that; whatever a page
// or one of its frames starts (a script's redirect during the load included, which Chromium
// also calls a redirect) carries the page's origin as its initiator and another type.
class TnVigiaNavegacao : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Runs on the main thread, before the request goes out.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
            FPropria = info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped &&
                       info.initiator().isEmpty();
        }
    }
    bool Propria() const { return FPropria; }

private:
    bool FPropria = false;
};

// The object the private half of the extension talks to; one per browser.
class TnPonteExtensao : public QObject {
    Q_OBJECT
public:
    TnPonteExtensao(TnBrowserWebEngine* browser, QObject* parent)
        : QObject(parent), FBrowser(browser) {}
    // The browser has been closed: what the page still sends goes nowhere.
    void Soltar() { FBrowser = nullptr; }

public slots:
    void Receber(const QString& funcao, const QString& texto, const QString& url);
    void ErroSubFrame(const QString& url, const QString& texto);
    void FimCarga(int codigo);

private:
    TnBrowserWebEngine* FBrowser;
};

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
            ReiniciarVigia();
            Navegar(QUrl(url));
        }
    }
    QUrl Url() const override { return FPage ? FPage->url() : QUrl(); }
    QUrl UrlCargaPropria() const override { return FUrlCargaPropria; }
    void DefinirPaginaDeErro(const QString& texto) override { FTextoErro = texto; }
    void PermitirSomSemGesto() override;

    // Reports, only while loading for its owner.
    void ReportarMensagem(const QString& funcao, const QString& texto, const QUrl& remetente);
    void ReportarErro(int codigo, const QString& texto, const QString& url) {
        if (FEventos) {
            FEventos->ErroCarga(codigo, texto, url);
        }
    }
    void ReportarFim(int codigo) {
        if (FEventos) {
            FEventos->FimCarga(codigo);
        }
    }

private:
    void Navegar(const QUrl& endereco);
    // Loads the address held by Navegar after `ms`, if it is still held and the browser open.
    void NavegarAdiado(int ms);
    void EmitirFimCarga(int httpStatusCode);
    void VigiarRenderer();
    void ReiniciarVigia() {
        FSondaPendente = false;
        FSegundosSemResposta = 0;
    }
    // The client's page in place of a failed load, unless a newer load has started since.
    void MostrarPaginaDeErroAdiada();

    const nMotor::TnAjustes& FAjustes;
    QPointer<QWebEngineView> FView;
    QWebEnginePage* FPage = nullptr;
    TnVigiaNavegacao* FVigiaNavegacao = nullptr;
    // The address of the last load end, when the client's own navigation led there.
    QUrl FUrlCargaPropria;
    TnPonteExtensao* FPonte = nullptr;
    nMotor::TnEventos* FEventos = nullptr;
    // Guards the answers of scripts run for this browser: they may come after Encerrar.
    std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);

    // The watch on the renderer: a trivial script in the private world, one at a time; each
    // tick of the timer without its answer counts one second.
    QTimer* FVigia = nullptr;
    // A finished load shows a document in the renderer; the watch runs only then and while
    // no load is under way, since a navigation may move the page to another renderer.
    bool FDocumentoCarregado = false;
    bool FSondaPendente = false;
    int FSegundosSemResposta = 0;
    quint64 FSonda = 0;
    bool FEncerradoPorNos = false;
    // Load starts so far, to tell an aborted load from one a newer navigation replaced.
    quint64 FInicios = 0;
    // The address given while the waiting address was still loading; empty when none.
    QUrl FAdiado;
    // The text of the client's page for a failed load; empty: a blank page.
    QString FTextoErro;
    bool FSomSemGesto = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// TnPonteExtensao

void TnPonteExtensao::Receber(const QString& funcao, const QString& texto, const QString& url) {
    if (FBrowser) {
        FBrowser->ReportarMensagem(funcao, texto, QUrl(url));
    }
}

void TnPonteExtensao::ErroSubFrame(const QString& url, const QString& texto) {
    // Chromium's error page names the error (e.g. ERR_CONNECTION_REFUSED) but not its number.
    constexpr int kErrFailed = -2;
    if (FBrowser) {
        FBrowser->ReportarErro(kErrFailed, texto, url);
    }
}

void TnPonteExtensao::FimCarga(int codigo) {
    if (FBrowser) {
        FBrowser->ReportarFim(codigo);
    }
}

// ---------------------------------------------------------------------------------------------
// TnBrowserWebEngine

TnBrowserWebEngine::TnBrowserWebEngine(QWebEngineProfile* profile, const nMotor::TnAjustes& ajustes,
                                       QWidget* parent)
    : FAjustes(ajustes) {
    QWebEnginePage* page = nullptr;
    QWebEngineView* view = nChromiumPagina::CriarVisao(profile, parent, &page);
    // Hidden until the owner shows it: until then it only holds the engine's place.
    view->hide();
    FView = view;
    FPage = page;
    FVigiaNavegacao = new TnVigiaNavegacao(page);
    page->setUrlRequestInterceptor(FVigiaNavegacao);

    // The engine's error page is in English and names the failed address in full, a token
    // included. It stays in place for what it tells (the private half below reads a failed
    // frame's error from it) but is never seen nor read out: a failed main frame gets the
    // client's own page (MostrarPaginaDeErro), a failed sub-frame stays empty.
    QWebEngineScript semPaginaDeErro;
    semPaginaDeErro.setName(QStringLiteral("orvane-sem-pagina-de-erro"));
    semPaginaDeErro.setInjectionPoint(QWebEngineScript::DocumentCreation);
    semPaginaDeErro.setWorldId(QWebEngineScript::ApplicationWorld);
    semPaginaDeErro.setRunsOnSubFrames(true);
    semPaginaDeErro.setSourceCode(QStringLiteral(
        "(function () {\n"
        "  if (String(document.URL).indexOf('chrome-error:') !== 0) return;\n"
        "  var ocultar = function () {\n"
        "    if (document.documentElement)\n"
        "      document.documentElement.style.setProperty('visibility', 'hidden', 'important');\n"
        "  };\n"
        "  new MutationObserver(ocultar).observe(document, { childList: true });\n"
        "  document.addEventListener('DOMContentLoaded', ocultar);\n"
        "  ocultar();\n"
        "})();\n"));
    page->scripts().insert(semPaginaDeErro);

    const auto& exts = ajustes.extensoes;
    if (!exts.isEmpty()) {
        FPonte = new TnPonteExtensao(this, page);
        auto* channel = new QWebChannel(page);
        channel->registerObject(QStringLiteral("orvanePonte"), FPonte);
        page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);

        const QString& evento = ajustes.idEvento;
        for (qsizetype i = 0; i < exts.size(); ++i) {
            QWebEngineScript s;
            s.setName(QStringLiteral("orvane-extensao-%1").arg(i));
            s.setInjectionPoint(QWebEngineScript::DocumentCreation);
            s.setWorldId(QWebEngineScript::MainWorld);
            // Every frame has the function, so a call never throws; the private half
            // listens in the main frame only, so what a sub-frame sends goes nowhere.
            s.setRunsOnSubFrames(true);
            s.setSourceCode(ScriptMundoPrincipal(exts[i], evento + u'-' + QString::number(i)));
            page->scripts().insert(s);
        }
        QWebEngineScript privado;
        privado.setName(QStringLiteral("orvane-ponte"));
        privado.setInjectionPoint(QWebEngineScript::DocumentCreation);
        privado.setWorldId(QWebEngineScript::ApplicationWorld);
        privado.setRunsOnSubFrames(true);
        privado.setSourceCode(
            ScriptMundoIsolado(exts, evento, QUuid::createUuid().toString(QUuid::WithoutBraces)));
        page->scripts().insert(privado);
    }
    view->setPage(page);
    page->load(kEnderecoEspera);
}

void TnBrowserWebEngine::Carregar(const QString& url, nMotor::TnEventos* eventos) {
    if (!FPage) {
        return;
    }
    FEventos = eventos;
    const QUrl endereco(url);
    QObject::connect(
        FPage, &QWebEnginePage::loadingChanged, FPage,
        [this, endereco](const QWebEngineLoadingInfo& info) {
            // A navigation answers in the renderer that will show its document; a watch sent
            // to the one it may replace says nothing.
            ReiniciarVigia();
            // What is left of the waiting address is none of the owner's business; while the
            // owner's address waits (Navegar), any load is the waiting address's, whose end
            // lets the owner's go.
            if (!FAdiado.isEmpty()) {
                if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
                    NavegarAdiado(0);
                }
                return;
            }
            if (info.url() == kEnderecoEspera && endereco != kEnderecoEspera) {
                return;
            }
            // The client's page for a failed load is shown in its place, not loaded for the
            // owner.
            if (nChromiumPagina::EhPaginaDeErro(FPage, info.url())) {
                if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
                    FDocumentoCarregado = true;
                }
                return;
            }
            if ((info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                 info.status() == QWebEngineLoadingInfo::LoadFailedStatus) &&
                nChromiumPagina::AutenticacaoRecusada(FPage)) {
                // Whatever the engine shows for a proxy or site left without credentials
                // (its refusal page, a blank one) is not the page that was asked for.
                FDocumentoCarregado = true;
                ReportarErro(TChromiumWindow::KErroAutenticacaoRecusada,
                             QStringLiteral("ERR_AUTENTICACAO_RECUSADA"), info.url().toString());
                MostrarPaginaDeErroAdiada();
                return;
            }
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                FDocumentoCarregado = true;
                if (!info.isErrorPage()) {
                    FUrlCargaPropria = FVigiaNavegacao->Propria() ? info.url() : QUrl();
                    EmitirFimCarga(200);
                }
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                FDocumentoCarregado = true;
                // A page delivered with an HTTP error status is still a page that loaded.
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                    FUrlCargaPropria = FVigiaNavegacao->Propria() ? info.url() : QUrl();
                    EmitirFimCarga(info.errorCode());
                } else {
                    ReportarErro(info.errorCode(), info.errorString(), info.url().toString());
                    MostrarPaginaDeErroAdiada();
                }
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus: {
                // Aborted: a 204 answer, a download or a stop leaves no page and is a
                // failure; a newer navigation that took over starts its own load first or
                // right after, and that load reports instead.
                const quint64 inicios = FInicios;
                const QString texto = info.errorString().isEmpty() ? QStringLiteral("ERR_ABORTED")
                                                                   : info.errorString();
                const QString url = info.url().toString();
                std::weak_ptr<bool> vivo = FVivo;
                QTimer::singleShot(0, FPage, [this, vivo, inicios, texto, url] {
                    if (!vivo.expired() && FPage && FInicios == inicios && !FPage->isLoading()) {
                        ReportarErro(TChromiumWindow::KErroCargaAbortada, texto, url);
                    }
                });
                break;
            }
            case QWebEngineLoadingInfo::LoadStartedStatus:
                ++FInicios;
                break;
            }
        });
    QObject::connect(FPage, &QWebEnginePage::renderProcessPidChanged, FPage,
                     [this] { ReiniciarVigia(); });
    QObject::connect(FPage, &QWebEnginePage::renderProcessTerminated, FPage,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         ReiniciarVigia();
                         FDocumentoCarregado = false;
                         QString motivo;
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
    nChromiumPagina::AoTentarNovamente(FPage, [this] {
        if (FEventos) {
            FEventos->TentarNovamente();
        }
    });
    FVigia = new QTimer(FPage);
    FVigia->setInterval(1000);
    QObject::connect(FVigia, &QTimer::timeout, FPage, [this] { VigiarRenderer(); });
    FVigia->start();
    Navegar(endereco);
}

void TnBrowserWebEngine::Navegar(const QUrl& endereco) {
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
            NavegarAdiado(TChromiumWindow::KSegundosSemResposta * 1000);
        }
        return;
    }
    FAdiado.clear();
    FPage->load(endereco);
}

void TnBrowserWebEngine::MostrarPaginaDeErroAdiada() {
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
    QWebEngineScript guarda;
    guarda.setName(QStringLiteral("orvane-video-gesto"));
    guarda.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guarda.setWorldId(QWebEngineScript::ApplicationWorld);
    guarda.setRunsOnSubFrames(true);
    guarda.setSourceCode(QStringLiteral(
        "(function () {\n"
        "  var liberados = new WeakSet();\n"
        "  function vigiar(e) {\n"
        "    var v = e.target;\n"
        "    if (!v || v.tagName !== 'VIDEO' || v.paused || liberados.has(v)) return;\n"
        "    if (navigator.userActivation && navigator.userActivation.isActive) {\n"
        "      liberados.add(v);\n"
        "      return;\n"
        "    }\n"
        "    if (!v.muted) v.pause();\n"
        "  }\n"
        "  document.addEventListener('play', vigiar, true);\n"
        "  document.addEventListener('volumechange', vigiar, true);\n"
        "})();\n"));
    FPage->scripts().insert(guarda);
}

void TnBrowserWebEngine::NavegarAdiado(int ms) {
    std::weak_ptr<bool> vivo = FVivo;
    QTimer::singleShot(ms, FPage, [this, vivo] {
        if (vivo.expired() || FPage == nullptr || FAdiado.isEmpty()) {
            return;
        }
        const QUrl endereco = FAdiado;
        FAdiado.clear();
        FPage->load(endereco);
    });
}

void TnBrowserWebEngine::ReportarMensagem(const QString& funcao, const QString& texto,
                                          const QUrl& remetente) {
    if (!FEventos || !FPage) {
        return;
    }
    bool conhecida = false;
    for (const auto& ext : FAjustes.extensoes) {
        conhecida = conhecida || ext.funcao == funcao;
    }
    // A document that is being replaced may still speak; what it says belongs to an address
    // the window no longer shows.
    if (!conhecida || !MesmaOrigem(remetente, FPage->url())) {
        return;
    }
    TnProcessMessage msg;
    msg.name = funcao;
    msg.args << texto;
    msg.senderUrl = remetente;
    // The private half listens in the main frame only.
    msg.fromMainFrame = true;
    FEventos->Mensagem(msg);
}

void TnBrowserWebEngine::EmitirFimCarga(int httpStatusCode) {
    if (!FPonte) {
        ReportarFim(httpStatusCode);
        return;
    }
    // Through the private world and its channel, behind any frame failure already reported
    // there; straight away when that world is not in the document (no channel in it).
    std::weak_ptr<bool> vivo = FVivo;
    FPage->runJavaScript(QStringLiteral("typeof window.orvaneFimCarga === 'function' && "
                                        "window.orvaneFimCarga(%1) === true")
                             .arg(httpStatusCode),
                         QWebEngineScript::ApplicationWorld,
                         [this, vivo, httpStatusCode](const QVariant& enviado) {
                             if (!vivo.expired() && !enviado.toBool()) {
                                 ReportarFim(httpStatusCode);
                             }
                         });
}

void TnBrowserWebEngine::VigiarRenderer() {
    if (!FPage || !FEventos || !FDocumentoCarregado || FEncerradoPorNos || FPage->isLoading()) {
        return;
    }
    // A modal box holds the page's own dialogs too (alert, confirm), which keep its renderer
    // waiting on purpose; a box of the client's may block this thread for long.
    if (QApplication::activeModalWidget() != nullptr) {
        ReiniciarVigia();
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
                                     ReiniciarVigia();
                                 }
                             });
        return;
    }
    if (++FSegundosSemResposta < TChromiumWindow::KSegundosSemResposta) {
        return;
    }
    // Hung: the renderer is ended, which the engine reports as any other end of it.
    const qint64 pid = FPage->renderProcessPid();
    ReiniciarVigia();
    if (pid > 0 && FAjustes.encerrarProcesso && FAjustes.encerrarProcesso(pid)) {
        FEncerradoPorNos = true;
    }
}

void TnBrowserWebEngine::Encerrar() {
    FEventos = nullptr;
    FVivo.reset();
    if (FVigia) {
        FVigia->stop();
        FVigia = nullptr;
    }
    if (!FPage) {
        return;
    }
    QWebEnginePage* page = FPage;
    FPage = nullptr;
    if (FPonte) {
        FPonte->Soltar();
        FPonte = nullptr;
    }
    QObject::disconnect(page, nullptr, page, nullptr);
    page->triggerAction(QWebEnginePage::Stop);
    if (FView) {
        FView->hide();
        // Later, since this may run inside one of the page's own signals; the page, the
        // channel and the bridge object go with the view.
        FView->deleteLater();
    }
}

// ---------------------------------------------------------------------------------------------
// The engine

namespace {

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
            nChromiumPagina::TratarDownloads(FProfile);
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

#include "nChromium_webengine.moc"
