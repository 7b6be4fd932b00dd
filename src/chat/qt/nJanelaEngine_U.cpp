#include "chat/qt/nJanelaEngine_U.h"

#include "platform/qt/nChromium_U.h"
#include "support/qt/nDialogs_U.h"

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

} // namespace nJanelaEngine
