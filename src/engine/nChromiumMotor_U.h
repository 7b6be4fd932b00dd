// The seam between the engine layer and its Qt WebEngine half. Qt WebEngine is large: linking
// it into the program costs its start tens of milliseconds, and merely being loaded it makes
// the toolkit set up OpenGL while the application object is built. Its half of the engine
// layer (the *_webengine.cpp files) is therefore a module of its own beside the executable,
// loaded the first time the engine is needed, once the first window has been painted. The
// module knows nothing of the program; it only speaks through these interfaces. What it
// decides about a page it asks the core's page policy (politica/nPoliticaPagina_U.h), which it
// builds in, as it does the reading of an address.
#pragma once

#include "politica/nPoliticaPagina_U.h"
#include "support/nMensagemPagina_U.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace nMotor {

// How long a loaded page's renderer may leave a trivial script unanswered (TChromiumWindow).
inline constexpr int KSegundosSemResposta = 15;
// A main-frame load that was aborted (Chromium's ERR_ABORTED), and one whose proxy or site
// went without the name and password it asked for (TChromiumWindow::OnLoadError).
inline constexpr int KErroCargaAbortada = -3;
inline constexpr int KErroAutenticacaoRecusada = -10000;

// A page extension: a global object `nome` whose function `funcao` hands a text to the client.
struct TnExtensao {
    QString nome;
    QString funcao;
};

// A proxy or a site that asks the page for a name and password, read as every reader of an
// address reads it (nPoliticaPagina::SiteDoPedido): the key the store of credentials keeps
// them under, the same for the page and for the upload.
struct TnAlvoAutenticacao {
    bool proxy = false;
    std::string esquema; // a site's scheme; empty for a proxy
    std::string host;    // lower case, IPv6 without brackets
    int porta = 0;       // 0: not known (a proxy the settings do not name)
};

// The program's store of credentials (platform/nCredenciais_U.h), which the upload reads too.
struct TnCredenciaisRede {
    // The proxy `host` (as the engine names it) that asks about a request for `pedido`, its
    // port taken from the proxy the settings give for that address.
    TnAlvoAutenticacao (*alvoDoProxy)(const std::string& pedido, const std::string& host) = nullptr;
    // Credentials known without asking: those the proxy setting carries, else those given
    // earlier in this process. False when there are none.
    bool (*conhecidas)(const std::string& pedido, const TnAlvoAutenticacao& alvo,
                       std::string& usuario, std::string& senha) = nullptr;
    // Keeps what the user gave for the alvo; an empty name and password forget it.
    void (*guardar)(const TnAlvoAutenticacao& alvo, const std::string& usuario,
                    const std::string& senha) = nullptr;
};

// A download the engine was asked for, handed to the program to offer; cancelled when it has
// not been accepted by the time TnEventos::Download returns. Used on the main thread.
class TnDownload {
public:
    enum class TnEstado { Pedido, Baixando, Concluido, Cancelado, Interrompido };
    // Why an interrupted download stopped.
    enum class TnFalha {
        Nenhuma,
        SemPermissao,
        SemEspaco,
        NomeLongo,
        GrandeDemais,
        Bloqueado,
        Gravacao,
        Conexao,
        Demora,
        ServidorInacessivel,
        ServidorNaoEntregou,
        AcessoRecusado,
        Certificado,
        Cancelado,
        Desconhecida,
    };

    virtual ~TnDownload() = default;
    // What the engine saw of the request that became this download (nullopt: nothing), with
    // what the main frame shows now as its page.
    virtual const std::optional<nPoliticaPagina::TnPedido>& Pedido() const = 0;
    // Whether a user's act started it, where the engine tells; nullopt where it does not.
    virtual std::optional<bool> PeloUsuario() const = 0;
    // Where its request stands among every request of the profile's pages (0: not seen),
    // and the latest of them now: a download whose request went out before another one's
    // question was answered belongs to the burst that question was for.
    virtual unsigned long long Ordem() const = 0;
    virtual unsigned long long OrdemAtual() const = 0;
    // The name its server gave it, unchanged.
    virtual QString NomeDoServidor() const = 0;
    // Saves it as `nome` in `pasta`.
    virtual void Aceitar(const QString& pasta, const QString& nome) = 0;
    virtual void Cancelar() = 0;
    virtual TnEstado Estado() const = 0;
    virtual qint64 Recebidos() const = 0;
    virtual qint64 Total() const = 0; // 0 or less: not told
    virtual QString Pasta() const = 0;
    virtual TnFalha Falha() const = 0;
    // `aviso` runs at every change of its state and size, until this object goes.
    virtual void AoMudar(std::function<void()> aviso) = 0;
};

// What the module needs to know of the engine object.
struct TnAjustes {
    QString userDataPath; // the profile's persistent storage folder
    QString cache;        // the profile's HTTP cache folder
    QList<TnExtensao> extensoes;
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
    // The page asked for a download; offered or cancelled before this returns.
    virtual void Download(const std::shared_ptr<TnDownload>& download) = 0;
    // Whether the user may be asked for a name and password at all (the page policy's
    // PodePerguntarCredenciais over the window's origins); refused, no box is shown.
    virtual bool PodePerguntarCredenciais(const nPoliticaPagina::TnPedidoCredenciais& pedido) = 0;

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
