// The embedded-browser layer over Qt WebEngine. It offers the windows just what they call:
// the process-wide application object (engine folders and switches, the WebKit-initialised
// hook, StartMainProcess) and the per-window browser area (default address, CreateBrowser,
// Initialized, load-end / load-error / process-message events, CloseBrowser, running a
// script in the main frame). Only this layer knows Qt WebEngine and Qt WebChannel.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QWebEngineProfile;

// A message from a page to the client, as the extension's native half sends it.
struct TnProcessMessage {
    QString name;        // "Notificar"
    QStringList args;    // index 0: the page's text, unchanged
    QUrl senderUrl;      // the address of the document that sent it
    bool fromMainFrame = false;
};

// Process-wide engine object. One instance, made by the program entry; never destroyed
// before the process ends.
class TCefApplication {
public:
    TCefApplication();

    // Called once the engine's JavaScript side is ready, before any page loads: registers
    // the page extension (RegistrarExtensao). Set before StartMainProcess.
    std::function<void()> OnWebKitInitialized;

    QString FrameworkDirPath;
    QString ResourcesDirPath;
    QString LocalesDirPath;
    bool EnableGPU = false;
    QString Cache;
    QString Cookies;
    QString UserDataPath;
    bool SingleProcess = false;

    // Applies the settings and starts the engine. False, after the engine's own error box,
    // when the engine cannot start; the program then ends without any window.
    bool StartMainProcess();

    // Registers a page extension: `jsSource` defines the page-facing object in every main
    // frame before the page's own scripts run; calls of its native function arrive as
    // process messages at the browser areas. Called from OnWebKitInitialized.
    void RegistrarExtensao(const QString& nome, const QString& jsSource);

    QWebEngineProfile* Profile() const;
    static TCefApplication* Instance();
};

extern TCefApplication* GlobalCEFApp;

// The browser area of one window: a child widget that fills its parent and holds the
// engine's browser once CreateBrowser has succeeded.
class TChromiumWindow : public QWidget {
    Q_OBJECT
public:
    explicit TChromiumWindow(QWidget* owner);
    ~TChromiumWindow() override;

    void SetDefaultUrl(const QString& url); // loaded when the browser is created
    QString DefaultUrl() const;

    // Starts creating the browser; false when the engine cannot do it yet.
    bool CreateBrowser();
    // Whether a browser exists.
    bool Initialized() const;
    // Asks the browser to close; with force it goes without asking the page.
    void CloseBrowser(bool force);
    // Runs a script in the main frame with the frame's current address; nothing when there
    // is no browser. The result is not observed.
    void ExecuteJavaScriptMainFrame(const QString& code);
    QUrl MainFrameUrl() const;
    void Repaint();

signals:
    // Every finished load of any frame that the engine reports.
    void OnLoadEnd(int httpStatusCode);
    // Every failed load of any frame that the engine reports.
    void OnLoadError(int errorCode, const QString& errorText, const QString& failedUrl);
    void OnProcessMessageReceived(const TnProcessMessage& message);

private:
    struct Impl;
    Impl* d = nullptr;
};
