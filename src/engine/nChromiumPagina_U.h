// What the embedded browser does for the user around a page, inside the engine layer: links
// that ask for a new window go to the default browser, downloads are saved where the user
// chooses, the context menu holds only the editing items, the page's own dialogs (alert,
// confirm, prompt, the leave-page question) are Portuguese boxes titled as their window,
// every permission a page asks for is refused, a proxy or a site that asks for a name and
// password gets a Portuguese box too, and a failed load shows a page of the client's own
// instead of the engine's. Part of the engine module, used by its browser and load reporter.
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

// Offers the profile's downloads to the user: a save dialog in the Downloads folder, then a
// progress window of their own beside the window that asked.
void TratarDownloads(QWebEngineProfile* profile);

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

// The program's store of credentials, for the proxies and sites that ask a page for a name
// and password. Set before the first view is made.
void DefinirCredenciais(const nMotor::TnCredenciaisRede& credenciais);

// Whether the page's current main-frame load met a proxy or a site asking for a name and
// password that went without (the user cancelled, or the third try was refused): its end is
// a failed load, whatever page the engine shows for it. Cleared when the next load starts.
bool AutenticacaoRecusada(const QWebEnginePage* page);

// The name the save dialog proposes for a download named `nome` by its server: control
// characters (bidirectional ones included, which can hide a name's real extension) become
// "_", and leading dots are dropped, so that nothing is saved as a hidden file unasked.
QString NomePropostoDownload(const QString& nome);

// Whether an address a page asks to open in a new window goes to the default browser:
// http, https and mailto only.
bool AbrirForaPermitido(const QUrl& url);

} // namespace nChromiumPagina
