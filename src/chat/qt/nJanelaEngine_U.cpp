#include "chat/qt/nJanelaEngine_U.h"

#include "engine/nChromium_U.h"
#include "support/nLimites_U.h"
#include "support/qt/nDialogs_U.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <QWidget>

namespace nJanelaEngine {

bool PerguntarAbrirNoNavegador(const QString& _ATexto) {
    return TnOrvaneUtils::MyMessageDlg(_ATexto, TnOrvaneUtils::mtError,
                                       {TnOrvaneUtils::mbYes, TnOrvaneUtils::mbNo},
                                       {QStringLiteral("Sim"), QStringLiteral("Não")},
                                       QStringLiteral("Talmiro Orvane")) == TnOrvaneUtils::mrYes;
}

void AplicarFonte(QWidget* _AJanela) {
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(11);
    _AJanela->setFont(fonte);
}

bool TentarCriarBrowser(QTimer* _ATimer, TChromiumWindow* _AChrome) {
    _ATimer->stop();
    if (_AChrome == nullptr || (!_AChrome->CreateBrowser() && !_AChrome->Initialized())) {
        _ATimer->start();
        return false;
    }
    return true;
}

TnLimiteCarga::TnLimiteCarga(QWidget* _AJanela)
    : FJanela(_AJanela), FMs(TnOrvaneUtils::SegundosLimiteCarga() * 1000) {
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Expirou(); });
}

void TnLimiteCarga::Iniciar() {
    FEsperandoCaixa = false;
    FTimer.start(FMs);
}

void TnLimiteCarga::Parar() {
    FEsperandoCaixa = false;
    FTimer.stop();
}

void TnLimiteCarga::Expirou() {
    if (QApplication::activeModalWidget() != nullptr) {
        FEsperandoCaixa = true;
        FTimer.start(250);
        return;
    }
    if (FEsperandoCaixa) {
        Iniciar();
        return;
    }
    QCoreApplication::postEvent(FJanela, new QEvent(KEventoLoadError));
}

void DarTecladoAPagina(QWidget* _AJanela, TChromiumWindow* _AChrome) {
    if (_AChrome == nullptr || !_AJanela->isActiveWindow() ||
        QApplication::activeModalWidget() != nullptr) {
        return;
    }
    QWidget* visao = _AChrome->View();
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

void TnOrvaneUtils::ExecCommandJS(TChromiumWindow* _AChrome, const QString& _AJSCommand) {
    if (_AChrome == nullptr || !_AChrome->Initialized())
        return;
    _AChrome->ExecuteJavaScriptMainFrame(_AJSCommand);
}
