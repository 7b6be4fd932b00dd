#include "chat/qt/nJanelaEngine_U.h"

#include "engine/nChromium_U.h"
#include "support/nLimites_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/qt/nDialogs_U.h"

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
        return KEventoLoadError;
    case TnEvento::FimCarga:
        return KEventoLoadEnd;
    case TnEvento::FimRenderer:
        return KEventoFimRenderer;
    case TnEvento::CaixaFechou:
        return KEventoCaixaFechou;
    default:
        return KEventoComando;
    }
}

} // namespace

TnControleJanela::TnControleJanela(QWidget* AJanela, const nEstadoJanela::TnPolitica& APolitica,
                                   TnAcoesJanela AAcoesJanela)
    : QObject(AJanela), FAcoesJanela(std::move(AAcoesJanela)),
      FEstado(
          APolitica, [this](const TnAcao& a) { Executar(a); }, [] { return ModalAberto(); }) {
    FLimite.setSingleShot(true);
    FLimite.setInterval(TnOrvaneUtils::SegundosLimiteCarga() * 1000);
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
    switch (static_cast<int>(e->type())) {
    case KEventoLoadEnd:
        DoLoadEnd(e);
        return true;
    case KEventoLoadError:
        DoLoadError(e);
        return true;
    case KEventoFimRenderer:
        DoFimRenderer(e);
        return true;
    case KEventoComando:
    case KEventoCaixaFechou:
        Tratar(static_cast<TnEventoPostado*>(e)->Evento);
        return true;
    default:
        return QObject::event(e);
    }
}

void TnControleJanela::DoLoadEnd(QEvent* message) {
    Tratar(static_cast<TnEventoPostado*>(message)->Evento);
}

void TnControleJanela::DoLoadError(QEvent* message) {
    Tratar(static_cast<TnEventoPostado*>(message)->Evento);
}

void TnControleJanela::DoFimRenderer(QEvent* message) {
    Tratar(static_cast<TnEventoPostado*>(message)->Evento);
}

void TnControleJanela::Executar(const TnAcao& AAcao) {
    switch (AAcao.Tipo) {
    case TnAcao::IniciarLimite:
        FLimite.start();
        return;
    case TnAcao::PararLimite:
        FLimite.stop();
        return;
    case TnAcao::AgendarPasso:
        (AAcao.Passo == TnPasso::Captura ? FPassoCaptura : FPassoModoChat).start(AAcao.Ms);
        // The window holds its page commands for the step.
        FAcoesJanela(AAcao);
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
    default:
        FAcoesJanela(AAcao);
        return;
    }
}

void TnControleJanela::ObservarCaixa() {
    // Wait for the open box to go, whoever opened it, then go on.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == FModalObservado)
        return;
    if (FModalObservado != nullptr)
        FModalObservado->removeEventFilter(this);
    FModalObservado = modal;
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, [this](QObject* o) {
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
