// The service browser window: one of the support service's request pages behind a small
// waiting page, with the default-browser offer when a load fails.
#pragma once

#include "chat/qt/nJanelaEngine_U.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class TChromiumWindow;

class TnFrmWebBrowserPadrao : public QWidget {
    Q_OBJECT
public:
    explicit TnFrmWebBrowserPadrao(QWidget* parent = nullptr);

    // Prepares the browser to load AUrl behind the waiting page and starts the timer that
    // creates it.
    void Abrir(const QString& AUrl);

    // The waiting page's data address: shows "Aguarde..." and at once redirects to AUrl
    // followed by a slash.
    static QString MontarPaginaEspera(const QString& AUrl);

    TChromiumWindow* ChromiumWindow() const { return FChromiumWindow; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FormCreate();
    void Timer1Timer();
    // Carries out what the window's state machine asks for (nEstadoJanela_U).
    void Executar(const nEstadoJanela::TnAcao& AAcao);

    QString FUrl;
    TChromiumWindow* FChromiumWindow = nullptr;
    // "Aguarde..." over the browser area until the browser's first page has loaded.
    QLabel* FEspera = nullptr;
    QTimer* Timer1 = nullptr;
    // The window's life: the request page, a lost page, the offer, the close.
    nJanelaEngine::TnControleJanela* FControle = nullptr;
};
