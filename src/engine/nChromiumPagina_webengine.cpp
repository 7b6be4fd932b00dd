#include "engine/nChromiumPagina_U.h"

#include "support/qt/nTextoCaixa_U.h"

#include <QApplication>
#include <QAuthenticator>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <deque>
#include <exception>
#include <map>

namespace nChromiumPagina {

namespace {
void (*gAbrirNoNavegador)(const std::string& url) = nullptr;

void AbrirNoNavegador(const std::string& url) {
    if (gAbrirNoNavegador == nullptr) {
        return;
    }
    try {
        gAbrirNoNavegador(url);
    } catch (const std::exception& erro) {
        // The user clicked for it: a browser that cannot be started is said, not left silent.
        // Later, outside the engine's call that asked for the opening.
        QPointer<QWidget> janela = QApplication::activeWindow();
        const QString texto = QString::fromStdString(erro.what());
        QMetaObject::invokeMethod(
            qApp,
            [janela, texto] {
                QMessageBox caixa(QMessageBox::Critical, janela ? janela->windowTitle() : QString(),
                                  texto, QMessageBox::Ok, janela);
                caixa.setTextFormat(Qt::PlainText);
                caixa.exec();
            },
            Qt::QueuedConnection);
    }
}
} // namespace

void DefinirNavegadorPadrao(void (*abrir)(const std::string& url)) {
    gAbrirNoNavegador = abrir;
}

namespace {
nMotor::TnCredenciaisRede gCredenciais;
} // namespace

void DefinirCredenciais(const nMotor::TnCredenciaisRede& credenciais) {
    gCredenciais = credenciais;
}

} // namespace nChromiumPagina

namespace nChromiumPagina {

namespace {

// The engine asks for the leave-page question through the confirm box, with this text of its
// own (translated when a translation of the engine's texts is loaded).
QString TextoSairDaPaginaDoEngine() {
    return QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

const QString KTextoSairDaPagina =
    QStringLiteral("Deseja sair desta página?\nAs alterações feitas podem não ser salvas.");

// Where the button of the client's error page sends its form: a scheme the engine does not
// load, which it hands over here only from the user's own act, and which is recognised only
// while that page is shown. A plain form needs no script in the page.
const QString KEsquemaTentar = QStringLiteral("orvane");
const QString KCaminhoTentar = QStringLiteral("tentar-novamente");

QUrl EnderecoPaginaDeErro(const QString& texto) {
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
            "<title>%1</title><style>"
            "html,body{height:100%;margin:0}"
            "body{display:flex;align-items:center;justify-content:center;background:#fff;"
            "color:#1f2933;font:14px/1.4 \"Segoe UI\",\"DejaVu Sans\",Arial,sans-serif}"
            "main{text-align:center;padding:16px}p{margin:0 0 14px}"
            "button{font:inherit;padding:6px 16px;border:1px solid #0b5cad;border-radius:4px;"
            "background:#0b5cad;color:#fff;cursor:pointer}"
            "button:focus{outline:2px solid #f0b429;outline-offset:2px}"
            "</style></head><body><main role=\"alert\"><p>%1</p>"
            "<form action=\"orvane:tentar-novamente\" method=\"get\">"
            "<button type=\"submit\" autofocus>Tentar novamente</button></form>"
            "</main></body></html>")
            .arg(texto.toHtmlEscaped());
    return QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                QString::fromLatin1(QUrl::toPercentEncoding(html)));
}

// The top-level window that shows `visao`, for the parent and title of its boxes.
QWidget* JanelaDe(QWidget* visao) {
    return visao ? visao->window() : nullptr;
}

QString TituloDe(QWidget* visao) {
    QWidget* janela = JanelaDe(visao);
    return janela ? janela->windowTitle() : QString();
}

// A box with the page's text as plain text (never markup) and the given buttons; true when
// the accepting one closed it.
bool Perguntar(QWidget* visao, QMessageBox::Icon icone, const QString& texto,
               const QString& aceitar, const QString& recusar) {
    QMessageBox caixa(icone, TituloDe(visao), TnOrvaneUtils::TextoDeCaixa(texto),
                      QMessageBox::NoButton, JanelaDe(visao));
    caixa.setTextFormat(Qt::PlainText);
    QPushButton* sim = caixa.addButton(aceitar, QMessageBox::AcceptRole);
    QPushButton* nao =
        recusar.isEmpty() ? nullptr : caixa.addButton(recusar, QMessageBox::RejectRole);
    caixa.setDefaultButton(sim);
    caixa.setEscapeButton(nao ? nao : sim);
    caixa.exec();
    return caixa.clickedButton() == sim;
}

// An address as the page policy reads it.
std::string Texto(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// The question for a name and password: who asks (the proxy or the site, its host, port and
// realm, as the page policy says it), the fields Usuário and Senha (hidden), OK and Cancelar.
class TnCaixaCredenciais : public QDialog {
public:
    TnCaixaCredenciais(QWidget* visao, const nMotor::TnAlvoAutenticacao& alvo, const QString& realm,
                       bool recusada, const QString& usuario)
        : QDialog(JanelaDe(visao)) {
        setWindowTitle(TituloDe(visao));
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        const QString texto = QString::fromStdString(nPoliticaPagina::TextoPerguntaCredenciais(
            alvo.proxy, alvo.host, alvo.porta, realm.toStdString()));
        auto* mensagem = new QLabel(texto, this);
        mensagem->setTextFormat(Qt::PlainText);
        mensagem->setWordWrap(true);
        auto* tudo = new QVBoxLayout(this);
        tudo->addWidget(mensagem);
        if (recusada) {
            auto* aviso = new QLabel(
                QStringLiteral("A última tentativa foi recusada. Confira o usuário e a senha."),
                this);
            aviso->setTextFormat(Qt::PlainText);
            aviso->setWordWrap(true);
            tudo->addWidget(aviso);
        }
        FUsuario = new QLineEdit(usuario, this);
        FUsuario->setAccessibleName(QStringLiteral("Usuário"));
        FSenha = new QLineEdit(this);
        FSenha->setEchoMode(QLineEdit::Password);
        FSenha->setAccessibleName(QStringLiteral("Senha"));
        auto* campos = new QFormLayout;
        campos->addRow(QStringLiteral("Usuário"), FUsuario);
        campos->addRow(QStringLiteral("Senha"), FSenha);
        tudo->addLayout(campos);
        auto* botoes = new QDialogButtonBox(this);
        QPushButton* ok = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        ok->setDefault(true);
        connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
        tudo->addWidget(botoes);
        setMinimumWidth(340);
        // After a refusal the name is usually right and the password wrong.
        (usuario.isEmpty() ? FUsuario : FSenha)->setFocus();
    }

    QString Usuario() const { return FUsuario->text(); }
    QString Senha() const { return FSenha->text(); }

private:
    QLineEdit* FUsuario = nullptr;
    QLineEdit* FSenha = nullptr;
};

// How many times a page may ask the user for one proxy's or site's credentials before it
// gives up on them.
constexpr int KPerguntasCredenciais = 3;

// Every request of the engine's pages so far, in the order the registers below saw them.
unsigned long long gPedidosVistos = 0;

// What the engine saw of a page's requests, before each went out: the last ones by address,
// for the page policy's questions about a download or a name and password, which the engine
// asks with the address alone. Downloads are loaded as main-frame requests; the HTTP
// redirects of a request come here too, with the way it was started. The page's interceptor
// (the profile's own, which comes first, refuses service workers).
class TnRegistroPedidos : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Runs on the main thread, before the request goes out.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        using R = QWebEngineUrlRequestInfo;
        nPoliticaPagina::TnPedido pedido;
        pedido.Url = Texto(info.requestUrl());
        switch (info.resourceType()) {
        case R::ResourceTypeMainFrame:
        case R::ResourceTypeNavigationPreloadMainFrame:
            pedido.Tipo = nPoliticaPagina::TnTipoPedido::FramePrincipal;
            break;
        case R::ResourceTypeSubFrame:
        case R::ResourceTypeNavigationPreloadSubFrame:
            pedido.Tipo = nPoliticaPagina::TnTipoPedido::SubFrame;
            break;
        default:
            pedido.Tipo = nPoliticaPagina::TnTipoPedido::Recurso;
            break;
        }
        // The client's own loads are typed, and no document started them; so is where the
        // client's waiting page (a data page it loaded itself, the only way one gets into the
        // main frame) sends the main frame on.
        const QString primeiro = info.firstPartyUrl().scheme();
        pedido.DoCliente =
            pedido.Tipo == nPoliticaPagina::TnTipoPedido::FramePrincipal &&
            info.initiator().isEmpty() &&
            (info.navigationType() == R::NavigationTypeTyped ||
             (info.navigationType() == R::NavigationTypeRedirect &&
              (primeiro == QLatin1String("data") || primeiro == QLatin1String("about"))));
        pedido.Iniciador = Texto(info.initiator());
        pedido.UrlPagina = Texto(info.firstPartyUrl());
        if (pedido.Tipo == nPoliticaPagina::TnTipoPedido::FramePrincipal && !pedido.DoCliente) {
            ++FPrincipaisDaPagina;
        }
        if (FPedidos.size() >= KGuardados) {
            FPedidos.erase(FOrdem.front());
            FOrdem.pop_front();
        }
        auto [lugar, novo] =
            FPedidos.insert_or_assign(pedido.Url, TnVisto{pedido, ++gPedidosVistos});
        if (novo) {
            FOrdem.push_back(lugar);
        }
    }

    std::optional<nPoliticaPagina::TnPedido> Procurar(const QUrl& url) const {
        const auto achado = FPedidos.find(Texto(url));
        if (achado == FPedidos.end()) {
            return std::nullopt;
        }
        return achado->second.pedido;
    }
    // How many main-frame requests a document started so far (not the client's own loads, nor
    // their HTTP redirects).
    unsigned long long PrincipaisDaPagina() const { return FPrincipaisDaPagina; }
    // Where the last request for `url` stands among all (0: none seen), and the latest one.
    unsigned long long Ordem(const QUrl& url) const {
        const auto achado = FPedidos.find(Texto(url));
        return achado == FPedidos.end() ? 0 : achado->second.ordem;
    }

private:
    struct TnVisto {
        nPoliticaPagina::TnPedido pedido;
        unsigned long long ordem = 0;
    };
    // Enough for every request a page has under way; the oldest go first.
    static constexpr std::size_t KGuardados = 512;
    std::map<std::string, TnVisto> FPedidos;
    std::deque<std::map<std::string, TnVisto>::iterator> FOrdem;
    unsigned long long FPrincipaisDaPagina = 0;
};

// The page of every browser: its own dialogs, new windows and permission requests.
class TnPaginaOrvane : public QWebEnginePage {
public:
    TnPaginaOrvane(QWebEngineProfile* profile, QWebEngineView* visao)
        : QWebEnginePage(profile, visao), FVisao(visao), FRegistro(new TnRegistroPedidos(this)) {
        setUrlRequestInterceptor(FRegistro);
        QWebEngineSettings* s = settings();
        // Scripts open windows only from the user's own click, and those go to the default
        // browser; nothing a page does may put another document where the chat is.
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
        // The clipboard is the user's: a page may write to it from the user's click (the
        // engine's own rule) but never read it.
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);

        connect(this, &QWebEnginePage::newWindowRequested, this,
                [](QWebEngineNewWindowRequest& pedido) {
                    // Not opened in here: with no page given to it the engine drops the
                    // window.
                    const std::string url = Texto(pedido.requestedUrl());
                    if (nPoliticaPagina::AbrirNovaJanela(url, pedido.isUserInitiated())) {
                        AbrirNoNavegador(url);
                    }
                });
        RecusarPermissoes();
        connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
                [this](const QUrl& pedido, QAuthenticator* autenticador, const QString& host) {
                    nMotor::TnAlvoAutenticacao alvo;
                    if (gCredenciais.alvoDoProxy) {
                        alvo = gCredenciais.alvoDoProxy(Texto(pedido), host.toStdString());
                    } else {
                        alvo.proxy = true;
                        alvo.host = host.toStdString();
                    }
                    if (!PodePerguntar({true, std::nullopt})) {
                        *autenticador = QAuthenticator();
                        return;
                    }
                    Autenticar(pedido, autenticador, alvo);
                });
        connect(this, &QWebEnginePage::authenticationRequired, this,
                [this](const QUrl& pedido, QAuthenticator* autenticador) {
                    // A frame inside the page, or a host not of the service, asks nobody: the
                    // request goes without, and no load of the page fails for it.
                    const std::optional<nPoliticaPagina::TnSite> site =
                        nPoliticaPagina::SiteDoPedido(Texto(pedido));
                    if (!site || !PodePerguntar({false, FRegistro->Procurar(pedido)})) {
                        *autenticador = QAuthenticator();
                        return;
                    }
                    nMotor::TnAlvoAutenticacao alvo;
                    alvo.esquema = site->Esquema;
                    alvo.host = site->Host;
                    alvo.porta = site->Porta;
                    Autenticar(pedido, autenticador, alvo);
                });
        connect(this, &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo& info) {
                    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                        if (FAutenticacaoRecusada) {
                            FAutenticacaoRecusada = false;
                            FAutenticacoes.clear();
                        }
                    } else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                               !FAutenticacaoRecusada) {
                        // Whatever was given got through: a later question starts afresh.
                        FAutenticacoes.clear();
                    }
                });
    }

    void MostrarErro(const QString& texto) {
        FUrlErro = EnderecoPaginaDeErro(texto);
        load(FUrlErro);
    }
    bool EhErro(const QUrl& endereco) const { return !FUrlErro.isEmpty() && endereco == FUrlErro; }
    void DefinirTentar(std::function<void()> acao) { FTentar = std::move(acao); }

    bool AutenticacaoRecusada() const { return FAutenticacaoRecusada; }

    void Reportar(nMotor::TnEventos* eventos) { FEventos = eventos; }
    nMotor::TnEventos* Eventos() const { return FEventos; }
    const TnRegistroPedidos* Registro() const { return FRegistro; }

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    // The engine hands an address of a scheme it does not load itself (mailto:, tel:, a
    // program's own scheme), from the user's click only, here and then to the desktop's
    // handler of that scheme. Only mail addresses go out, by the default-browser path; the
    // rest is refused. What the engine loads itself navigates as ever.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        using N = nPoliticaPagina::TnNavegacao;
        switch (nPoliticaPagina::DecidirNavegacao(Texto(url), Tipo(type), isMainFrame)) {
        case N::Carregar:
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        case N::AbrirNoNavegador:
            AbrirNoNavegador(Texto(url));
            return false;
        case N::TentarNovamente:
            // Only the button of the page the client put there asks for a new try.
            if (EhErro(this->url()) && FTentar) {
                QTimer::singleShot(0, this, FTentar);
            }
            return false;
        case N::Recusar:
            break;
        }
        return false;
    }

    void javaScriptAlert(const QUrl&, const QString& msg) override {
        Perguntar(FVisao, QMessageBox::Information, msg, QStringLiteral("OK"), QString());
    }

    bool javaScriptConfirm(const QUrl&, const QString& msg) override {
        if (msg == TextoSairDaPaginaDoEngine()) {
            return Perguntar(FVisao, QMessageBox::Warning, KTextoSairDaPagina,
                             QStringLiteral("Sair"), QStringLiteral("Ficar"));
        }
        return Perguntar(FVisao, QMessageBox::Question, msg, QStringLiteral("OK"),
                         QStringLiteral("Cancelar"));
    }

    bool javaScriptPrompt(const QUrl&, const QString& msg, const QString& defaultValue,
                          QString* result) override {
        QInputDialog caixa(JanelaDe(FVisao));
        caixa.setWindowTitle(TituloDe(FVisao));
        caixa.setInputMode(QInputDialog::TextInput);
        // The page's text is data: the dialog's label would take it as rich text, and as the
        // field's label it takes an "&" for a keyboard shortcut and hides it.
        caixa.setLabelText(TnOrvaneUtils::TextoDeCaixa(msg).replace(u'&', QStringLiteral("&&")));
        for (QLabel* rotulo : caixa.findChildren<QLabel*>()) {
            rotulo->setTextFormat(Qt::PlainText);
        }
        caixa.setTextValue(defaultValue);
        caixa.setOkButtonText(QStringLiteral("OK"));
        caixa.setCancelButtonText(QStringLiteral("Cancelar"));
        if (caixa.exec() != QDialog::Accepted) {
            return false;
        }
        *result = caixa.textValue();
        return true;
    }

private:
    static nPoliticaPagina::TnTipoNavegacao Tipo(NavigationType type) {
        using T = nPoliticaPagina::TnTipoNavegacao;
        switch (type) {
        case NavigationTypeLinkClicked:
            return T::Link;
        case NavigationTypeTyped:
            return T::Digitada;
        case NavigationTypeFormSubmitted:
            return T::Formulario;
        case NavigationTypeBackForward:
            return T::Historico;
        case NavigationTypeReload:
            return T::Recarga;
        case NavigationTypeRedirect:
            return T::Redirecionamento;
        case NavigationTypeOther:
            break;
        }
        return T::Outra;
    }

    // What the page policy says of a permission a page asks for (refused, without asking the
    // user); nothing of it is remembered, so the next request is judged the same way.
    void RecusarPermissoes() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        profile()->setPersistentPermissionsPolicy(
            QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
        connect(this, &QWebEnginePage::permissionRequested, this,
                [](QWebEnginePermission permissao) {
                    if (nPoliticaPagina::ConcederPermissao(Texto(permissao.origin()))) {
                        permissao.grant();
                    } else {
                        permissao.deny();
                    }
                });
#else
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origem, QWebEnginePage::Feature recurso) {
                    setFeaturePermission(origem, recurso,
                                         nPoliticaPagina::ConcederPermissao(Texto(origem))
                                             ? QWebEnginePage::PermissionGrantedByUser
                                             : QWebEnginePage::PermissionDeniedByUser);
                });
#endif
    }

    // Whether the window lets the user be asked; nobody is asked while no window hears.
    bool PodePerguntar(const nPoliticaPagina::TnPedidoCredenciais& pedido) const {
        return FEventos != nullptr && FEventos->PodePerguntarCredenciais(pedido);
    }

    // What has happened with one proxy's or site's request for credentials since they last
    // got through.
    struct TnEstadoAutenticacao {
        bool conhecidasTentadas = false;
        bool deuCredenciais = false;
        int perguntas = 0;
        // What was given last, and the requests it was given to.
        QString usuario;
        QString senha;
        QSet<QUrl> pedidos;

        void Dar(const QUrl& pedido, const QString& u, const QString& s, QAuthenticator* a) {
            deuCredenciais = true;
            usuario = u;
            senha = s;
            pedidos.insert(pedido);
            a->setUser(u);
            a->setPassword(s);
        }
    };

    static QString Chave(const nMotor::TnAlvoAutenticacao& alvo) {
        return QString::fromStdString((alvo.proxy ? std::string("proxy ") : alvo.esquema + "://") +
                                      alvo.host + ":" + std::to_string(alvo.porta));
    }

    // The engine asks again for a request only when what it was given has been refused; a
    // request that asked while another one's question was open (the engine holds it until
    // that is answered) gets the answer given. Credentials known without asking go first,
    // once; then the user is asked, at most KPerguntasCredenciais times; then the request
    // goes without and its load fails.
    void Autenticar(const QUrl& pedido, QAuthenticator* autenticador,
                    const nMotor::TnAlvoAutenticacao& alvo) {
        const QString chave = Chave(alvo);
        if (FCaixa) {
            // Another request of the page while the box is open: it gets the box's answer
            // when it asks for the same, nothing otherwise (one question at a time).
            ResponderComACaixaAberta(chave, autenticador);
            return;
        }
        TnEstadoAutenticacao& estado = FAutenticacoes[chave];
        if (estado.deuCredenciais && !estado.pedidos.contains(pedido)) {
            estado.Dar(pedido, estado.usuario, estado.senha, autenticador);
            return;
        }
        const bool recusada = estado.deuCredenciais;
        if (!estado.conhecidasTentadas) {
            estado.conhecidasTentadas = true;
            std::string usuario;
            std::string senha;
            if (gCredenciais.conhecidas &&
                gCredenciais.conhecidas(Texto(pedido), alvo, usuario, senha)) {
                estado.Dar(pedido, QString::fromStdString(usuario), QString::fromStdString(senha),
                           autenticador);
                return;
            }
        }
        if (estado.perguntas >= KPerguntasCredenciais) {
            Recusar(autenticador, alvo, recusada);
            return;
        }
        ++estado.perguntas;
        TnCaixaCredenciais caixa(FVisao, alvo, autenticador->realm(), recusada, estado.usuario);
        FCaixa = &caixa;
        FChaveCaixa = chave;
        const bool aceita = caixa.exec() == QDialog::Accepted;
        FCaixa = nullptr;
        // The map may have changed meanwhile.
        TnEstadoAutenticacao& depois = FAutenticacoes[chave];
        if (!aceita) {
            Recusar(autenticador, alvo, recusada);
            return;
        }
        depois.Dar(pedido, caixa.Usuario(), caixa.Senha(), autenticador);
        if (gCredenciais.guardar) {
            gCredenciais.guardar(alvo, caixa.Usuario().toStdString(), caixa.Senha().toStdString());
        }
    }

    void ResponderComACaixaAberta(const QString& chave, QAuthenticator* autenticador) {
        QPointer<QDialog> caixa = FCaixa;
        const bool mesma = chave == FChaveCaixa;
        bool aceita = false;
        QString usuario;
        QString senha;
        QEventLoop espera;
        QObject::connect(caixa, &QDialog::finished, &espera, [&](int resultado) {
            aceita = resultado == QDialog::Accepted;
            if (auto* c = static_cast<TnCaixaCredenciais*>(caixa.data())) {
                usuario = c->Usuario();
                senha = c->Senha();
            }
            espera.quit();
        });
        QObject::connect(caixa, &QObject::destroyed, &espera, &QEventLoop::quit);
        espera.exec();
        if (mesma && aceita) {
            autenticador->setUser(usuario);
            autenticador->setPassword(senha);
        } else {
            *autenticador = QAuthenticator();
        }
    }

    void Recusar(QAuthenticator* autenticador, const nMotor::TnAlvoAutenticacao& alvo,
                 bool recusada) {
        *autenticador = QAuthenticator();
        FAutenticacaoRecusada = true;
        // What the user gave last was refused: the upload does not try it either.
        if (recusada && gCredenciais.guardar) {
            gCredenciais.guardar(alvo, std::string(), std::string());
        }
    }

    QPointer<QWebEngineView> FVisao;
    // The client's error page last shown, and what its button does.
    QUrl FUrlErro;
    std::function<void()> FTentar;

    nMotor::TnEventos* FEventos = nullptr;
    TnRegistroPedidos* FRegistro; // a child of the page

    QHash<QString, TnEstadoAutenticacao> FAutenticacoes;
    bool FAutenticacaoRecusada = false;
    QDialog* FCaixa = nullptr;
    QString FChaveCaixa;
};

// The view: a context menu of editing items only.
class TnVisaoOrvane : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override {
        const QWebEngineContextMenuRequest* pedido = lastContextMenuRequest();
        QWebEnginePage* pagina = page();
        if (!pedido || !pagina) {
            return;
        }
        const auto flags = pedido->editFlags();
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        auto item = [&](const QString& texto, QWebEnginePage::WebAction acao, bool ativo) {
            QAction* a = menu->addAction(texto);
            a->setEnabled(ativo);
            connect(a, &QAction::triggered, pagina,
                    [pagina, acao] { pagina->triggerAction(acao); });
        };
        // Cutting and pasting belong to the fields the user types in.
        if (pedido->isContentEditable()) {
            item(QStringLiteral("Recortar"), QWebEnginePage::Cut,
                 flags.testFlag(QWebEngineContextMenuRequest::CanCut));
        }
        item(QStringLiteral("Copiar"), QWebEnginePage::Copy,
             flags.testFlag(QWebEngineContextMenuRequest::CanCopy));
        if (pedido->isContentEditable()) {
            item(QStringLiteral("Colar"), QWebEnginePage::Paste,
                 flags.testFlag(QWebEngineContextMenuRequest::CanPaste));
        }
        item(QStringLiteral("Selecionar tudo"), QWebEnginePage::SelectAll,
             flags.testFlag(QWebEngineContextMenuRequest::CanSelectAll));
        if (pedido->linkUrl().isValid()) {
            menu->addSeparator();
            item(QStringLiteral("Copiar endereço do link"), QWebEnginePage::CopyLinkToClipboard,
                 true);
        }
        menu->popup(e->globalPos());
    }
};

// --- downloads ---

const TnRegistroPedidos* Registro(QWebEnginePage* page) {
    const auto* pagina = dynamic_cast<const TnPaginaOrvane*>(page);
    return pagina ? pagina->Registro() : nullptr;
}

// A download of the engine as the program sees it (nMotor::TnDownload).
class TnDownloadWebEngine : public nMotor::TnDownload {
public:
    explicit TnDownloadWebEngine(QWebEngineDownloadRequest* download) : FDownload(download) {
        if (const TnRegistroPedidos* registro = Registro(download->page())) {
            FPedido = registro->Procurar(download->url());
            FOrdem = registro->Ordem(download->url());
        }
        if (FPedido && download->page()) {
            // The page is what the main frame shows now.
            FPedido->UrlPagina = Texto(download->page()->url());
        }
    }
    ~TnDownloadWebEngine() override {
        for (const QMetaObject::Connection& c : FLigacoes) {
            QObject::disconnect(c);
        }
    }

    const std::optional<nPoliticaPagina::TnPedido>& Pedido() const override { return FPedido; }
    // Qt WebEngine tells it of no download (up to 6.8 at least): neither the request nor the
    // navigation that became one says whether a user's act started it.
    std::optional<bool> PeloUsuario() const override { return std::nullopt; }
    unsigned long long Ordem() const override { return FOrdem; }
    unsigned long long OrdemAtual() const override { return gPedidosVistos; }
    QString NomeDoServidor() const override {
        if (!FDownload) {
            return QString();
        }
        const QString nome = FDownload->downloadFileName();
        return nome.isEmpty() ? FDownload->suggestedFileName() : nome;
    }
    void Aceitar(const QString& pasta, const QString& nome) override {
        if (FDownload) {
            FDownload->setDownloadDirectory(pasta);
            FDownload->setDownloadFileName(nome);
            FDownload->accept();
        }
    }
    void Cancelar() override {
        if (FDownload) {
            FDownload->cancel();
        }
    }
    TnEstado Estado() const override {
        if (!FDownload) {
            return TnEstado::Cancelado;
        }
        switch (FDownload->state()) {
        case QWebEngineDownloadRequest::DownloadRequested:
            return TnEstado::Pedido;
        case QWebEngineDownloadRequest::DownloadInProgress:
            return TnEstado::Baixando;
        case QWebEngineDownloadRequest::DownloadCompleted:
            return TnEstado::Concluido;
        case QWebEngineDownloadRequest::DownloadCancelled:
            return TnEstado::Cancelado;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            break;
        }
        return TnEstado::Interrompido;
    }
    qint64 Recebidos() const override { return FDownload ? FDownload->receivedBytes() : 0; }
    qint64 Total() const override { return FDownload ? FDownload->totalBytes() : 0; }
    QString Pasta() const override {
        return FDownload ? FDownload->downloadDirectory() : QString();
    }
    TnFalha Falha() const override {
        return FDownload ? Falha(FDownload->interruptReason()) : TnFalha::Nenhuma;
    }
    void AoMudar(std::function<void()> aviso) override {
        if (!FDownload) {
            return;
        }
        auto avisar = [aviso] { aviso(); };
        QWebEngineDownloadRequest* d = FDownload.data();
        FLigacoes.push_back(
            QObject::connect(d, &QWebEngineDownloadRequest::receivedBytesChanged, d, avisar));
        FLigacoes.push_back(
            QObject::connect(d, &QWebEngineDownloadRequest::totalBytesChanged, d, avisar));
        FLigacoes.push_back(
            QObject::connect(d, &QWebEngineDownloadRequest::stateChanged, d, avisar));
    }

private:
    static TnFalha Falha(QWebEngineDownloadRequest::DownloadInterruptReason motivo) {
        using R = QWebEngineDownloadRequest;
        switch (motivo) {
        case R::FileAccessDenied:
            return TnFalha::SemPermissao;
        case R::FileNoSpace:
            return TnFalha::SemEspaco;
        case R::FileNameTooLong:
            return TnFalha::NomeLongo;
        case R::FileTooLarge:
            return TnFalha::GrandeDemais;
        case R::FileVirusInfected:
        case R::FileBlocked:
        case R::FileSecurityCheckFailed:
            return TnFalha::Bloqueado;
        case R::FileFailed:
        case R::FileTransientError:
        case R::FileTooShort:
        case R::FileHashMismatch:
            return TnFalha::Gravacao;
        case R::NetworkFailed:
        case R::NetworkDisconnected:
            return TnFalha::Conexao;
        case R::NetworkTimeout:
            return TnFalha::Demora;
        case R::NetworkServerDown:
        case R::ServerUnreachable:
            return TnFalha::ServidorInacessivel;
        case R::NetworkInvalidRequest:
        case R::ServerFailed:
        case R::ServerBadContent:
            return TnFalha::ServidorNaoEntregou;
        case R::ServerUnauthorized:
        case R::ServerForbidden:
            return TnFalha::AcessoRecusado;
        case R::ServerCertProblem:
            return TnFalha::Certificado;
        case R::UserCanceled:
            return TnFalha::Cancelado;
        case R::NoReason:
            return TnFalha::Nenhuma;
        }
        return TnFalha::Desconhecida;
    }

    QPointer<QWebEngineDownloadRequest> FDownload;
    std::optional<nPoliticaPagina::TnPedido> FPedido;
    unsigned long long FOrdem = 0;
    std::vector<QMetaObject::Connection> FLigacoes;
};

// Hands a download to the window of its page; one nobody accepted by the time that returns
// is cancelled (the engine would drop it anyway). Saving a page is never offered; a download
// no window hears has nobody to ask.
void EntregarDownload(QWebEngineDownloadRequest* download) {
    auto* pagina = dynamic_cast<TnPaginaOrvane*>(download->page());
    if (download->isSavePageDownload() || !pagina || !pagina->Eventos()) {
        download->cancel();
        return;
    }
    QPointer<QWebEngineDownloadRequest> vivo(download);
    pagina->Eventos()->Download(std::make_shared<TnDownloadWebEngine>(download));
    if (vivo && vivo->state() == QWebEngineDownloadRequest::DownloadRequested) {
        vivo->cancel();
    }
}

} // namespace

void MostrarPaginaDeErro(QWebEnginePage* page, const QString& texto) {
    if (auto* pagina = dynamic_cast<TnPaginaOrvane*>(page)) {
        pagina->MostrarErro(texto);
    }
}

bool EhPaginaDeErro(const QWebEnginePage* page, const QUrl& url) {
    const auto* pagina = dynamic_cast<const TnPaginaOrvane*>(page);
    return pagina != nullptr && pagina->EhErro(url);
}

void AoTentarNovamente(QWebEnginePage* page, std::function<void()> acao) {
    if (auto* pagina = dynamic_cast<TnPaginaOrvane*>(page)) {
        pagina->DefinirTentar(std::move(acao));
    }
}

unsigned long long NavegacoesDaPagina(const QWebEnginePage* page) {
    const auto* pagina = dynamic_cast<const TnPaginaOrvane*>(page);
    return pagina != nullptr ? pagina->Registro()->PrincipaisDaPagina() : 0;
}

bool AutenticacaoRecusada(const QWebEnginePage* page) {
    const auto* pagina = dynamic_cast<const TnPaginaOrvane*>(page);
    return pagina != nullptr && pagina->AutenticacaoRecusada();
}

QWebEngineView* CriarVisao(QWebEngineProfile* profile, QWidget* parent, QWebEnginePage** page) {
    auto* visao = new TnVisaoOrvane(parent);
    auto* pagina = new TnPaginaOrvane(profile, visao);
    if (page) {
        *page = pagina;
    }
    return visao;
}

void PrepararPerfil(QWebEngineProfile* profile) {
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &EntregarDownload);
}

void Reportar(QWebEnginePage* page, nMotor::TnEventos* eventos) {
    if (auto* pagina = dynamic_cast<TnPaginaOrvane*>(page)) {
        pagina->Reportar(eventos);
    }
}

} // namespace nChromiumPagina
