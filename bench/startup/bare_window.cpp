// The floor of the start-up benchmark: a bare Qt WebEngine window of the chat window's size
// that loads one address, with the same engine settings the client uses (single process;
// no sandbox as root) and nothing else.
#include <QApplication>
#include <QWebEngineView>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--single-process");
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("Bare WebEngine window"));
    view.resize(415, 450);
    view.load(QUrl(QString::fromUtf8(argv[1])));
    view.show();
    return app.exec();
}
