#include "platform/qt/nChromium_U.h"

#include "platform/nPlatform_U.h"
#include "platform/qt/nChromiumPagina_U.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <stdexcept>

TCefApplication* GlobalCEFApp = nullptr;

namespace {

// Chromium's own network traffic (component updates, safe-browsing lists, metrics) has nowhere
// to go on the machines this runs on and only delays start-up; pages are unaffected.
const char* const kFlagsSemRedeDeFundo = "--disable-background-networking";

QString LerTextoRecurso(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

QString LiteralJs(const QString& s) {
    QString r = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"' || c == u'\\') {
            r += u'\\';
            r += c;
        } else if (c.unicode() < 0x20 || c == QChar(0x2028) || c == QChar(0x2029)) {
            r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            r += c;
        }
    }
    return r + u'"';
}

QString PastaComBarra(const QString& pasta) {
    if (pasta.isEmpty() || pasta.endsWith(u'/') || pasta.endsWith(QDir::separator())) {
        return pasta;
    }
    return pasta + QDir::separator();
}

void AcrescentarFlags(QStringList novas) {
    QByteArray atuais = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QStringList flags = QString::fromLocal8Bit(atuais).split(u' ', Qt::SkipEmptyParts);
    for (const QString& f : novas) {
        if (!flags.contains(f)) {
            flags << f;
        }
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(u' ').toLocal8Bit());
}

bool MesmaOrigem(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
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
               "    var avisar = function () {\n"
               "      var el = document.querySelector('.error-code');\n"
               "      window.top.postMessage({ orvaneErroFrame: token,\n"
               "                               texto: el ? el.textContent.trim() : '' }, '*');\n"
               "    };\n"
               "    if (document.readyState === 'loading')\n"
               "      document.addEventListener('DOMContentLoaded', avisar);\n"
               "    else avisar();\n"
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

} // namespace

// The object the private half of the extension talks to; one per browser.
class TnPonteExtensao : public QObject {
    Q_OBJECT
public:
    explicit TnPonteExtensao(TChromiumWindow* janela) : QObject(janela), FJanela(janela) {}

public slots:
    void Receber(const QString& funcao, const QString& texto, const QString& url);
    void ErroSubFrame(const QString& url, const QString& texto);
    void FimCarga(int codigo);

private:
    TChromiumWindow* FJanela;
};

struct TChromiumWindow::Impl {
    QString defaultUrl;
    bool paginaDeErro = true;
    QPointer<QWebEngineView> view;
    QWebEnginePage* page = nullptr;
    QWebChannel* channel = nullptr;
    TnPonteExtensao* ponte = nullptr;
    QVBoxLayout* layout = nullptr;

    // The watch on the renderer: a trivial script in the private world, one at a time; each
    // tick of the timer without its answer counts one second.
    QTimer* vigia = nullptr;
    // A finished load shows a document in the renderer; the watch runs only then and while
    // no load is under way, since a navigation may move the page to another renderer.
    bool documentoCarregado = false;
    bool sondaPendente = false;
    int segundosSemResposta = 0;
    quint64 sonda = 0;
    bool encerradoPorNos = false;
    // Load starts so far, to tell an aborted load from one a newer navigation replaced.
    quint64 inicios = 0;
};

// ---------------------------------------------------------------------------------------------
// TCefApplication

TCefApplication::TCefApplication()
    : FIdEvento(QStringLiteral("orvane-") + QUuid::createUuid().toString(QUuid::Id128)) {
    // The engine's settings and extensions are process-wide: a second object would silently
    // take over from the first.
    if (GlobalCEFApp != nullptr) {
        throw std::logic_error("O objeto do navegador embutido já existe");
    }
    GlobalCEFApp = this;
}

TCefApplication::~TCefApplication() {
    if (GlobalCEFApp == this) {
        GlobalCEFApp = nullptr;
    }
}

QString TCefApplication::PastaEngine() {
    return QDir::toNativeSeparators(PastaComBarra(QCoreApplication::applicationDirPath()) +
                                    QStringLiteral("engine_chrome") + QDir::separator());
}

TnArquivosEngine TCefApplication::LocalizarArquivosEngine(const QString& frameworkDir,
                                                          const QString& resourcesDir,
                                                          const QString& localesDir) {
    TnArquivosEngine r;
    const QString nomeProcesso =
        QString::fromStdString(nPlatform::NomeExecutavel("QtWebEngineProcess"));
    const QString recursoPrincipal = QStringLiteral("qtwebengine_resources.pak");

    // A folder of ours that holds the piece wins; otherwise what the environment already
    // names, otherwise Qt's own install.
    const QString processoNosso = QDir(frameworkDir).filePath(nomeProcesso);
    if (!frameworkDir.isEmpty() && QFileInfo(processoNosso).isFile()) {
        r.processo = processoNosso;
    } else if (qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH")) {
        r.processo = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    } else {
        r.processo =
            QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(nomeProcesso);
    }

    if (!resourcesDir.isEmpty() &&
        QFileInfo(QDir(resourcesDir).filePath(recursoPrincipal)).isFile()) {
        r.recursos = resourcesDir;
    } else if (qEnvironmentVariableIsSet("QTWEBENGINE_RESOURCES_PATH")) {
        r.recursos = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    } else {
        r.recursos =
            QDir(QLibraryInfo::path(QLibraryInfo::DataPath)).filePath(QStringLiteral("resources"));
    }

    auto temLocales = [](const QString& pasta) {
        return !pasta.isEmpty() &&
               !QDir(pasta).entryList({QStringLiteral("*.pak")}, QDir::Files).isEmpty();
    };
    if (temLocales(localesDir)) {
        r.locales = localesDir;
    } else if (qEnvironmentVariableIsSet("QTWEBENGINE_LOCALES_PATH")) {
        r.locales = qEnvironmentVariable("QTWEBENGINE_LOCALES_PATH");
    } else {
        r.locales = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                        .filePath(QStringLiteral("qtwebengine_locales"));
    }

    if (!QFileInfo(r.processo).isFile()) {
        r.faltando << QDir::toNativeSeparators(r.processo);
    }
    if (!QFileInfo(QDir(r.recursos).filePath(recursoPrincipal)).isFile()) {
        r.faltando << QDir::toNativeSeparators(QDir(r.recursos).filePath(recursoPrincipal));
    }
    if (!temLocales(r.locales)) {
        r.faltando << QDir::toNativeSeparators(QDir(r.locales).filePath(QStringLiteral("*.pak")));
    }
    return r;
}

bool TCefApplication::StartMainProcess() {
    if (FIniciado) {
        return true;
    }
    const TnArquivosEngine arquivos =
        LocalizarArquivosEngine(FrameworkDirPath, ResourcesDirPath, LocalesDirPath);
    if (!arquivos.faltando.isEmpty()) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Talmiro Orvane"),
            QStringLiteral("Não foi possível iniciar o navegador embutido. Faltam os arquivos do "
                           "motor Chromium:\n\n%1\n\nReinstale o aplicativo com a pasta "
                           "\"engine_chrome\".")
                .arg(arquivos.faltando.join(u'\n')));
        return false;
    }
    // Qt reads these when the engine first starts, i.e. at the first profile or page.
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(arquivos.processo));
    qputenv("QTWEBENGINE_RESOURCES_PATH", QFile::encodeName(arquivos.recursos));
    qputenv("QTWEBENGINE_LOCALES_PATH", QFile::encodeName(arquivos.locales));

    // Chromium's own process model: pages run in sandboxed renderer processes of the engine,
    // so a page that crashes, runs out of memory or hangs takes only its renderer with it.
    // Chromium cannot sandbox a renderer of the root user on Linux.
    QStringList flags{QString::fromLatin1(kFlagsSemRedeDeFundo)};
    if (nPlatform::UsuarioEhSuperusuario()) {
        flags << QStringLiteral("--no-sandbox");
    }
    if (!EnableGPU) {
        flags << QStringLiteral("--disable-gpu");
    }
    AcrescentarFlags(flags);

    FIniciado = true;
    if (OnWebKitInitialized) {
        OnWebKitInitialized();
    }
    return true;
}

void TCefApplication::RegistrarExtensao(const QString& nome, const QString& funcao) {
    FExtensoes.append({nome, funcao});
}

QWebEngineProfile* TCefApplication::Profile() {
    if (!FProfile) {
        // Never freed: pages may outlive every window until the process ends, and a profile
        // must outlive its pages.
        FProfile = new QWebEngineProfile(QStringLiteral("orvane"));
        if (!UserDataPath.isEmpty()) {
            FProfile->setPersistentStoragePath(UserDataPath);
        }
        if (!Cache.isEmpty()) {
            FProfile->setCachePath(Cache);
        }
        nChromiumPagina::TratarDownloads(FProfile);
    }
    return FProfile;
}

// ---------------------------------------------------------------------------------------------
// TnPonteExtensao

void TnPonteExtensao::Receber(const QString& funcao, const QString& texto, const QString& url) {
    if (!GlobalCEFApp || !FJanela->d->page) {
        return;
    }
    bool conhecida = false;
    for (const auto& ext : GlobalCEFApp->Extensoes()) {
        conhecida = conhecida || ext.funcao == funcao;
    }
    const QUrl remetente(url);
    // A document that is being replaced may still speak; what it says belongs to an address
    // the window no longer shows.
    if (!conhecida || !MesmaOrigem(remetente, FJanela->d->page->url())) {
        return;
    }
    TnProcessMessage msg;
    msg.name = funcao;
    msg.args << texto;
    msg.senderUrl = remetente;
    // The private half listens in the main frame only.
    msg.fromMainFrame = true;
    emit FJanela->OnProcessMessageReceived(msg);
}

void TnPonteExtensao::ErroSubFrame(const QString& url, const QString& texto) {
    if (!FJanela->d->page) {
        return;
    }
    // Chromium's error page names the error (e.g. ERR_CONNECTION_REFUSED) but not its number.
    constexpr int kErrFailed = -2;
    emit FJanela->OnLoadError(kErrFailed, texto, url);
}

void TnPonteExtensao::FimCarga(int codigo) {
    if (!FJanela->d->page) {
        return;
    }
    emit FJanela->OnLoadEnd(codigo);
}

// ---------------------------------------------------------------------------------------------
// TChromiumWindow

TChromiumWindow::TChromiumWindow(QWidget* owner) : QWidget(owner), d(std::make_unique<Impl>()) {
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    // The engine's view draws through OpenGL, and Qt composes a window holding such a child
    // through OpenGL too. A window made without one is switched over when the view arrives by
    // destroying its native window and making a new one: it vanishes and comes back. This
    // child, never shown, declares OpenGL from the start, so the window owning this area is
    // made once.
    auto* composicao = new QOpenGLWidget(this);
    composicao->setObjectName(QStringLiteral("composicaoOpenGL"));
    composicao->setAttribute(Qt::WA_DontShowOnScreen);
    composicao->hide();
}

TChromiumWindow::~TChromiumWindow() {
    CloseBrowser(true);
}

void TChromiumWindow::SetDefaultUrl(const QString& url) {
    d->defaultUrl = url;
}

void TChromiumWindow::SetPaginaDeErro(bool mostrar) {
    d->paginaDeErro = mostrar;
    if (d->page) {
        d->page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, mostrar);
    }
}

QString TChromiumWindow::DefaultUrl() const {
    return d->defaultUrl;
}

bool TChromiumWindow::CreateBrowser() {
    if (d->page) {
        return true;
    }
    if (!GlobalCEFApp || !GlobalCEFApp->Iniciado()) {
        return false;
    }
    QWebEngineProfile* profile = GlobalCEFApp->Profile();
    QWebEnginePage* page = nullptr;
    QWebEngineView* view = nChromiumPagina::CriarVisao(profile, this, &page);
    d->view = view;
    d->page = page;
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, d->paginaDeErro);

    const auto& exts = GlobalCEFApp->Extensoes();
    if (!exts.isEmpty()) {
        d->ponte = new TnPonteExtensao(this);
        d->channel = new QWebChannel(page);
        d->channel->registerObject(QStringLiteral("orvanePonte"), d->ponte);
        page->setWebChannel(d->channel, QWebEngineScript::ApplicationWorld);

        const QString evento = GlobalCEFApp->IdEvento();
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

    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A navigation answers in the renderer that will show its document; a watch sent to
        // the one it may replace says nothing.
        ReiniciarVigia();
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            d->documentoCarregado = true;
            if (!info.isErrorPage()) {
                EmitirFimCarga(200);
            }
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            d->documentoCarregado = true;
            // A page delivered with an HTTP error status is still a page that loaded.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                EmitirFimCarga(info.errorCode());
            } else {
                emit OnLoadError(info.errorCode(), info.errorString(), info.url().toString());
            }
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus: {
            // Aborted: a 204 answer, a download or a stop leaves no page and is a failure; a
            // newer navigation that took over starts its own load first or right after, and
            // that load reports instead.
            const quint64 inicios = d->inicios;
            const QString texto =
                info.errorString().isEmpty() ? QStringLiteral("ERR_ABORTED") : info.errorString();
            const QString url = info.url().toString();
            QTimer::singleShot(0, this, [this, inicios, texto, url] {
                if (d->page && d->inicios == inicios && !d->page->isLoading()) {
                    emit OnLoadError(KErroCargaAbortada, texto, url);
                }
            });
            break;
        }
        case QWebEngineLoadingInfo::LoadStartedStatus:
            ++d->inicios;
            break;
        }
    });
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, [this] { ReiniciarVigia(); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                ReiniciarVigia();
                d->documentoCarregado = false;
                QString motivo;
                if (d->encerradoPorNos) {
                    motivo = QStringLiteral("sem resposta");
                } else if (status == QWebEnginePage::CrashedTerminationStatus) {
                    motivo = QStringLiteral("falha");
                } else if (status == QWebEnginePage::KilledTerminationStatus) {
                    motivo = QStringLiteral("encerrado");
                } else {
                    motivo = QStringLiteral("fim inesperado");
                }
                d->encerradoPorNos = false;
                emit OnRenderProcessTerminated(motivo);
            });
    d->vigia = new QTimer(this);
    d->vigia->setInterval(1000);
    connect(d->vigia, &QTimer::timeout, this, &TChromiumWindow::VigiarRenderer);
    d->vigia->start();

    view->setPage(page);
    d->layout->addWidget(view);
    view->show();
    page->load(QUrl(d->defaultUrl));
    return true;
}

void TChromiumWindow::EmitirFimCarga(int httpStatusCode) {
    if (!d->ponte) {
        emit OnLoadEnd(httpStatusCode);
        return;
    }
    // Through the private world and its channel, behind any frame failure already reported
    // there; straight away when that world is not in the document (no channel in it).
    QPointer<TChromiumWindow> self(this);
    d->page->runJavaScript(QStringLiteral("typeof window.orvaneFimCarga === 'function' && "
                                          "window.orvaneFimCarga(%1) === true")
                               .arg(httpStatusCode),
                           QWebEngineScript::ApplicationWorld,
                           [self, httpStatusCode](const QVariant& enviado) {
                               if (self && self->d->page && !enviado.toBool()) {
                                   emit self->OnLoadEnd(httpStatusCode);
                               }
                           });
}

void TChromiumWindow::ReiniciarVigia() {
    d->sondaPendente = false;
    d->segundosSemResposta = 0;
}

void TChromiumWindow::VigiarRenderer() {
    if (!d->page || !d->documentoCarregado || d->encerradoPorNos || d->page->isLoading()) {
        return;
    }
    // A modal box holds the page's own dialogs too (alert, confirm), which keep its renderer
    // waiting on purpose; a box of the client's may block this thread for long.
    if (QApplication::activeModalWidget() != nullptr) {
        ReiniciarVigia();
        return;
    }
    if (!d->sondaPendente) {
        d->sondaPendente = true;
        d->segundosSemResposta = 0;
        const quint64 sonda = ++d->sonda;
        QPointer<TChromiumWindow> self(this);
        d->page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                               [self, sonda](const QVariant&) {
                                   if (self && self->d->sonda == sonda) {
                                       self->ReiniciarVigia();
                                   }
                               });
        return;
    }
    if (++d->segundosSemResposta < KSegundosSemResposta) {
        return;
    }
    // Hung: the renderer is ended, which the engine reports as any other end of it.
    const qint64 pid = d->page->renderProcessPid();
    ReiniciarVigia();
    if (pid > 0 && nPlatform::EncerrarProcesso(pid)) {
        d->encerradoPorNos = true;
    }
}

void TChromiumWindow::Reload() {
    if (d->page) {
        ReiniciarVigia();
        d->page->load(QUrl(d->defaultUrl));
    }
}

bool TChromiumWindow::Initialized() const {
    return d->page != nullptr;
}

void TChromiumWindow::CloseBrowser(bool /*force*/) {
    if (!d->page) {
        return;
    }
    QWebEnginePage* page = d->page;
    page->disconnect(this);
    if (d->vigia) {
        d->vigia->stop();
        d->vigia->deleteLater();
        d->vigia = nullptr;
    }
    ReiniciarVigia();
    d->documentoCarregado = false;
    d->encerradoPorNos = false;
    if (d->ponte) {
        d->ponte->disconnect();
        d->ponte->deleteLater();
    }
    page->triggerAction(QWebEnginePage::Stop);
    d->page = nullptr;
    d->channel = nullptr;
    d->ponte = nullptr;
    if (d->view) {
        d->view->hide();
        d->layout->removeWidget(d->view);
        // Later, since this may run inside one of the page's own signals.
        d->view->deleteLater();
    }
}

void TChromiumWindow::ExecuteJavaScriptMainFrame(const QString& code) {
    if (d->page) {
        d->page->runJavaScript(code, QWebEngineScript::MainWorld);
    }
}

QUrl TChromiumWindow::MainFrameUrl() const {
    return d->page ? d->page->url() : QUrl();
}

void TChromiumWindow::Repaint() {
    if (d->view) {
        d->view->repaint();
    }
    repaint();
}

QWidget* TChromiumWindow::View() const {
    return d->page ? d->view.data() : nullptr;
}

#include "nChromium_U.moc"
