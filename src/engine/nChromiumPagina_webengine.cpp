#include "engine/nChromiumPagina_U.h"

#include "support/qt/nTextoCaixa_U.h"

#include <QApplication>
#include <QAuthenticator>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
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
#include <QWebEngineView>

#include <exception>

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

// What a proxy or a site sent is shown as one run of plain text: its line breaks and other
// control characters could otherwise make it look like the box's own lines.
QString TextoDeFora(const QString& texto) {
    QString r = texto;
    for (QChar& c : r) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph) {
            c = u' ';
        }
    }
    return r.trimmed();
}

// The question for a name and password: who asks (the proxy or the site, its host, port and
// realm), the fields Usuário and Senha (hidden), OK and Cancelar.
class TnCaixaCredenciais : public QDialog {
public:
    TnCaixaCredenciais(QWidget* visao, const nMotor::TnAlvoAutenticacao& alvo, const QString& realm,
                       bool recusada, const QString& usuario)
        : QDialog(JanelaDe(visao)) {
        setWindowTitle(TituloDe(visao));
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        const QString quem = alvo.proxy ? QStringLiteral("O proxy") : QStringLiteral("O site");
        QString texto =
            alvo.porta > 0
                ? QStringLiteral("%1 %2, porta %3, pede usuário e senha.")
                      .arg(quem, TextoDeFora(alvo.host))
                      .arg(alvo.porta)
                : QStringLiteral("%1 %2 pede usuário e senha.").arg(quem, TextoDeFora(alvo.host));
        if (!TextoDeFora(realm).isEmpty()) {
            texto += u'\n' + quem + QStringLiteral(" diz: ") + TextoDeFora(realm);
        }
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

// The page of every browser: its own dialogs, new windows and permission requests.
class TnPaginaOrvane : public QWebEnginePage {
public:
    TnPaginaOrvane(QWebEngineProfile* profile, QWebEngineView* visao)
        : QWebEnginePage(profile, visao), FVisao(visao) {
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
                    const QUrl url = pedido.requestedUrl();
                    if (pedido.isUserInitiated() && AbrirForaPermitido(url)) {
                        AbrirNoNavegador(url.toString(QUrl::FullyEncoded).toStdString());
                    }
                });
        RecusarPermissoes();
        connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
                [this](const QUrl& pedido, QAuthenticator* autenticador, const QString& host) {
                    nMotor::TnAlvoAutenticacao alvo;
                    if (gCredenciais.alvoDoProxy) {
                        alvo = gCredenciais.alvoDoProxy(pedido, host);
                    } else {
                        alvo.proxy = true;
                        alvo.host = host;
                    }
                    Autenticar(pedido, autenticador, alvo);
                });
        connect(this, &QWebEnginePage::authenticationRequired, this,
                [this](const QUrl& pedido, QAuthenticator* autenticador) {
                    nMotor::TnAlvoAutenticacao alvo;
                    alvo.esquema = pedido.scheme().toLower();
                    alvo.host = pedido.host().toLower();
                    alvo.porta = pedido.port(alvo.esquema == QLatin1String("https") ? 443 : 80);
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

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    // The engine hands an address of a scheme it does not load itself (mailto:, tel:, a
    // program's own scheme), from the user's click only, here and then to the desktop's
    // handler of that scheme. Only mail addresses go out, by the default-browser path; the
    // rest is refused. What the engine loads itself navigates as ever.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (url.scheme() == KEsquemaTentar && url.path() == KCaminhoTentar) {
            // Only the button of the page the client put there asks for a new try.
            if (isMainFrame && EhErro(this->url()) && FTentar) {
                QTimer::singleShot(0, this, FTentar);
            }
            return false;
        }
        const QString esquema = url.scheme().toLower();
        if (esquema == QLatin1String("mailto")) {
            if (AbrirForaPermitido(url)) {
                AbrirNoNavegador(url.toString(QUrl::FullyEncoded).toStdString());
            }
            return false;
        }
        // The main frame shows web pages: whatever a page, a link or a redirect leads it to is
        // an http or https address. Only the client's own loads (typed: the waiting page, the
        // page for a failed load) may put a blank or a data page there. (A page's own move to
        // about:blank never comes here; that document takes the page's origin.)
        if (isMainFrame && esquema != QLatin1String("http") && esquema != QLatin1String("https") &&
            esquema != QLatin1String("chrome-error") &&
            !(type == NavigationTypeTyped &&
              (esquema == QLatin1String("data") || url == QUrl(QStringLiteral("about:blank"))))) {
            return false;
        }
        static const QStringList carregados{
            QStringLiteral("http"),       QStringLiteral("https"), QStringLiteral("data"),
            QStringLiteral("blob"),       QStringLiteral("about"), QStringLiteral("file"),
            QStringLiteral("filesystem"), QStringLiteral("qrc"),   QStringLiteral("chrome-error")};
        if (!carregados.contains(esquema)) {
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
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
    // Every permission a page asks for is refused without asking the user, and nothing is
    // remembered of it: the next request is refused the same way.
    void RecusarPermissoes() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        profile()->setPersistentPermissionsPolicy(
            QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
        connect(this, &QWebEnginePage::permissionRequested, this,
                [](QWebEnginePermission permissao) { permissao.deny(); });
#else
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origem, QWebEnginePage::Feature recurso) {
                    setFeaturePermission(origem, recurso, QWebEnginePage::PermissionDeniedByUser);
                });
#endif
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
        return (alvo.proxy ? QStringLiteral("proxy ") : alvo.esquema + QStringLiteral("://")) +
               alvo.host + u':' + QString::number(alvo.porta);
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
            QString usuario;
            QString senha;
            if (gCredenciais.conhecidas && gCredenciais.conhecidas(pedido, alvo, usuario, senha)) {
                estado.Dar(pedido, usuario, senha, autenticador);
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
            gCredenciais.guardar(alvo, caixa.Usuario(), caixa.Senha());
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
            gCredenciais.guardar(alvo, QString(), QString());
        }
    }

    QPointer<QWebEngineView> FVisao;
    // The client's error page last shown, and what its button does.
    QUrl FUrlErro;
    std::function<void()> FTentar;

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

QString Tamanho(qint64 bytes) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString MotivoFalha(QWebEngineDownloadRequest::DownloadInterruptReason motivo) {
    using R = QWebEngineDownloadRequest;
    switch (motivo) {
    case R::FileAccessDenied:
        return QStringLiteral("Sem permissão para gravar o arquivo.");
    case R::FileNoSpace:
        return QStringLiteral("Não há espaço suficiente no disco.");
    case R::FileNameTooLong:
        return QStringLiteral("O nome ou o caminho do arquivo é longo demais.");
    case R::FileTooLarge:
        return QStringLiteral("O arquivo é grande demais para esta pasta.");
    case R::FileVirusInfected:
    case R::FileBlocked:
    case R::FileSecurityCheckFailed:
        return QStringLiteral("O arquivo foi bloqueado pelo sistema.");
    case R::FileFailed:
    case R::FileTransientError:
    case R::FileTooShort:
    case R::FileHashMismatch:
        return QStringLiteral("Não foi possível gravar o arquivo.");
    case R::NetworkFailed:
    case R::NetworkDisconnected:
        return QStringLiteral("A conexão foi interrompida.");
    case R::NetworkTimeout:
        return QStringLiteral("O servidor demorou demais para responder.");
    case R::NetworkServerDown:
    case R::ServerUnreachable:
        return QStringLiteral("O servidor não está acessível.");
    case R::NetworkInvalidRequest:
    case R::ServerFailed:
    case R::ServerBadContent:
        return QStringLiteral("O servidor não entregou o arquivo.");
    case R::ServerUnauthorized:
    case R::ServerForbidden:
        return QStringLiteral("O servidor recusou o acesso ao arquivo.");
    case R::ServerCertProblem:
        return QStringLiteral("O certificado do servidor não é válido.");
    case R::UserCanceled:
        return QStringLiteral("O download foi cancelado.");
    case R::NoReason:
        break;
    }
    return QStringLiteral("Erro desconhecido.");
}

// One download's window: its name, a progress bar and the amount received, then a clear end
// or error. Closing it while the download runs cancels the download.
class TnJanelaDownload : public QDialog {
public:
    TnJanelaDownload(QWidget* dono, QWebEngineDownloadRequest* download)
        : QDialog(dono), FDownload(download) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Download de arquivo"));
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        setModal(false);
        FNome = download->downloadFileName();

        FTexto = new QLabel(this);
        FTexto->setTextFormat(Qt::PlainText);
        FBarra = new QProgressBar(this);
        FBarra->setTextVisible(true);
        FDetalhe = new QLabel(this);
        FDetalhe->setTextFormat(Qt::PlainText);
        FBotao = new QPushButton(QStringLiteral("Cancelar"), this);
        connect(FBotao, &QPushButton::clicked, this, [this] {
            if (FDownload && !FTerminado) {
                FDownload->cancel();
            } else {
                close();
            }
        });

        auto* linha = new QHBoxLayout;
        linha->addStretch(1);
        linha->addWidget(FBotao);
        auto* tudo = new QVBoxLayout(this);
        tudo->addWidget(FTexto);
        tudo->addWidget(FBarra);
        tudo->addWidget(FDetalhe);
        tudo->addLayout(linha);
        setMinimumWidth(360);

        connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
                [this] { Atualizar(); });
        connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this,
                [this] { Atualizar(); });
        connect(download, &QWebEngineDownloadRequest::stateChanged, this, [this] { Atualizar(); });
        Atualizar();
    }

    ~TnJanelaDownload() override {
        // An interrupted download could be resumed; nobody is left to do it, so its partial
        // file goes.
        if (FDownload && FDownload->state() != QWebEngineDownloadRequest::DownloadCompleted &&
            FDownload->state() != QWebEngineDownloadRequest::DownloadCancelled) {
            FDownload->cancel();
        }
    }

private:
    void Atualizar() {
        if (!FDownload) {
            return;
        }
        const qint64 recebidos = FDownload->receivedBytes();
        const qint64 total = FDownload->totalBytes();
        switch (FDownload->state()) {
        case QWebEngineDownloadRequest::DownloadRequested:
        case QWebEngineDownloadRequest::DownloadInProgress:
            FTexto->setText(QStringLiteral("Baixando \u201c%1\u201d\u2026").arg(FNome));
            if (total > 0) {
                FBarra->setRange(0, 100);
                FBarra->setValue(static_cast<int>(recebidos * 100 / total));
                FDetalhe->setText(
                    QStringLiteral("%1 de %2").arg(Tamanho(recebidos), Tamanho(total)));
            } else {
                // Size not told by the server: a busy bar and what has come so far.
                FBarra->setRange(0, 0);
                FDetalhe->setText(QStringLiteral("%1 recebidos").arg(Tamanho(recebidos)));
            }
            break;
        case QWebEngineDownloadRequest::DownloadCompleted:
            FBarra->setRange(0, 100);
            FBarra->setValue(100);
            FTexto->setText(QStringLiteral("Download concluído: \u201c%1\u201d").arg(FNome));
            FDetalhe->setText(QStringLiteral("Salvo em %1")
                                  .arg(QDir::toNativeSeparators(FDownload->downloadDirectory())));
            Terminar();
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            FBarra->setRange(0, 100);
            FBarra->setValue(0);
            FTexto->setText(QStringLiteral("Download cancelado: \u201c%1\u201d").arg(FNome));
            FDetalhe->setText(QStringLiteral("Nenhum arquivo foi gravado."));
            Terminar();
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            FBarra->setRange(0, 100);
            FBarra->setValue(0);
            FTexto->setText(QStringLiteral("Não foi possível baixar \u201c%1\u201d.").arg(FNome));
            FDetalhe->setText(MotivoFalha(FDownload->interruptReason()));
            Terminar();
            break;
        }
        // A screen reader hears the bar by what the window says: the download and its state.
        FBarra->setAccessibleName(FTexto->text());
        setAccessibleDescription(FTexto->text() + u' ' + FDetalhe->text());
    }

    void Terminar() {
        FTerminado = true;
        FBotao->setText(QStringLiteral("Fechar"));
        FBotao->setDefault(true);
        FBotao->setFocus();
    }

    QPointer<QWebEngineDownloadRequest> FDownload;
    QString FNome;
    bool FTerminado = false;
    QLabel* FTexto = nullptr;
    QProgressBar* FBarra = nullptr;
    QLabel* FDetalhe = nullptr;
    QPushButton* FBotao = nullptr;
};

QString PastaDownloads() {
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return pasta.isEmpty() ? QDir::homePath() : pasta;
}

void OferecerDownload(QWebEngineDownloadRequest* download) {
    QWebEngineView* visao = QWebEngineView::forPage(download->page());
    QWidget* janela = JanelaDe(visao);
    // Saving a page is never offered; a download no window asked for has nobody to ask.
    if (download->isSavePageDownload() || !janela) {
        download->cancel();
        return;
    }
    QString nome = download->downloadFileName();
    if (nome.isEmpty()) {
        nome = download->suggestedFileName();
    }
    nome = NomePropostoDownload(nome);
    QPointer<QWebEngineDownloadRequest> vivo(download);
    // The engine drops a download not accepted by the time this returns: the dialog is
    // modal here.
    const QString destino = QFileDialog::getSaveFileName(janela, QStringLiteral("Salvar arquivo"),
                                                         QDir(PastaDownloads()).filePath(nome));
    if (!vivo) {
        return;
    }
    if (destino.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo info(destino);
    download->setDownloadDirectory(info.absolutePath());
    download->setDownloadFileName(info.fileName());
    download->accept();
    auto* progresso = new TnJanelaDownload(janela, download);
    progresso->show();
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

QString NomePropostoDownload(const QString& nome) {
    QString r = nome;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        const bool bidi = u == 0x061C || u == 0x200E || u == 0x200F ||
                          (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        if (c.category() == QChar::Other_Control || bidi) {
            c = u'_';
        }
    }
    qsizetype pontos = 0;
    while (pontos < r.size() && r.at(pontos) == u'.') {
        ++pontos;
    }
    r.remove(0, pontos);
    return r.isEmpty() ? QStringLiteral("arquivo") : r;
}

bool AbrirForaPermitido(const QUrl& url) {
    if (!url.isValid()) {
        return false;
    }
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("http") || esquema == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    return esquema == QLatin1String("mailto") && !url.path().isEmpty();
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

void TratarDownloads(QWebEngineProfile* profile) {
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &OferecerDownload);
}

} // namespace nChromiumPagina
