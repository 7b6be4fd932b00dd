// The floor of the start-up benchmark: a bare Qt WebEngine window of the chat window's size
// that loads one address with the engine set up as the client sets it up (Chromium's own
// process model, no background networking, no sandbox as root, a disk profile with its
// storage and cache in the given folder) and nothing else.
// With --single-process, the engine runs in a single process instead, for reference.
//   orvane_bench_bare_window URL PROFILE_FOLDER [--single-process]
#include "../common/nBenchEngine_U.h"

#include <QApplication>
#include <QDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    nBench::PrepararEngineComoOCliente(argc > 3 && QByteArray(argv[3]) == "--single-process");
    QApplication app(argc, argv);

    const QDir pasta(QString::fromLocal8Bit(argv[2]));
    QWebEngineProfile profile(QStringLiteral("bare"));
    profile.setPersistentStoragePath(pasta.filePath(QStringLiteral("User Data")));
    profile.setCachePath(pasta.filePath(QStringLiteral("cache")));
    QWebEngineView view;
    auto* page = new QWebEnginePage(&profile, &view);
    view.setPage(page);
    view.setWindowTitle(QStringLiteral("Bare WebEngine window"));
    view.resize(415, 450);
    view.load(QUrl(QString::fromUtf8(argv[1])));
    view.show();
    // The view, and the page with it, goes before the profile.
    return app.exec();
}
