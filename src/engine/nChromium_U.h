// The embedded-browser layer over Qt WebEngine. It offers the windows just what they call:
// the process-wide application object (engine folders and switches, the WebKit-initialised
// hook, StartMainProcess) and the per-window browser area (default address, CreateBrowser,
// Initialized, load-end / load-error / process-message events, CloseBrowser, running a
// script in the main frame). Only this layer knows Qt WebEngine and Qt WebChannel, and only its
// module does (nChromiumMotor_U.h): the program starts and paints its first window without
// them.
#pragma once

#include "engine/nChromiumMotor_U.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(TnMensagemPagina)

// One piece of the engine that is missing, and the folders it was looked for in, in order.
struct TnPecaFaltando {
    QString arquivo; // its name ("QtWebEngineProcess", "*.pak" for the locales)
    QStringList pastas;
};

// Where the engine's files were found (or would be looked for) and which of them are missing.
struct TnArquivosEngine {
    QString processo;               // the QtWebEngineProcess helper
    QString recursos;               // folder of the .pak resources
    QString locales;                // folder of the locale .pak files
    QString modulo;                 // the engine layer's Qt WebEngine module (empty when built in)
    QList<TnPecaFaltando> faltando; // each missing piece once; empty when complete
};

// Process-wide engine object. One instance, made by the program entry after the QApplication;
// never destroyed before the process ends. A second one while the first lives is refused
// (std::logic_error); the destructor clears GlobalCEFApp.
class TCefApplication {
public:
    TCefApplication();
    ~TCefApplication();
    TCefApplication(const TCefApplication&) = delete;
    TCefApplication& operator=(const TCefApplication&) = delete;

    // Called by StartMainProcess once the engine is configured, before any page loads:
    // registers the page extension (RegistrarExtensao).
    std::function<void()> OnWebKitInitialized;

    // Folder settings. An empty or missing folder falls back to Qt's own install.
    QString FrameworkDirPath; // holds the QtWebEngineProcess helper
    QString ResourcesDirPath; // holds qtwebengine_resources.pak and friends
    QString LocalesDirPath;   // holds the locale .pak files
    bool EnableGPU = false;   // true: nothing that disables the GPU is passed
    QString Cache;            // the profile's HTTP cache folder
    // Kept for the settings' sake: Qt keeps cookies inside the persistent storage folder
    // (UserDataPath) and has no separate cookie folder.
    QString Cookies;
    QString UserDataPath; // the profile's persistent storage folder

    // Applies the settings (environment before the first engine use), checks the engine's
    // files and calls OnWebKitInitialized. False, after an error box naming the missing
    // files (and a line per piece in the action log), when the engine cannot start; its
    // windows then meet it as a page that cannot load (Falhou).
    bool StartMainProcess();
    bool Iniciado() const { return FIniciado; }
    // The engine can give no browser for good: its files were missing at the start, its module
    // did not load or resolve, or it made no engine. Said once, in an error box.
    bool Falhou() const { return FFalhou; }

    // Gives every frame a global object `nome` whose function `funcao(a)` hands a string
    // first argument to the browser area as a process message named `funcao` (in the main
    // frame only: a sub-frame's call sends nothing); any other argument is ignored, the call
    // returns undefined and never throws. Present before the page's own scripts run. Called
    // from OnWebKitInitialized; applies to browsers created afterwards.
    void RegistrarExtensao(const QString& nome, const QString& funcao);

    // The engine itself, from the module loaded on first use (on the main thread), so that a
    // launch that ends before any window is painted never loads it nor touches the profile's
    // folders. Null before StartMainProcess, or after an error box when the module cannot be
    // loaded.
    nMotor::TnMotor* Motor();
    // Starts the engine's own work (module, profile, network service) without a browser.
    void Aquecer();

    // Engine folder of this executable: program folder + "engine_chrome" + separator.
    static QString PastaEngine();
    // Resolves the helper, resources and locales from the given folders (falling back to
    // Qt's install where a folder lacks them) and lists what is missing.
    static TnArquivosEngine LocalizarArquivosEngine(const QString& frameworkDir,
                                                    const QString& resourcesDir,
                                                    const QString& localesDir);

    using TnExtensao = nMotor::TnExtensao;
    const QList<TnExtensao>& Extensoes() const { return FExtensoes; }
    // Token that ties the page-facing half of the extensions to their private half.
    const QString& IdEvento() const { return FIdEvento; }

private:
    bool FIniciado = false;
    bool FFalhou = false;
    QString FModulo;
    nMotor::TnMotor* FMotor = nullptr;
    QList<TnExtensao> FExtensoes;
    QString FIdEvento;
};

// The one instance, set by its constructor and cleared by its destructor.
extern TCefApplication* GlobalCEFApp;

// The browser area of one window: a child widget that holds the engine's browser once
// CreateBrowser has succeeded. The owner places it (e.g. in a layout filling its client area).
class TChromiumWindow : public QWidget {
    Q_OBJECT
public:
    explicit TChromiumWindow(QWidget* owner);
    ~TChromiumWindow() override;

    void SetDefaultUrl(const QString& url); // loaded when the browser is created
    // What a failed load of the main frame leaves in the area. Never the engine's own error
    // page, which is in English and names the failed address in full (a token included): a
    // page of the client's own with `texto` and a "Tentar novamente" button
    // (AoTentarNovamente), or a blank page while `texto` is empty (the default). Applies to a
    // browser that exists and to one created later.
    void DefinirPaginaDeErro(const QString& texto);
    // Lets the page's sound play without the user's click first (a video with sound still
    // needs it). Off unless turned on; applies to a browser that exists and to one created
    // later.
    void PermitirSomSemGesto();
    // The service's own origins, which alone may have downloads offered and ask for a name
    // and password in this area (nPoliticaPagina): asked each time one of them comes. Until
    // set, the origin of the default address.
    void DefinirOrigens(std::function<std::vector<nPlatform::TnOrigem>()> origens);
    QString DefaultUrl() const;

    // Readies a browser ahead of CreateBrowser (engine, view, the page's renderer process)
    // while the window waits; it loads nothing of the window's and reports nothing, and
    // Initialized stays false. Run it once the window has been painted: it loads the engine.
    void Preparar();
    // Preparar, once the shown top-level window has been painted on the screen (right away
    // when it already has been). Nothing for a window that was never shown.
    void PrepararAposPintura();
    // Creates the browser (taking over the one Preparar readied) and loads the default
    // address; false while the engine is not started. True when a browser already exists.
    bool CreateBrowser();
    // Whether a browser exists.
    bool Initialized() const;
    // No browser will ever exist here: the engine failed (TCefApplication::Falhou), or it
    // could not make this area's browser. The window takes it as a load that failed.
    bool Falhou() const;
    // Stops and discards the browser; no event of it arrives afterwards. The page gets no
    // say in it, so `force` changes nothing.
    void CloseBrowser(bool force);
    // Loads the default address again, in a fresh renderer process when the page's one has
    // ended; nothing when there is no browser.
    void Reload();
    // Runs a script in the main frame's main world; nothing when there is no browser. The
    // result is not observed.
    void ExecuteJavaScriptMainFrame(const QString& code);
    QUrl MainFrameUrl() const;
    // The main frame's address at its last load end when the client's own navigation led
    // there: the address it loaded, or where the HTTP redirects of its server led it. Empty
    // when the page started that navigation itself (a script's redirect, a link, a form).
    QUrl UrlCargaPropria() const;
    void Repaint();

    // The engine's view, for tests and screenshots; null when there is no browser.
    QWidget* View() const;

signals:
    // A finished load of the main frame (the status code is 200 unless the engine reports a
    // page delivered with another HTTP status).
    void OnLoadEnd(int httpStatusCode);
    // A failed load of the main frame or of a sub-frame. A main-frame load that was
    // aborted (a 204 answer, a download, a stop) counts, with KErroCargaAbortada; one that a
    // newer navigation replaced does not: the newer load reports for itself. So does one
    // whose proxy or site went without the name and password it asked for, with
    // KErroAutenticacaoRecusada. An address that cannot be parsed (a bad host, a port out of
    // range) fails at once, as ERR_INVALID_URL.
    void OnLoadError(int errorCode, const QString& errorText, const QString& failedUrl);
    void OnProcessMessageReceived(const TnMensagemPagina& message);
    // The page's renderer process has ended: it crashed, ran out of memory, was killed, or
    // stopped answering for KSegundosSemResposta seconds and was ended here. The browser
    // stays, showing nothing, until Reload or CloseBrowser; `motivo` names the cause for the
    // action log.
    void OnRenderProcessTerminated(const QString& motivo);
    // The user pressed "Tentar novamente" on the client's page for a failed load.
    void AoTentarNovamente();
    // A download the page policy lets the user be asked about; connect directly: it is
    // cancelled when no slot has accepted it once the signal returns. While one is being
    // offered, every other download is refused.
    void OnDownload(const std::shared_ptr<nMotor::TnDownload>& download);

public:
    // How long a loaded page's renderer may leave a trivial script unanswered, while no
    // modal box of the client is open, before it counts as hung: the delay after which
    // Chromium itself deems a page unresponsive.
    static constexpr int KSegundosSemResposta = nMotor::KSegundosSemResposta;
    // The error code of a main-frame load that was aborted (Chromium's ERR_ABORTED).
    static constexpr int KErroCargaAbortada = nMotor::KErroCargaAbortada;
    // The error code of a main-frame load whose proxy or site asked for a name and password
    // and went without: the user cancelled the question, or the last try was refused.
    static constexpr int KErroAutenticacaoRecusada = nMotor::KErroAutenticacaoRecusada;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrepararLogoApos();

    struct Impl;
    std::unique_ptr<Impl> d;
};
