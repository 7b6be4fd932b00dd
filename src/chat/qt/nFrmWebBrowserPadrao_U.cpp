#include "chat/qt/nFrmWebBrowserPadrao_U.h"

#include "chat/qt/nJanelaEngine_U.h"
#include "engine/nChromium_U.h"
#include "launch/nOrvaneUrls_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/qt/nDialogs_U.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

static void IniciarRecursosOrvane() {
    Q_INIT_RESOURCE(orvane);
}

TnFrmWebBrowserPadrao::TnFrmWebBrowserPadrao(QWidget* parent) : QWidget(parent) {
    IniciarRecursosOrvane();
    setObjectName(QStringLiteral("nFrmWebBrowserPadrao"));
    setWindowTitle(QStringLiteral("nFrmWebBrowserPadrao"));
    nJanelaEngine::AplicarFonte(this);
    setWindowIcon(QIcon(QStringLiteral(":/orvane/servico.png")));
    resize(636, 422);

    Timer1 = new QTimer(this);
    // Started by Abrir: the first attempt comes once the message loop runs, and a launch
    // refused before the window opens contacts nobody.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TnFrmWebBrowserPadrao::Timer1Timer);
    // "Aguarde..." never stays for good: a request page that does not load counts as failed.
    FControle = new nJanelaEngine::TnControleJanela(
        this, nEstadoJanela::KPoliticaServico,
        [this](const nEstadoJanela::TnAcao& a) { Executar(a); });

    FormCreate();
}

void TnFrmWebBrowserPadrao::FormCreate() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FChromiumWindow = new TChromiumWindow(this);
    // The browser shows from the start, behind the default-browser offer too: a failed load
    // leaves the client's own page rather than the engine's error page with the whole address.
    FChromiumWindow->DefinirPaginaDeErro(QStringLiteral("Não foi possível carregar a página."));
    // The request page's origin alone may have a download offered or ask for a password.
    FChromiumWindow->DefinirOrigens([this] {
        std::vector<nPlatform::TnOrigem> origens;
        if (auto origem = nPlatform::PegarOrigem(FUrl.toStdString())) {
            origens.push_back(std::move(*origem));
        }
        return origens;
    });
    layout->addWidget(FChromiumWindow);

    // The waiting page as the browser draws it (bold text on white, the page's default margin
    // and font), painted by the window itself until the browser has a page to show: the
    // engine starts only once the window has been seen.
    FEspera = new QLabel(QStringLiteral("<b>Aguarde...</b>"), this);
    FEspera->setObjectName(QStringLiteral("nLabelAguarde"));
    FEspera->setAccessibleName(QStringLiteral("Aguarde..."));
    FEspera->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FEspera->setMargin(8);
    FEspera->setAutoFillBackground(true);
    QPalette paleta = FEspera->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    FEspera->setPalette(paleta);
    QFont fonte(QStringLiteral("Times New Roman"));
    fonte.setStyleHint(QFont::Serif);
    fonte.setPixelSize(16);
    FEspera->setFont(fonte);
    FEspera->setGeometry(rect());
    FEspera->raise();
    connect(FChromiumWindow, &TChromiumWindow::OnLoadEnd, FEspera, &QWidget::hide);
    connect(FChromiumWindow, &TChromiumWindow::OnLoadEnd, this,
            [this] { nJanelaEngine::DarTecladoAPagina(this, FChromiumWindow); });
    FControle->Ligar(FChromiumWindow);
}

void TnFrmWebBrowserPadrao::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FEspera->setGeometry(rect());
}

QString TnFrmWebBrowserPadrao::MontarPaginaEspera(const QString& AUrl) {
    const QString html = QStringLiteral("<head><meta http-equiv=\"refresh\" content=\"0; url=") +
                         AUrl + QStringLiteral("/\"/>") +
                         QStringLiteral("</head><body><strong>Aguarde...</strong></body><!---->");
    // A data address is percent-decoded before it is shown: '%' and '#' (which would end the
    // data at a fragment) are escaped, and so is what is not printable ASCII, so the page and
    // its redirect target stay exactly the text above.
    QByteArray seguros;
    for (char c = 0x20; c < 0x7f; ++c) {
        if (c != '%' && c != '#') {
            seguros += c;
        }
    }
    return QStringLiteral("data:text/html;charset=utf-8,") +
           QString::fromLatin1(QUrl::toPercentEncoding(html, seguros));
}

void TnFrmWebBrowserPadrao::Abrir(const QString& AUrl) {
    if (FControle->Estado().Encerrada()) {
        return;
    }
    FUrl = AUrl;
    if (!Timer1->isActive() && !FChromiumWindow->Initialized()) {
        Timer1->start();
    }
    FChromiumWindow->SetDefaultUrl(MontarPaginaEspera(AUrl));
}

void TnFrmWebBrowserPadrao::Timer1Timer() {
    switch (nJanelaEngine::TentarCriarBrowser(Timer1, FChromiumWindow)) {
    case nJanelaEngine::TnCriacao::Esperando:
        return;
    case nJanelaEngine::TnCriacao::Falhou:
        // An engine that cannot give the page a browser: the page cannot load.
        FControle->Postar(nEstadoJanela::TnEvento::ErroCarga);
        return;
    case nJanelaEngine::TnCriacao::Criado:
        break;
    }
    if (!QUrl(FUrl + u'/').isValid()) {
        // The waiting page's redirect to an address that cannot be parsed (a bad host, a port
        // out of range) goes nowhere and fails silently: it is the load error it would be.
        FControle->Postar(nEstadoJanela::TnEvento::ErroCarga);
        return;
    }
    FControle->Tratar(nEstadoJanela::TnEvento::BrowserCriado);
}

bool TnFrmWebBrowserPadrao::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // Back from a box, or from another application: the keyboard goes to the page again.
        const bool tratado = QWidget::event(e);
        nJanelaEngine::DarTecladoAPagina(this, FChromiumWindow);
        return tratado;
    }
    return QWidget::event(e);
}

void TnFrmWebBrowserPadrao::closeEvent(QCloseEvent* e) {
    // Final: later errors and page ends of this window show nothing.
    FControle->Tratar(nEstadoJanela::TnEvento::PedidoFechamento);
    if (FControle->Estado().Encerrada()) {
        QWidget::closeEvent(e);
    } else {
        e->ignore();
    }
}

void TnFrmWebBrowserPadrao::Executar(const nEstadoJanela::TnAcao& AAcao) {
    using nEstadoJanela::TnAcao;
    using nEstadoJanela::TnEvento;
    switch (AAcao.Tipo) {
    case TnAcao::Recarregar:
        // Behind the waiting page again.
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
    case TnAcao::MostrarOferta: {
        bool sim = false;
        try {
            sim = nJanelaEngine::PerguntarAbrirNoNavegador(
                QStringLiteral("Não foi possível conectar ao Talmiro Orvane. Deseja abrir o "
                               "endereço pelo seu navegador ? "));
        } catch (const std::exception&) {
            // A box that cannot be shown declines the offer: the window closes.
        }
        FControle->Tratar({TnEvento::RespostaOferta, sim});
        return;
    }
    case TnAcao::AbrirNavegador: {
        bool aberto = false;
        try {
            TnOrvaneUtils::AbrirUrlNoBrowser(nLancamento::RemoverFlagEhTalmiro(FUrl.toStdString()));
            aberto = true;
        } catch (const std::exception& erro) {
            // The action log could not be written, or the browser could not be started.
            TnOrvaneUtils::MensagemErro(TnOrvaneUtils::TituloAplicacao(),
                                        QString::fromStdString(erro.what()));
        }
        FControle->Tratar({TnEvento::NavegadorAberto, aberto});
        return;
    }
    case TnAcao::Fechar:
        close();
        return;
    case TnAcao::Encerrar:
        Timer1->stop();
        FChromiumWindow->CloseBrowser(true);
        return;
    case TnAcao::ModoCarregando:
    case TnAcao::ModoChat:
    case TnAcao::MostrarPagina:
    case TnAcao::EsconderPagina:
    case TnAcao::Capturar:
    case TnAcao::DrenarComandos:
    case TnAcao::EncerrarComandos:
    case TnAcao::PerguntarSair:
        // The chat window's modes, screenshot, page commands and close question: this
        // window's policy gives none of them.
        return;
    }
}
