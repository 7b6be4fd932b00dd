// What the embedded browser does for the user around a page, inside the engine layer: links
// that ask for a new window go to the default browser, downloads are saved where the user
// chooses, the context menu holds only the editing items, the page's own dialogs (alert,
// confirm, prompt, the leave-page question) are Portuguese boxes titled as their window, and
// every permission a page asks for is refused. Used by nChromium_U only.
#pragma once

#include <QUrl>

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

// Whether an address a page asks to open in a new window goes to the default browser:
// http, https and mailto only.
bool AbrirForaPermitido(const QUrl& url);

} // namespace nChromiumPagina
