#include "chat/qt/nFrmChatOrvaneClient_U.h"

#include "chat/qt/nProgressoUploads_U.h"
#include "engine/nChromium_U.h"
#include "launch/nOrvaneUrls_U.h"
#include "launch/nParserParameters_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/qt/nDialogs_U.h"
#include "support/qt/nPanel_U.h"
#include "support/qt/nScrollBox_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <utility>

namespace {

const QString KTextoConfirmarSair =
    QStringLiteral("O atendimento será encerrado. Deseja sair sem efetuar a avaliação? ");
const QString KTextoErroConexao = QStringLiteral(
    "Não foi possível conectar ao Talmiro Orvane. Deseja abrir o chamado pelo seu navegador ? ");
const QString KBuildRemoteButton = QStringLiteral(
    R"(buildRemoteButton( [{ id: "real", name: "VNC" }, { id: "anydesk", name: "Any Desk" }]))");
const QString KHintImg1 = QStringLiteral("Abrir o atendimento no navegador padrão");
// What a screen reader says of the loading picture.
const QString KDescricaoCarregando = QStringLiteral("Entrando no atendimento\u2026 Aguarde.");
// The client's page in place of a chat page that failed to load in chat mode.
const QString KTextoFalhaCarga = QStringLiteral("Não foi possível carregar o atendimento.");
// The states in which the window manager, not the window, sets the size.
constexpr Qt::WindowStates KEsticada = Qt::WindowMaximized | Qt::WindowFullScreen;

// The standard question boxes (warning or confirmation kind, Yes and No, Yes the default). The
// text may be the page's: plain text, cut to a readable length.
bool PerguntarSimNao(QWidget* AOwner, QMessageBox::Icon AIcone, const QString& ATitulo,
                     const QString& ATexto) {
    QMessageBox box(AIcone, ATitulo, TnOrvaneUtils::TextoDeCaixa(ATexto),
                    QMessageBox::Yes | QMessageBox::No, AOwner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString Campo(const std::vector<std::string>& ACampos, std::size_t AIndice) {
    return AIndice < ACampos.size() ? QString::fromStdString(ACampos[AIndice]) : QString();
}

} // namespace

TnFrmChatOrvaneClient::TnFrmChatOrvaneClient(QWidget* parent)
    : QWidget(parent, Qt::Window),
      // Both log refusals only, which a page can provoke without end: one line per kind and
      // second at most.
      FComandos(*this, [](const std::string& ALinha) { nSuporte::LogarRecusa(ALinha); }),
      FRegraRemetente(
          [this](const std::string& ATexto) {
              FComandos.Receber(ATexto);
              FControle->Postar(nEstadoJanela::TnEvento::Prosseguir);
          },
          [](const std::string& ALinha) { nSuporte::LogarRecusa(ALinha); }) {
    setWindowTitle(QStringLiteral("Orvane - Atendimento"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(380, 450);
    resize(384, 450);
    nJanelaEngine::AplicarFonte(this);
    setWindowIcon(QIcon(QStringLiteral(":/orvane/chat.png")));

    pgc1 = new QStackedWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));

    ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    nScrollBox1 = new TnScrollBox(ts1);
    nScrollBox1->setObjectName(QStringLiteral("nScrollBox1"));
    nScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nScrollBox1->setWidgetResizable(true);
    auto* layoutTs1 = new QVBoxLayout(ts1);
    layoutTs1->setContentsMargins(0, 0, 0, 0);
    layoutTs1->addWidget(nScrollBox1);

    auto* conteudo = new QWidget;
    auto* layoutConteudo = new QVBoxLayout(conteudo);
    layoutConteudo->setContentsMargins(0, 0, 0, 0);
    nPanelBar = new TnPanel(conteudo);
    nPanelBar->setObjectName(QStringLiteral("nPanelBar"));
    nPanelBar->setFixedHeight(15);
    nPanelBar->setFrameShape(QFrame::NoFrame);
    nPanelBar->SetColor(Qt::white);
    img1 = new QLabel(nPanelBar);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setPixmap(QPixmap(QStringLiteral(":/orvane/abrir_navegador.png")));
    img1->setFixedSize(13, 13);
    img1->setCursor(Qt::PointingHandCursor);
    img1->setToolTip(KHintImg1);
    img1->setStatusTip(KHintImg1);
    img1->installEventFilter(this);
    auto* layoutBar = new QHBoxLayout(nPanelBar);
    layoutBar->setContentsMargins(0, 0, 0, 0);
    layoutBar->addStretch();
    layoutBar->addWidget(img1);
    nPanelBar->hide();
    layoutConteudo->addWidget(nPanelBar);
    layoutConteudo->addStretch();
    nScrollBox1->setWidget(conteudo);

    ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("ts2"));
    img2 = new QLabel(ts2);
    img2->setObjectName(QStringLiteral("img2"));
    img2->setPixmap(QPixmap(QStringLiteral(":/orvane/loading.png")));
    img2->setScaledContents(true);
    img2->setMinimumSize(1, 1);
    img2->setAccessibleName(KDescricaoCarregando);
    auto* layoutTs2 = new QVBoxLayout(ts2);
    layoutTs2->setContentsMargins(0, 0, 0, 0);
    layoutTs2->addWidget(img2);

    // Page 0 is ts1, page 1 ts2. The loading picture goes in first, so that it is the page
    // laid out for the first paint: laying out ts1 would load the font database, which the
    // picture does not need.
    pgc1->addWidget(ts2);
    pgc1->insertWidget(0, ts1);
    pgc1->setCurrentWidget(ts2);
    pgc1->setGeometry(rect());

    FProgressoUploads = new TnProgressoUploads(this);

    // The engine accepts a browser only once the message loop runs; the timer keeps asking.
    // It starts when the window is opened, so a launch refused before that contacts nobody.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TnFrmChatOrvaneClient::Timer1Timer);
    // The loading picture never stays for good: a load that does not end counts as failed.
    FControle = new nJanelaEngine::TnControleJanela(
        this, nEstadoJanela::KPoliticaChat,
        [this](const nEstadoJanela::TnAcao& a) { Executar(a); });
}

TnFrmChatOrvaneClient::~TnFrmChatOrvaneClient() {
    if (FChromiumWindow != nullptr)
        FChromiumWindow->CloseBrowser(true);
}

void TnFrmChatOrvaneClient::Iniciar() {
    FChromiumWindow = new TChromiumWindow(this);
    FChromiumWindow->setObjectName(QStringLiteral("FChromiumWindow"));
    FChromiumWindow->setGeometry(rect());
    FChromiumWindow->raise();
    connect(FChromiumWindow, &TChromiumWindow::OnProcessMessageReceived, this,
            &TnFrmChatOrvaneClient::Chromium1ProcessMessageReceived);
    FControle->Ligar(FChromiumWindow);
    // In chat mode a failed load shows no box: the page of the client's own, to try again.
    FChromiumWindow->DefinirPaginaDeErro(KTextoFalhaCarga);
    // The chat's own sounds (a new message) play while the user works elsewhere.
    FChromiumWindow->PermitirSomSemGesto();
    const QString url = MontarUrl(true);
    FChromiumWindow->SetDefaultUrl(url);

    // The service's own origins: the root's and the chat address's (the same unless the root
    // is empty or odd); the one the service's HTTP redirects lead to is added at the first
    // load end.
    FRegraRemetente.Iniciar({TnOrvaneUtils::AjustarUrlHttp(TnParserParameters::GetValue("Url", "")),
                             url.toStdString()});
    // The same origins alone may have a download offered or ask for a password.
    FChromiumWindow->DefinirOrigens([this] { return FRegraRemetente.Origens(); });

    SetarConfirmarSair(false);
    FChromiumWindow->hide();
    hide();
}

void TnFrmChatOrvaneClient::Abrir() {
    // The mode is set before showing so that the native window is not made twice.
    SetarModoCarregando();
    show();
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (!FControle->Estado().Encerrada() && !Timer1->isActive() && !FChromiumWindow->Initialized())
        Timer1->start();
}

// Whether load errors offer the browser is the state machine's: it arms them with the
// loading mode and disarms them with chat mode.
void TnFrmChatOrvaneClient::SetarModoCarregando() {
    pgc1->setCurrentWidget(ts2);
    TrocarBotaoMaximizar(false);
}

void TnFrmChatOrvaneClient::SetarModoChat() {
    pgc1->setCurrentWidget(ts1);
    TrocarBotaoMaximizar(true);
    nJanelaEngine::DarTecladoAPagina(this, FChromiumWindow);
}

bool TnFrmChatOrvaneClient::ConfirmarSair() const {
    return FControle->Estado().PerguntarAoFechar();
}

void TnFrmChatOrvaneClient::SetarConfirmarSair(bool AValor) {
    FControle->Tratar({nEstadoJanela::TnEvento::ConfirmarSair, AValor});
}

bool TnFrmChatOrvaneClient::ErrosOferecemNavegador() const {
    return FControle->Estado().Armado();
}

void TnFrmChatOrvaneClient::TrocarBotaoMaximizar(bool APresente) {
    if (windowFlags().testFlag(Qt::WindowMaximizeButtonHint) == APresente)
        return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowMaximizeButtonHint, APresente);
    if (QWindow* nativa = windowHandle()) {
        // setWindowFlags would re-create the native window (hidden, placed anew by the
        // window manager); the window system can take the new buttons in place.
        overrideWindowFlags(flags);
        nativa->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

QString TnFrmChatOrvaneClient::MontarUrl(bool AEhTalmiro) const {
    return QString::fromStdString(TnOrvaneUtils::MontarUrlChat(AEhTalmiro));
}

QString TnFrmChatOrvaneClient::GetUrlRoot() const {
    return QString::fromStdString(nLancamento::GetUrlRoot());
}

void TnFrmChatOrvaneClient::AbrirUrlNoBrowser(bool AFechar) {
    TnOrvaneUtils::AbrirUrlNoBrowser(MontarUrl(false).toStdString());
    if (AFechar)
        FControle->Tratar(nEstadoJanela::TnEvento::FecharSemPergunta);
}

void TnFrmChatOrvaneClient::RefreshChat() {
    FControle->Tratar(nEstadoJanela::TnEvento::Rearmar);
    if (FChromiumWindow != nullptr)
        FChromiumWindow->Repaint();
}

void TnFrmChatOrvaneClient::Fechar() {
    // Without a question; what the page sends after this never runs. The close comes once
    // the command that asked for it has returned, and after any open box, which would
    // otherwise outlive the window.
    FControle->Tratar(nEstadoJanela::TnEvento::FecharPelaPagina);
}

bool TnFrmChatOrvaneClient::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // Back from a box, or from another application: the keyboard goes to the page again.
        const bool tratado = QWidget::event(e);
        if (pgc1->currentWidget() == ts1)
            nJanelaEngine::DarTecladoAPagina(this, FChromiumWindow);
        return tratado;
    }
    return QWidget::event(e);
}

void TnFrmChatOrvaneClient::Executar(const nEstadoJanela::TnAcao& AAcao) {
    using nEstadoJanela::TnAcao;
    using nEstadoJanela::TnEvento;
    switch (AAcao.Tipo) {
    case TnAcao::ModoCarregando:
        SetarModoCarregando();
        return;
    case TnAcao::ModoChat:
        SetarModoChat();
        return;
    case TnAcao::MostrarPagina:
        if (FChromiumWindow == nullptr)
            return;
        FChromiumWindow->show();
        FChromiumWindow->raise();
        // Only where the service's own HTTP redirects led: a page that navigated itself
        // elsewhere before its load ended widens nothing.
        FRegraRemetente.CargaTerminou(FChromiumWindow->UrlCargaPropria().toEncoded().toStdString());
        return;
    case TnAcao::EsconderPagina:
        if (FChromiumWindow != nullptr)
            FChromiumWindow->hide();
        return;
    case TnAcao::Recarregar:
        // The chat address anew, as at the start: the token is built again.
        if (FChromiumWindow == nullptr)
            return;
        FChromiumWindow->SetDefaultUrl(MontarUrl(true));
        FChromiumWindow->Reload();
        return;
    case TnAcao::IniciarLimite:
    case TnAcao::PararLimite:
    case TnAcao::AgendarPasso: // the page's commands wait for the step
    case TnAcao::ObservarCaixa:
    case TnAcao::Retomar:
    case TnAcao::AdiarErroCarga:
        FControle->ExecutarNoToolkit(AAcao);
        return;
    case TnAcao::Capturar:
        Capturar();
        return;
    case TnAcao::DrenarComandos:
        FComandos.Drenar();
        if (!FComandos.Vazia())
            FControle->ObservarCaixa();
        return;
    case TnAcao::EncerrarComandos:
        FComandos.Encerrar();
        return;
    case TnAcao::MostrarOferta: {
        // A box that cannot be shown declines the offer.
        bool sim = false;
        std::string falha;
        try {
            sim = nJanelaEngine::PerguntarAbrirNoNavegador(KTextoErroConexao);
        } catch (const std::exception& erro) {
            falha = erro.what();
        }
        if (!falha.empty())
            MostrarErro(falha);
        FControle->Tratar({TnEvento::RespostaOferta, sim});
        return;
    }
    case TnAcao::AbrirNavegador: {
        bool aberto = false;
        try {
            TnOrvaneUtils::AbrirUrlNoBrowser(MontarUrl(false).toStdString());
            aberto = true;
        } catch (const std::exception& erro) {
            MostrarErro(erro.what());
        }
        FControle->Tratar({TnEvento::NavegadorAberto, aberto});
        return;
    }
    case TnAcao::PerguntarSair:
        FControle->Tratar({TnEvento::RespostaFechamento,
                           PerguntarSimNao(this, QMessageBox::Warning, QStringLiteral("Aviso"),
                                           KTextoConfirmarSair)});
        return;
    case TnAcao::Fechar:
        close();
        return;
    case TnAcao::Encerrar:
        // Final: what is queued or arrives later for this window never runs, and uploads
        // still under way are abandoned (their transfers stop, their completions are dropped).
        FComandos.Encerrar();
        FThreadUpload.reset();
        FThreadScreenshot.reset();
        FProgressoUploads->Encerrar(TnProgressoUploads::KArquivo);
        FProgressoUploads->Encerrar(TnProgressoUploads::KScreenshot);
        Timer1->stop();
        // Only removed, never made here, and never through a link: a link in the folder's
        // place or in its parents' goes or stops the removal, what it leads to stays.
        nSuporte::ApagarPastaDados("temp\\orvane_screenshots\\");
        if (FChromiumWindow != nullptr)
            FChromiumWindow->CloseBrowser(true);
        return;
    }
}

void TnFrmChatOrvaneClient::closeEvent(QCloseEvent* e) {
    bool podeFechar = true;
    FormCloseQuery(this, podeFechar);
    if (podeFechar)
        e->accept();
    else
        e->ignore();
}

void TnFrmChatOrvaneClient::FormCloseQuery(QObject*, bool& CanClose) {
    // During a call the machine asks first (PerguntarSair), from inside this call.
    FControle->Tratar(nEstadoJanela::TnEvento::PedidoFechamento);
    CanClose = FControle->Estado().Encerrada();
}

void TnFrmChatOrvaneClient::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    pgc1->setGeometry(rect());
    if (FChromiumWindow != nullptr)
        FChromiumWindow->setGeometry(rect());
}

void TnFrmChatOrvaneClient::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !(windowState() & KEsticada) ||
        pgc1->currentWidget() != ts2)
        return;
    // Loading mode offers no maximise button, but some window managers maximise on a
    // double-click on the title bar all the same, which would stretch the loading picture
    // over the screen: the window gets its size back. Posted, since the window system is
    // still delivering this change.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (pgc1->currentWidget() == ts2 && (windowState() & KEsticada))
                setWindowState(windowState() & ~KEsticada);
        },
        Qt::QueuedConnection);
}

void TnFrmChatOrvaneClient::Timer1Timer() {
    switch (nJanelaEngine::TentarCriarBrowser(Timer1, FChromiumWindow)) {
    case nJanelaEngine::TnCriacao::Esperando:
        return;
    case nJanelaEngine::TnCriacao::Criado:
        FControle->Tratar(nEstadoJanela::TnEvento::BrowserCriado);
        return;
    case nJanelaEngine::TnCriacao::Falhou:
        // An engine that cannot give the page a browser: the page cannot load.
        FControle->Postar(nEstadoJanela::TnEvento::ErroCarga);
        return;
    }
}

void TnFrmChatOrvaneClient::nLabel1Click() {
    try {
        AbrirUrlNoBrowser(true);
    } catch (const std::exception& erro) {
        MostrarErro(erro.what());
    }
}

bool TnFrmChatOrvaneClient::eventFilter(QObject* watched, QEvent* e) {
    if (watched == img1 && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        nLabel1Click();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TnFrmChatOrvaneClient::RegistrarExtensaoExternal() {
    if (GlobalCEFApp != nullptr)
        GlobalCEFApp->RegistrarExtensao(QStringLiteral("external"), QStringLiteral("Notificar"));
}

void TnFrmChatOrvaneClient::Chromium1ProcessMessageReceived(const TnMensagemPagina& message) {
    FRegraRemetente.Receber(message);
}

void TnFrmChatOrvaneClient::ResponderPagina(const QString& AScript) {
    if (FChromiumWindow == nullptr || !FChromiumWindow->Initialized())
        return;
    if (!FRegraRemetente.PodeResponder(FChromiumWindow->MainFrameUrl().toEncoded().toStdString()))
        return;
    TnOrvaneUtils::ExecCommandJS(FChromiumWindow, AScript);
}

void TnFrmChatOrvaneClient::Notificar(const QString& Tipo) {
    nPageCommands::Notificar(*this, Tipo.toStdString());
}

void TnFrmChatOrvaneClient::MostrarErro(const std::string& AMensagem) {
    TnOrvaneUtils::ShowMessage(QString::fromStdString(AMensagem));
}

bool TnFrmChatOrvaneClient::ComandosEsperam() const {
    return FControle->ComandosEsperam();
}

void TnFrmChatOrvaneClient::CloseChatWindow(const std::vector<std::string>& fields) {
    if (fields.size() > 3)
        TnOrvaneUtils::MyMessageDlg(Campo(fields, 2), TnOrvaneUtils::mtInformation,
                                    {TnOrvaneUtils::mbOK}, {QStringLiteral("OK")},
                                    Campo(fields, 1));
    Fechar();
}

void TnFrmChatOrvaneClient::CloseChatWindowWithQuery(const std::vector<std::string>& fields) {
    if (fields.size() < 2 || PerguntarSimNao(this, QMessageBox::Question,
                                             QStringLiteral("Confirmação"), Campo(fields, 1)))
        ResponderPagina(QStringLiteral("closeChat()"));
}

void TnFrmChatOrvaneClient::OnOpenCall() {
    SetarConfirmarSair(true);
    ResponderPagina(KBuildRemoteButton);
}

void TnFrmChatOrvaneClient::QueryClose(const std::vector<std::string>& fields) {
    // A missing question shows an empty box; a missing script runs nothing on Yes.
    const QString script = Campo(fields, 2);
    if (PerguntarSimNao(this, QMessageBox::Warning, QStringLiteral("Aviso"), Campo(fields, 1)) &&
        !script.isEmpty())
        ResponderPagina(script);
}

void TnFrmChatOrvaneClient::OnReceiveMessage() {
    // Windows: Qt flashes duration / GetCaretBlinkTime times, and the cursor flash time is
    // one whole blink cycle (twice that period), so half of it gives exactly one flash.
    // Elsewhere the duration only says when the attention hint is taken back; a hint that
    // lasts until the user comes to the window is what a flash leaves behind on Windows.
    int duracao = 0;
    if (QGuiApplication::platformName() == QStringLiteral("windows")) {
        duracao = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        if (duracao <= 0)
            duracao = 250;
    }
    // Minimised a moment ago, the window may still count as the active one: on X11 the
    // toolkit takes a loss of focus as final only a while later (a tenth of a second, more on
    // a busy machine), and gives an active window no hint. The hint then comes after that.
    if (QWindow* nativa = windowHandle();
        isMinimized() && nativa != nullptr && nativa->isActive()) {
        QTimer::singleShot(500, this, [this, duracao] { QApplication::alert(this, duracao); });
        return;
    }
    QApplication::alert(this, duracao);
}
