#include "engine/nChromium_U.h"

#include "engine/nChromiumMotor_U.h"
#include "engine/nComposicaoOpenGL_U.h"
#include "engine/nVisualOpenGL_U.h"
#include "platform/nCredenciais_U.h"
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>

// Part of Qt's ABI, declared in no public header; Qt WebEngine declares it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

#include <optional>
#include <stdexcept>

TCefApplication* GlobalCEFApp = nullptr;

namespace {

// Chromium's own network traffic (component updates, safe-browsing lists, metrics) has nowhere
// to go on the machines this runs on and only delays start-up; pages are unaffected.
const char* const kFlagsSemRedeDeFundo = "--disable-background-networking";
// The engine's own texts (form validation, pickers) and the pages' navigator.language are in
// the language of the machine unless told otherwise; the users read Brazilian Portuguese.
const char* const kFlagIdioma = "--lang=pt-BR";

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
        // A switch with a value replaces the value the environment gave it.
        const qsizetype igual = f.indexOf(u'=');
        if (igual > 0) {
            const QString nome = f.left(igual + 1);
            flags.removeIf([&](const QString& atual) { return atual.startsWith(nome); });
        }
        if (!flags.contains(f)) {
            flags << f;
        }
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(u' ').toLocal8Bit());
}

nMotor::TFabrica& FabricaEmbutida() {
    static nMotor::TFabrica fabrica = nullptr;
    return fabrica;
}

// Qt WebEngine draws through an OpenGL context shared with the widgets, made by the toolkit
// with the application object when asked to beforehand (Qt::AA_ShareOpenGLContexts). That
// costs the program's start tens of milliseconds, so the context is made here instead, the
// way Qt WebEngine makes it itself, before its module loads.
void CriarContextoCompartilhado() {
    if (qt_gl_global_share_context() != nullptr) {
        return;
    }
    // Never freed: the engine draws with it until the process ends.
    auto* contexto = new QOpenGLContext;
    contexto->setFormat(QSurfaceFormat::defaultFormat());
    contexto->create();
    qt_gl_set_global_share_context(contexto);
    // What the toolkit's own OpenGL widgets look at. Set now, the toolkit warns that it should
    // have come before the application object; that holds for the context, made just above.
    static QtMessageHandler anterior = nullptr;
    anterior = qInstallMessageHandler(
        [](QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
            if (!texto.contains(QLatin1String("AA_ShareOpenGLContexts")) && anterior) {
                anterior(tipo, contexto, texto);
            }
        });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(anterior);
}

// Readies the window's native window for OpenGL and, where the toolkit does not do it itself
// when the view joins (before Qt 6.8), switches its composition to OpenGL on the native window
// it was seen with, so that the engine's view arriving next finds the window as it needs it.
// Made here, after the first picture, the OpenGL set-up is not paid before the window is seen.
void ComporComOpenGL(QWidget* janela) {
    QWindow* nativa = janela->windowHandle();
    if (nativa == nullptr) {
        return;
    }
    const bool semTroca = nComposicaoOpenGL::SemTrocaAFazer(janela);
    if (!nVisualOpenGL::ProntaParaOpenGL(nativa) || semTroca) {
        return;
    }
    nComposicaoOpenGL::ComporComOpenGL(janela);
}

// --- the page's side of the credentials store (nCredenciais_U.h) ---

nPlatform::TnAlvoCredenciais AlvoCredenciais(const nMotor::TnAlvoAutenticacao& alvo) {
    nPlatform::TnAlvoCredenciais r;
    r.proxy = alvo.proxy;
    r.esquema = alvo.esquema;
    r.host = alvo.host;
    r.porta = alvo.porta;
    return r;
}

// A proxy's host as the engine names it ("proxy.corp", "[::1]" or "::1"), read as every
// reader of an address reads a host.
std::string HostDoProxy(const std::string& host) {
    const std::string semColchetes = host.size() > 1 && host.front() == '[' && host.back() == ']'
                                         ? host.substr(1, host.size() - 2)
                                         : host;
    const std::optional<nPlatform::TEnderecoUrl> lido =
        nPlatform::LerEnderecoUrl("http://" + nPlatform::HostParaUrl(semColchetes));
    return lido ? lido->host : host;
}

// The proxy the settings give for `pedido`, when it is the one named `host` (HostDoProxy).
std::optional<nPlatform::TnProxySeparado> ProxyDoPedido(const std::string& pedido,
                                                        const std::string& host) {
    nPlatform::TnProxySeparado proxy =
        nPlatform::SepararCredenciais(nPlatform::ProxyParaUrl(pedido));
    if (proxy.proxy.empty() || proxy.alvo.host != host) {
        return std::nullopt;
    }
    return proxy;
}

nMotor::TnAlvoAutenticacao AlvoDoProxy(const std::string& pedido, const std::string& host) {
    nMotor::TnAlvoAutenticacao alvo;
    alvo.proxy = true;
    alvo.host = HostDoProxy(host);
    if (const auto proxy = ProxyDoPedido(pedido, alvo.host)) {
        alvo.porta = proxy->alvo.porta;
    }
    return alvo;
}

bool CredenciaisConhecidas(const std::string& pedido, const nMotor::TnAlvoAutenticacao& alvo,
                           std::string& usuario, std::string& senha) {
    std::optional<nPlatform::TnCredenciais> c;
    if (alvo.proxy) {
        if (const auto proxy = ProxyDoPedido(pedido, alvo.host)) {
            c = nPlatform::CredenciaisDoProxy(*proxy);
        }
    } else {
        c = nPlatform::CredenciaisGuardadas(AlvoCredenciais(alvo));
    }
    if (!c) {
        return false;
    }
    usuario = c->usuario;
    senha = c->senha;
    return true;
}

void GuardarCredenciais(const nMotor::TnAlvoAutenticacao& alvo, const std::string& usuario,
                        const std::string& senha) {
    // A proxy whose port is not known cannot be matched by the upload; the page's engine keeps
    // what it was given for itself.
    if (alvo.proxy && alvo.porta == 0) {
        return;
    }
    if (usuario.empty() && senha.empty()) {
        nPlatform::EsquecerCredenciais(AlvoCredenciais(alvo));
        return;
    }
    nPlatform::GuardarCredenciais(AlvoCredenciais(alvo), {usuario, senha});
}

// Whether a download is being offered now, in any window, and the latest request of the
// engine's pages when the last question was answered: one question at a time, and the
// downloads asked for before it was answered get none of their own.
bool gOferecendoDownload = false;
unsigned long long gRespondidoAte = 0;

void Logar(const std::string& linha) {
    try {
        TnOrvaneUtils::LogarAcoesOrvane(linha);
    } catch (const std::exception&) {
        // The log is a diagnostic aid; what was refused stays refused either way.
    }
}

const char* const KFalhaMotor =
    "Não foi possível iniciar o navegador embutido. Faltam os arquivos do motor Chromium:";

// One entry of the engine's failure box: a piece, then what is said of it (the folders it
// was looked for in, or why it did not load), each on a line of its own.
struct TnItemFalha {
    QString titulo;
    QStringList linhas;
};

void LogarFalha(const QString& ALinha) {
    try {
        TnOrvaneUtils::LogarAcoesOrvane(ALinha.toStdString());
    } catch (const std::exception&) {
        // The log is a diagnostic aid; the box says it all the same.
    }
}

// The engine's failure, in the action log (a line per piece) and in an error box. A path
// is never broken across lines: each stays whole on its own line, the box as wide as the
// longest one needs.
void MostrarFalhaMotor(const QList<TnItemFalha>& AItens) {
    const QString falha = QString::fromUtf8(KFalhaMotor);
    QString html = QStringLiteral("<p>") + falha.toHtmlEscaped() + QStringLiteral("</p>");
    for (const TnItemFalha& item : AItens) {
        LogarFalha(falha + u' ' + item.titulo + u' ' + item.linhas.join(QStringLiteral("; ")));
        html += QStringLiteral("<p style=\"white-space:pre\">") + item.titulo.toHtmlEscaped();
        for (const QString& linha : item.linhas) {
            html += QStringLiteral("<br>    ") + linha.toHtmlEscaped();
        }
        html += QStringLiteral("</p>");
    }
    html += QStringLiteral("<p>Reinstale o aplicativo com a pasta \"engine_chrome\".</p>");
    QMessageBox caixa(QMessageBox::Critical, QStringLiteral("Talmiro Orvane"), html,
                      QMessageBox::Ok);
    caixa.setTextFormat(Qt::RichText);
    caixa.exec();
}

} // namespace

void nMotor::RegistrarEmbutido(TFabrica fabrica) {
    FabricaEmbutida() = fabrica;
}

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
    // Where each piece was looked for, in order, for the box that reports it missing.
    const auto falta = [&r](const QString& arquivo, QStringList pastas) {
        pastas.removeAll(QString());
        for (QString& p : pastas) {
            p = QDir::toNativeSeparators(QDir::cleanPath(p));
        }
        pastas.removeDuplicates();
        r.faltando.append({arquivo, pastas});
    };
    const QString processoNosso = QDir(frameworkDir).filePath(nomeProcesso);
    QString pastaProcesso;
    if (!frameworkDir.isEmpty() && QFileInfo(processoNosso).isFile()) {
        r.processo = processoNosso;
    } else if (qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH")) {
        r.processo = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
        pastaProcesso = QFileInfo(r.processo).path();
    } else {
        pastaProcesso = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
        r.processo = QDir(pastaProcesso).filePath(nomeProcesso);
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

    if (FabricaEmbutida() == nullptr) {
        // Our own half of the engine layer, beside the executable.
        r.modulo = QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral(ORVANE_ENGINE_MODULO));
        if (!QFileInfo(r.modulo).isFile()) {
            falta(QStringLiteral(ORVANE_ENGINE_MODULO), {QCoreApplication::applicationDirPath()});
        }
    }
    if (!QFileInfo(r.processo).isFile()) {
        falta(nomeProcesso, {frameworkDir, pastaProcesso});
    }
    if (!QFileInfo(QDir(r.recursos).filePath(recursoPrincipal)).isFile()) {
        falta(recursoPrincipal, {resourcesDir, r.recursos});
    }
    if (!temLocales(r.locales)) {
        falta(QStringLiteral("*.pak"), {localesDir, r.locales});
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
        FFalhou = true;
        QList<TnItemFalha> itens;
        for (const TnPecaFaltando& peca : arquivos.faltando) {
            itens.append({peca.arquivo + QStringLiteral(", procurado em:"), peca.pastas});
        }
        MostrarFalhaMotor(itens);
        return false;
    }
    // Qt reads these when the engine first starts, i.e. at the first profile or page.
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(arquivos.processo));
    qputenv("QTWEBENGINE_RESOURCES_PATH", QFile::encodeName(arquivos.recursos));
    qputenv("QTWEBENGINE_LOCALES_PATH", QFile::encodeName(arquivos.locales));
    // On Linux the engine keeps its pages out of the desktop's accessibility tree unless told
    // otherwise: a screen reader would hear the window and nothing of the chat. The tree is
    // only built while an assistive technology listens.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY")) {
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    }

    // Chromium's own process model: pages run in sandboxed renderer processes of the engine,
    // so a page that crashes, runs out of memory or hangs takes only its renderer with it.
    // Chromium cannot sandbox a renderer of the root user on Linux.
    QStringList flags{QString::fromLatin1(kFlagsSemRedeDeFundo), QString::fromLatin1(kFlagIdioma)};
    if (nPlatform::UsuarioEhSuperusuario()) {
        flags << QStringLiteral("--no-sandbox");
    }
    if (!EnableGPU) {
        flags << QStringLiteral("--disable-gpu");
    }
    AcrescentarFlags(flags);

    FModulo = arquivos.modulo;
    FIniciado = true;
    if (OnWebKitInitialized) {
        OnWebKitInitialized();
    }
    return true;
}

void TCefApplication::RegistrarExtensao(const QString& nome, const QString& funcao) {
    FExtensoes.append({nome, funcao});
}

nMotor::TnMotor* TCefApplication::Motor() {
    if (FMotor || !FIniciado || FFalhou) {
        return FMotor;
    }
    CriarContextoCompartilhado();
    nMotor::TFabrica fabrica = FabricaEmbutida();
    if (fabrica == nullptr) {
        // Loaded on the main thread: Qt WebEngine sets up its OpenGL context as it loads.
        // Never unloaded, since the engine lives until the process ends.
        auto* modulo = new QLibrary(FModulo);
        fabrica = reinterpret_cast<nMotor::TFabrica>(modulo->resolve(nMotor::kEntrada));
        if (fabrica == nullptr) {
            // The files were there at the start, so the module is damaged or does not fit.
            FFalhou = true;
            MostrarFalhaMotor({{QDir::toNativeSeparators(FModulo), {modulo->errorString()}}});
            return nullptr;
        }
    }
    nMotor::TnAjustes ajustes;
    ajustes.userDataPath = UserDataPath;
    ajustes.cache = Cache;
    ajustes.extensoes = FExtensoes;
    ajustes.idEvento = FIdEvento;
    ajustes.abrirNoNavegador = &nPlatform::AbrirNoNavegadorPadrao;
    ajustes.encerrarProcesso = &nPlatform::EncerrarProcesso;
    ajustes.credenciais.alvoDoProxy = &AlvoDoProxy;
    ajustes.credenciais.conhecidas = &CredenciaisConhecidas;
    ajustes.credenciais.guardar = &GuardarCredenciais;
    QString erro;
    try {
        FMotor = fabrica(ajustes);
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    if (FMotor == nullptr) {
        FFalhou = true;
        MostrarFalhaMotor(
            {{QDir::toNativeSeparators(FModulo),
              {erro.isEmpty() ? QStringLiteral("O motor não pôde ser criado.") : erro}}});
    }
    return FMotor;
}

void TCefApplication::Aquecer() {
    if (nMotor::TnMotor* motor = Motor()) {
        motor->Aquecer();
    }
}

// ---------------------------------------------------------------------------------------------
// TChromiumWindow

struct TChromiumWindow::Impl final : nMotor::TnEventos {
    explicit Impl(TChromiumWindow* janela) : FJanela(janela) {}

    void FimCarga(int httpStatusCode) override { emit FJanela->OnLoadEnd(httpStatusCode); }
    void ErroCarga(int errorCode, const QString& errorText, const QString& failedUrl) override {
        emit FJanela->OnLoadError(errorCode, errorText, failedUrl);
    }
    void Mensagem(const TnMensagemPagina& message) override {
        emit FJanela->OnProcessMessageReceived(message);
    }
    void FimRenderer(const QString& motivo) override {
        emit FJanela->OnRenderProcessTerminated(motivo);
    }
    void TentarNovamente() override { emit FJanela->AoTentarNovamente(); }
    void Download(const std::shared_ptr<nMotor::TnDownload>& download) override {
        const nPoliticaPagina::TnRecusa recusa = nPoliticaPagina::AvaliarDownload(
            download->Pedido(), download->PeloUsuario(),
            gOferecendoDownload || download->Ordem() <= gRespondidoAte, Origens());
        if (recusa != nPoliticaPagina::TnRecusa::Nenhuma) {
            download->Cancelar();
            Logar(nPoliticaPagina::DescreverRecusa(recusa, download->Pedido()));
            return;
        }
        gOferecendoDownload = true;
        struct TnFim {
            const std::shared_ptr<nMotor::TnDownload>& download;
            ~TnFim() {
                gOferecendoDownload = false;
                gRespondidoAte = download->OrdemAtual();
            }
        } fim{download};
        emit FJanela->OnDownload(download);
    }
    bool PodePerguntarCredenciais(const nPoliticaPagina::TnPedidoCredenciais& pedido) override {
        return nPoliticaPagina::PodePerguntarCredenciais(pedido, Origens());
    }
    std::vector<nPlatform::TnOrigem> Origens() const {
        if (origens) {
            return origens();
        }
        std::vector<nPlatform::TnOrigem> r;
        if (auto origem = nPlatform::PegarOrigem(defaultUrl.toStdString())) {
            r.push_back(std::move(*origem));
        }
        return r;
    }
    // The settings a browser gets when it is made.
    void Ajustar(nMotor::TnBrowser& b) const {
        b.DefinirPaginaDeErro(textoErro);
        if (somSemGesto) {
            b.PermitirSomSemGesto();
        }
    }

    TChromiumWindow* FJanela;
    QString defaultUrl;
    QString textoErro;
    bool somSemGesto = false;
    std::function<std::vector<nPlatform::TnOrigem>()> origens;
    QVBoxLayout* layout = nullptr;
    // Made ahead by Preparar, taken over by CreateBrowser.
    std::unique_ptr<nMotor::TnBrowser> reserva;
    // The engine could not make the browser.
    bool falhou = false;
    // The browser: exists from CreateBrowser until CloseBrowser.
    std::unique_ptr<nMotor::TnBrowser> browser;
    // The top-level window watched for its first paint by PrepararAposPintura.
    QPointer<QWindow> observada;
};

TChromiumWindow::TChromiumWindow(QWidget* owner) : QWidget(owner), d(std::make_unique<Impl>(this)) {
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    // The engine's view draws through OpenGL, and Qt composes a window holding such a child
    // through OpenGL too. A window made for plain painting is switched over when the view
    // arrives by destroying its native window and making a new one: it vanishes and comes
    // back. So the owning window's native window is made to serve OpenGL from the start
    // (nVisualOpenGL_U.h), while it still paints plainly (its first picture needs no OpenGL);
    // its composition switches to OpenGL just before the view arrives (ComporComOpenGL), on
    // the same native window.
    QWidget* janela = window();
    if (janela != this && !janela->testAttribute(Qt::WA_WState_Created) &&
        nVisualOpenGL::NascerParaOpenGL()) {
        janela->setAttribute(Qt::WA_NativeWindow);
        if (QWindow* nativa = janela->windowHandle()) {
            nativa->setSurfaceType(QSurface::OpenGLSurface);
        }
    }
}

TChromiumWindow::~TChromiumWindow() {
    CloseBrowser(true);
}

void TChromiumWindow::SetDefaultUrl(const QString& url) {
    d->defaultUrl = url;
}

void TChromiumWindow::DefinirPaginaDeErro(const QString& texto) {
    d->textoErro = texto;
    for (auto* b : {&d->browser, &d->reserva}) {
        if (*b) {
            (*b)->DefinirPaginaDeErro(texto);
        }
    }
}

void TChromiumWindow::PermitirSomSemGesto() {
    d->somSemGesto = true;
    for (auto* b : {&d->browser, &d->reserva}) {
        if (*b) {
            (*b)->PermitirSomSemGesto();
        }
    }
}

void TChromiumWindow::DefinirOrigens(std::function<std::vector<nPlatform::TnOrigem>()> origens) {
    d->origens = std::move(origens);
}

QString TChromiumWindow::DefaultUrl() const {
    return d->defaultUrl;
}

void TChromiumWindow::Preparar() {
    if (d->browser || d->reserva || d->falhou || !GlobalCEFApp) {
        return;
    }
    if (nMotor::TnMotor* motor = GlobalCEFApp->Motor()) {
        motor->Aquecer();
        ComporComOpenGL(window());
        std::string erro;
        try {
            d->reserva = motor->CriarBrowser(this);
        } catch (const std::exception& e) {
            erro = e.what();
        }
        if (!d->reserva) {
            d->falhou = true;
            LogarFalha(QStringLiteral("O navegador embutido não pôde ser criado: ") +
                       QString::fromStdString(erro));
            return;
        }
        d->Ajustar(*d->reserva);
        d->layout->addWidget(d->reserva->View());
    }
}

void TChromiumWindow::PrepararAposPintura() {
    QWindow* nativa = window()->windowHandle();
    if (nativa == nullptr) {
        return;
    }
    if (nativa->isExposed()) {
        PrepararLogoApos();
    } else if (d->observada != nativa) {
        nativa->installEventFilter(this);
        d->observada = nativa;
    }
}

void TChromiumWindow::PrepararLogoApos() {
    // Posted from the expose that paints the window, so it runs once that is done; the
    // picture is made sure to be on the screen first. The engine then holds the main thread
    // for a while at each step (its module and OpenGL, its start, the browser), so they are
    // taken one at a time, with the window's own events handled in between.
    QTimer::singleShot(0, this, [this] {
        QGuiApplication::sync();
        if (!GlobalCEFApp || GlobalCEFApp->Motor() == nullptr) {
            return;
        }
        QTimer::singleShot(0, this, [this] {
            GlobalCEFApp->Aquecer();
            QTimer::singleShot(0, this, &TChromiumWindow::Preparar);
        });
    });
}

bool TChromiumWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->observada && event->type() == QEvent::Expose && d->observada->isExposed()) {
        d->observada->removeEventFilter(this);
        d->observada = nullptr;
        PrepararLogoApos();
    }
    return QWidget::eventFilter(watched, event);
}

bool TChromiumWindow::CreateBrowser() {
    if (d->browser) {
        return true;
    }
    if (!GlobalCEFApp || !GlobalCEFApp->Iniciado()) {
        return false;
    }
    Preparar();
    if (!d->reserva) {
        return false;
    }
    d->browser = std::move(d->reserva);
    d->browser->View()->show();
    d->browser->Carregar(d->defaultUrl, d.get());
    return true;
}

bool TChromiumWindow::Initialized() const {
    return d->browser != nullptr;
}

bool TChromiumWindow::Falhou() const {
    return !d->browser && (d->falhou || (GlobalCEFApp != nullptr && GlobalCEFApp->Falhou()));
}

void TChromiumWindow::CloseBrowser(bool /*force*/) {
    for (auto* b : {&d->browser, &d->reserva}) {
        if (*b) {
            if (QWidget* view = (*b)->View()) {
                d->layout->removeWidget(view);
            }
            (*b)->Encerrar();
            b->reset();
        }
    }
}

void TChromiumWindow::Reload() {
    if (d->browser) {
        d->browser->Recarregar(d->defaultUrl);
    }
}

void TChromiumWindow::ExecuteJavaScriptMainFrame(const QString& code) {
    if (d->browser) {
        d->browser->ExecutarScript(code);
    }
}

QUrl TChromiumWindow::MainFrameUrl() const {
    return d->browser ? d->browser->Url() : QUrl();
}

QUrl TChromiumWindow::UrlCargaPropria() const {
    return d->browser ? d->browser->UrlCargaPropria() : QUrl();
}

void TChromiumWindow::Repaint() {
    if (QWidget* view = View()) {
        view->repaint();
    }
    repaint();
}

QWidget* TChromiumWindow::View() const {
    return d->browser ? d->browser->View() : nullptr;
}
