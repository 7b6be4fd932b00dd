// The engine's side of what the embedded browser does for the user around a page: it hands
// the engine's requests to the page policy (politica/nPoliticaPagina_U.h) and carries out its
// answers. Links that ask for a new window go to the default browser; downloads go to the
// window (TnEventos::Download), with what the engine saw of the request that became each; the
// context menu holds only the editing items; the page's own dialogs (alert, confirm, prompt,
// the leave-page question) are Portuguese boxes titled as their window; permissions are
// refused; a proxy or a site that may ask for a name and password gets a Portuguese box; and a
// failed load shows a page of the client's own instead of the engine's. Part of the engine
// module, used by its browser and load reporter.
#pragma once

#include "engine/nChromiumMotor_U.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace nChromiumPagina {

// A view with its page on `profile`, with the behaviours above. The page is a child of the
// view.
QWebEngineView* CriarVisao(QWebEngineProfile* profile, QWidget* parent, QWebEnginePage** page);

// Readies the profile for its pages: the hand-over of its downloads to the page's window, with
// what the page's record of its requests (which frame, which document started each) says of
// the request that became each.
void PrepararPerfil(QWebEngineProfile* profile);

// Where the page's downloads and questions for credentials are reported from now on; null:
// nowhere (every download is then cancelled, every question refused).
void Reportar(QWebEnginePage* page, nMotor::TnEventos* eventos);

// Where the addresses for the default browser go: the program's own opener, which the module
// cannot reach by itself (nChromiumMotor_U.h). Set before the first view is made.
void DefinirNavegadorPadrao(void (*abrir)(const std::string& url));

// Puts the client's own page for a failed load in place of the engine's error page (which is
// in English and names the failed address in full, a token included): `texto` and a "Tentar
// novamente" button, nothing of the address. The engine's own error page is never shown.
void MostrarPaginaDeErro(QWebEnginePage* page, const QString& texto);
// Whether `url` is the address of the page MostrarPaginaDeErro last put in `page`.
bool EhPaginaDeErro(const QWebEnginePage* page, const QUrl& url);
// What the page's "Tentar novamente" button does; run later, outside the engine's callback.
void AoTentarNovamente(QWebEnginePage* page, std::function<void()> acao);

// How many main-frame requests a document of `page` has started so far (a script's redirect, a
// refresh, a link, a form), as they went out: the client's own loads and their HTTP redirects
// are not counted. A request goes out before anything of its answer can load, so a load that
// ends with this count unchanged since the client's own navigation began is that navigation's.
unsigned long long NavegacoesDaPagina(const QWebEnginePage* page);

// The program's store of credentials, for the proxies and sites that ask a page for a name
// and password. Set before the first view is made.
void DefinirCredenciais(const nMotor::TnCredenciaisRede& credenciais);

// Whether the page's current main-frame load met a proxy or a site asking for a name and
// password that went without (the user cancelled, or the third try was refused): its end is
// a failed load, whatever page the engine shows for it. Cleared when the next load starts.
bool AutenticacaoRecusada(const QWebEnginePage* page);

} // namespace nChromiumPagina
