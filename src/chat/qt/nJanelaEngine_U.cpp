#include "chat/qt/nJanelaEngine_U.h"

#include "chat/qt/nDownloads_U.h"

#include "engine/nChromium_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/qt/nDialogs_U.h"
#include "upload/nLimites_U.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace nJanelaEngine {

bool PerguntarAbrirNoNavegador(const QString& ATexto) {
    return TnOrvaneUtils::MyMessageDlg(ATexto, TnOrvaneUtils::mtError,
                                       {TnOrvaneUtils::mbYes, TnOrvaneUtils::mbNo},
                                       {QStringLiteral("Sim"), QStringLiteral("Não")},
                                       QStringLiteral("Talmiro Orvane")) == TnOrvaneUtils::mrYes;
}

void AplicarFonte(QWidget* AJanela) {
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(11);
    AJanela->setFont(fonte);
}

TnCriacao TentarCriarBrowser(QTimer* ATimer, TChromiumWindow* AChrome) {
    ATimer->stop();
    if (AChrome == nullptr) {
        ATimer->start();
        return TnCriacao::Esperando;
    }
    if (AChrome->CreateBrowser() || AChrome->Initialized()) {
        return TnCriacao::Criado;
    }
    if (AChrome->Falhou()) {
        return TnCriacao::Falhou;
    }
    ATimer->start();
    return TnCriacao::Esperando;
}

namespace {

using nEstadoJanela::TnAcao;
using nEstadoJanela::TnEvento;
using nEstadoJanela::TnPasso;

// A machine's event on its way through the event loop.
class TnEventoPostado : public QEvent {
public:
    TnEventoPostado(QEvent::Type ATipo, const TnEvento& AEvento) : QEvent(ATipo), Evento(AEvento) {}
    TnEvento Evento;
};

QEvent::Type TipoPostado(TnEvento::TnTipo ATipo) {
    switch (ATipo) {
    case TnEvento::ErroCarga:
        return KEventoErroCarga;
    case TnEvento::FimCarga:
        return KEventoFimCarga;
    case TnEvento::FimRenderer:
        return KEventoFimRenderer;
    case TnEvento::CaixaFechou:
        return KEventoCaixaFechou;
    case TnEvento::BrowserCriado:
    case TnEvento::LimiteExpirou:
    case TnEvento::Prosseguir:
    case TnEvento::PassoDevido:
    case TnEvento::IniciarCaptura:
    case TnEvento::Rearmar:
    case TnEvento::ConfirmarSair:
    case TnEvento::FecharPelaPagina:
    case TnEvento::FecharSemPergunta:
    case TnEvento::TentarNovamente:
    case TnEvento::PedidoFechamento:
    case TnEvento::RespostaFechamento:
    case TnEvento::RespostaOferta:
    case TnEvento::NavegadorAberto:
        break;
    }
    return KEventoComando;
}

} // namespace

TnControleJanela::TnControleJanela(QWidget* AJanela, const nEstadoJanela::TnPolitica& APolitica,
                                   TnAcoesJanela AAcoesJanela)
    : QObject(AJanela), FAcoesJanela(std::move(AAcoesJanela)),
      FEstado(
          APolitica, [this](const TnAcao& a) { FAcoesJanela(a); }, [] { return ModalAberto(); }) {
    FLimite.setSingleShot(true);
    FLimite.setInterval(nUpload::SegundosLimiteCarga() * 1000);
    connect(&FLimite, &QTimer::timeout, this, [this] { Tratar(TnEvento::LimiteExpirou); });
    FPassoModoChat.setSingleShot(true);
    connect(&FPassoModoChat, &QTimer::timeout, this, [this] {
        Tratar({TnEvento::PassoDevido, false, TnPasso::ModoChat});
    });
    FPassoCaptura.setSingleShot(true);
    connect(&FPassoCaptura, &QTimer::timeout, this, [this] {
        Tratar({TnEvento::PassoDevido, false, TnPasso::Captura});
    });
}

void TnControleJanela::Ligar(TChromiumWindow* AChrome) {
    // The browser's events only post: the reactions run later, in the order they came.
    connect(AChrome, &TChromiumWindow::OnLoadEnd, this, [this, AChrome](int) {
        Postar({TnEvento::FimCarga, AChrome->MainFrameUrl().scheme() == QStringLiteral("data")});
    });
    connect(AChrome, &TChromiumWindow::OnLoadError, this,
            [this](int errorCode, const QString&, const QString&) {
                Postar({TnEvento::ErroCarga, errorCode == TChromiumWindow::KErroCargaAbortada});
            });
    connect(AChrome, &TChromiumWindow::OnRenderProcessTerminated, this,
            [this](const QString& motivo) {
                try {
                    TnOrvaneUtils::LogarAcoesOrvane("Processo da página encerrado (" +
                                                    motivo.toStdString() + ")");
                } catch (const std::exception&) {
                    // The log is a diagnostic aid; the window recovers either way.
                }
                Postar(TnEvento::FimRenderer);
            });
    connect(AChrome, &TChromiumWindow::AoTentarNovamente, this,
            [this] { Tratar(TnEvento::TentarNovamente); });
    // A download is asked about at once: the engine drops one not accepted by then.
    connect(
        AChrome, &TChromiumWindow::OnDownload, this,
        [AChrome](const std::shared_ptr<nMotor::TnDownload>& download) {
            nDownloads::Oferecer(AChrome->window(), download);
        },
        Qt::DirectConnection);
}

void TnControleJanela::Tratar(const TnEvento& AEvento) {
    FEstado.Tratar(AEvento);
}

void TnControleJanela::Postar(const TnEvento& AEvento) {
    QCoreApplication::postEvent(this, new TnEventoPostado(TipoPostado(AEvento.Tipo), AEvento));
}

bool TnControleJanela::ModalAberto() {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal->isVisible();
}

bool TnControleJanela::event(QEvent* e) {
    const int tipo = static_cast<int>(e->type());
    if (tipo == KEventoFimCarga) {
        DoLoadEnd(e);
        return true;
    }
    if (tipo == KEventoErroCarga) {
        DoLoadError(e);
        return true;
    }
    if (tipo == KEventoFimRenderer || tipo == KEventoComando || tipo == KEventoCaixaFechou) {
        Tratar(static_cast<TnEventoPostado*>(e)->Evento);
        return true;
    }
    return QObject::event(e);
}

void TnControleJanela::DoLoadEnd(QEvent* message) {
    Tratar(static_cast<TnEventoPostado*>(message)->Evento);
}

void TnControleJanela::DoLoadError(QEvent* message) {
    Tratar(static_cast<TnEventoPostado*>(message)->Evento);
}

void TnControleJanela::ExecutarNoToolkit(const TnAcao& AAcao) {
    switch (AAcao.Tipo) {
    case TnAcao::IniciarLimite:
        FLimite.start();
        return;
    case TnAcao::PararLimite:
        FLimite.stop();
        return;
    case TnAcao::AgendarPasso:
        (AAcao.Passo == TnPasso::Captura ? FPassoCaptura : FPassoModoChat).start(AAcao.Ms);
        return;
    case TnAcao::ObservarCaixa:
        ObservarCaixa();
        return;
    case TnAcao::Retomar:
        Postar(TnEvento::Prosseguir);
        return;
    case TnAcao::AdiarErroCarga:
        Postar(TnEvento::ErroCarga);
        return;
    case TnAcao::ModoCarregando:
    case TnAcao::ModoChat:
    case TnAcao::MostrarPagina:
    case TnAcao::EsconderPagina:
    case TnAcao::Recarregar:
    case TnAcao::Capturar:
    case TnAcao::DrenarComandos:
    case TnAcao::EncerrarComandos:
    case TnAcao::MostrarOferta:
    case TnAcao::AbrirNavegador:
    case TnAcao::PerguntarSair:
    case TnAcao::Fechar:
    case TnAcao::Encerrar:
        return;
    }
}

void TnControleJanela::ObservarCaixa() {
    // Wait for the open box to go, whoever opened it, then go on.
    QWidget* modal = QApplication::activeModalWidget();
    // Watching the same box twice would add a second destroyed connection.
    if (modal == nullptr || modal == FModalObservado)
        return;
    if (FModalObservado != nullptr)
        FModalObservado->removeEventFilter(this);
    FModalObservado = modal;
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, [this](QObject* o) {
        // A box that was hidden first, or replaced by a newer one, no longer matches, so its
        // destruction posts nothing more.
        if (o == FModalObservado) {
            FModalObservado = nullptr;
            Postar(TnEvento::CaixaFechou);
        }
    });
}

bool TnControleJanela::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FModalObservado && e->type() == QEvent::Hide) {
        FModalObservado->removeEventFilter(this);
        FModalObservado = nullptr;
        Postar(TnEvento::CaixaFechou);
    }
    // The base returns false, so the box still receives its own Hide.
    return QObject::eventFilter(watched, e);
}

void DarTecladoAPagina(QWidget* AJanela, TChromiumWindow* AChrome) {
    if (AChrome == nullptr || !AJanela->isActiveWindow() ||
        QApplication::activeModalWidget() != nullptr) {
        return;
    }
    QWidget* visao = AChrome->View();
    if (visao == nullptr || !visao->isVisible()) {
        return;
    }
    QWidget* foco = QApplication::focusWidget();
    if (foco == visao || visao->isAncestorOf(foco)) {
        return;
    }
    visao->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace nJanelaEngine

void TnOrvaneUtils::ExecCommandJS(TChromiumWindow* AChrome, const QString& AJSCommand) {
    if (AChrome == nullptr || !AChrome->Initialized())
        return;
    AChrome->ExecuteJavaScriptMainFrame(AJSCommand);
}
