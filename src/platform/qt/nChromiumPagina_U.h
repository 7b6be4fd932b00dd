// What the embedded browser does for the user around a page, inside the engine layer: links
// that ask for a new window go to the default browser, downloads are saved where the user
// chooses, the context menu holds only the editing items, the page's own dialogs (alert,
// confirm, prompt, the leave-page question) are Portuguese boxes titled as their window, and
// every permission a page asks for is refused. Part of the engine module, used by
// nChromium_webengine.cpp only.
#pragma once

#include <QUrl>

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

// Whether an address a page asks to open in a new window goes to the default browser:
// http, https and mailto only.
bool AbrirForaPermitido(const QUrl& url);

} // namespace nChromiumPagina
