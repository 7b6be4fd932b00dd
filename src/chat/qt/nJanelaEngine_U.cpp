#include "chat/qt/nJanelaEngine_U.h"

#include "platform/qt/nChromium_U.h"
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

QTimer* CriarLimiteCarga(QWidget* _AJanela) {
    auto* limite = new QTimer(_AJanela);
    limite->setSingleShot(true);
    limite->setInterval(TnOrvaneUtils::SegundosLimiteCarga() * 1000);
    QObject::connect(limite, &QTimer::timeout, _AJanela, [_AJanela] {
        QCoreApplication::postEvent(_AJanela, new QEvent(KEventoLoadError));
    });
    return limite;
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
