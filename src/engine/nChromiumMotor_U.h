// The seam between the engine layer and its Qt WebEngine half. Qt WebEngine is large: linking
// it into the program costs its start tens of milliseconds, and merely being loaded it makes
// the toolkit set up OpenGL while the application object is built. Its half of the engine
// layer (the *_webengine.cpp files) is therefore a module of its own beside the executable,
// loaded the first time the engine is needed, once the first window has been painted. The
// module knows nothing of the program; it only speaks through these interfaces.
#pragma once

#include "engine/nChromium_U.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <string>

class QWidget;

namespace nMotor {

// A proxy or a site that asks the page for a name and password.
struct TnAlvoAutenticacao {
    bool proxy = false;
    QString esquema; // a site's scheme; empty for a proxy
    QString host;
    int porta = 0; // 0: not known (a proxy the settings do not name)
};

// The program's store of credentials (platform/nCredenciais_U.h), which the upload reads too.
struct TnCredenciaisRede {
    // The proxy `host` that asks about a request for `pedido`, its port taken from the
    // proxy the settings give for that address.
    TnAlvoAutenticacao (*alvoDoProxy)(const QUrl& pedido, const QString& host) = nullptr;
    // Credentials known without asking: those the proxy setting carries, else those given
    // earlier in this process. False when there are none.
    bool (*conhecidas)(const QUrl& pedido, const TnAlvoAutenticacao& alvo, QString& usuario,
                       QString& senha) = nullptr;
    // Keeps what the user gave for the alvo; an empty name and password forget it.
    void (*guardar)(const TnAlvoAutenticacao& alvo, const QString& usuario,
                    const QString& senha) = nullptr;
};

// What the module needs to know of the engine object.
struct TnAjustes {
    QString userDataPath; // the profile's persistent storage folder
    QString cache;        // the profile's HTTP cache folder
    QList<TCefApplication::TnExtensao> extensoes;
    QString idEvento; // token between the page-facing and the private half of the extensions
    // Opens an address in the user's default browser (links that ask for a new window).
    void (*abrirNoNavegador)(const std::string& url) = nullptr;
    // Ends a process at once (a page's renderer that stopped answering); true when it could.
    bool (*encerrarProcesso)(long long pid) = nullptr;
    TnCredenciaisRede credenciais;
};

// Where a browser reports to; called on the main thread, never after TnBrowser::Encerrar.
class TnEventos {
public:
    virtual void FimCarga(int httpStatusCode) = 0;
    virtual void ErroCarga(int errorCode, const QString& errorText, const QString& failedUrl) = 0;
    virtual void Mensagem(const TnMensagemPagina& message) = 0;
    // The page's renderer process ended; `motivo` names the cause for the action log.
    virtual void FimRenderer(const QString& motivo) = 0;
    // The user pressed "Tentar novamente" on the client's page for a failed load.
    virtual void TentarNovamente() = 0;

protected:
    ~TnEventos() = default;
};

// One browser: its view, made a child of the given parent, and its page.
class TnBrowser {
public:
    virtual ~TnBrowser() = default;
    virtual QWidget* View() const = 0;
    // Starts reporting to `eventos` and loads `url`.
    virtual void Carregar(const QString& url, TnEventos* eventos) = 0;
    // Stops the page and reports nothing more; the view goes later (this may run inside one
    // of the page's own signals), after which the object may be deleted.
    virtual void Encerrar() = 0;
    virtual void ExecutarScript(const QString& code) = 0;
    // Loads `url` again (after Carregar), in a fresh renderer process when the page's one
    // has ended.
    virtual void Recarregar(const QString& url) = 0;
    virtual QUrl Url() const = 0;
    // The main frame's address at its last load end when the client's own navigation led
    // there (the address it loaded and the HTTP redirects its server answered with); empty
    // when a page started that navigation (a script's redirect, a link, a form).
    virtual QUrl UrlCargaPropria() const = 0;
    // What a failed load of the main frame leaves: the client's own page with `texto` and a
    // "Tentar novamente" button (TnEventos::TentarNovamente), or a blank page when `texto` is
    // empty; never the engine's own error page.
    virtual void DefinirPaginaDeErro(const QString& texto) = 0;
    // Lets the page's sound play without the user's click first; a video with sound still
    // needs the click, as everywhere else.
    virtual void PermitirSomSemGesto() = 0;
};

class TnMotor {
public:
    virtual ~TnMotor() = default;
    // Starts the engine itself: its profile and network service.
    virtual void Aquecer() = 0;
    // A browser with the page extensions in place and a blank page, for which the engine
    // starts the renderer process that the owner's address will load in (Carregar).
    virtual std::unique_ptr<TnBrowser> CriarBrowser(QWidget* parent) = 0;
};

using TFabrica = TnMotor* (*)(const TnAjustes& ajustes);

// The module's one entry point, resolved by name.
inline constexpr const char* kEntrada = "orvane_engine_criar";

// A program or test that links the Qt WebEngine half in instead of loading it registers its
// factory here (done by that half itself when built in).
void RegistrarEmbutido(TFabrica fabrica);

} // namespace nMotor
