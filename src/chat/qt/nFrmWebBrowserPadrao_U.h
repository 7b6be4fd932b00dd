// The service browser window: one of the support service's request pages behind a small
// waiting page, with the default-browser offer when a load fails.
#pragma once

#include "chat/qt/nJanelaEngine_U.h"

#include <QEvent>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QTimer;
class TChromiumWindow;

class TnFrmWebBrowserPadrao : public QWidget {
    Q_OBJECT
public:
    // Posted by the window to itself when the engine reports a load error, and when the
    // page's renderer process has ended.
    static constexpr QEvent::Type EventoLoadError = nJanelaEngine::KEventoLoadError;
    static constexpr QEvent::Type EventoFimRenderer = static_cast<QEvent::Type>(0x8104);

    explicit TnFrmWebBrowserPadrao(QWidget* parent = nullptr);

    // Prepares the browser to load _AUrl behind the waiting page and starts the timer that
    // creates it.
    void Abrir(const QString& _AUrl);

    // The waiting page's data address: shows "Aguarde..." and at once redirects to _AUrl
    // followed by a slash.
    static QString MontarPaginaEspera(const QString& _AUrl);

    TChromiumWindow* ChromiumWindow() const { return FChromiumWindow; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FormCreate();
    void Timer1Timer();
    void OnLoadEnd(int httpStatusCode);
    void OnLoadError(int errorCode, const QString& errorText, const QString& failedUrl);
    void DoLoadError(QEvent* message);
    void OnRenderProcessTerminated(const QString& motivo);
    void DoFimRenderer(QEvent* message);

    QString FUrl;
    TChromiumWindow* FChromiumWindow = nullptr;
    // "Aguarde..." over the browser area until the browser's first page has loaded.
    QLabel* FEspera = nullptr;
    QTimer* Timer1 = nullptr;
    // Runs from the browser's creation to the request page's load end.
    std::unique_ptr<nJanelaEngine::TnLimiteCarga> FLimiteCarga;
    // One fallback box at a time, and none once the window is on its way out: several
    // frames may fail together.
    bool FTratandoErro = false;
    // The window has closed: no box, no load any more.
    bool FFechada = false;
    // The request page itself (not the waiting page) has loaded: a later load that is only
    // aborted (a download, a stop) leaves it in place.
    bool FPaginaCarregada = false;
    // The one automatic reload after the page's renderer ended has been spent.
    bool FRecarregouAposFalha = false;
};
