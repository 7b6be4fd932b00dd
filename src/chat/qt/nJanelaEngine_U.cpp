#include "chat/qt/nJanelaEngine_U.h"

#include "platform/qt/nChromium_U.h"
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

void TentarCriarBrowser(QTimer* _ATimer, TChromiumWindow* _AChrome) {
    _ATimer->stop();
    if (_AChrome == nullptr || (!_AChrome->CreateBrowser() && !_AChrome->Initialized())) {
        _ATimer->start();
    }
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
