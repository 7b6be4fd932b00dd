// The floor of the bridge benchmark: the same engine with a bare Qt WebChannel echo. The page's
// external.Notificar("OnOpenCall") reaches a native slot that answers at once with the
// buildRemoteButton call, with none of the client's checks, queue or dispatch.
#include <QApplication>
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <unistd.h>

class TEco : public QObject {
    Q_OBJECT
public:
    explicit TEco(QWebEnginePage* page) : FPage(page) {}

public slots:
    void Notificar(const QString& texto) {
        if (texto == QLatin1String("OnOpenCall")) {
            FPage->runJavaScript(QStringLiteral(
                "buildRemoteButton( [{ id: \"real\", name: \"VNC\" }, { id: \"anydesk\", name: "
                "\"Any Desk\" }])"));
        }
    }

private:
    QWebEnginePage* FPage;
};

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
    view.setWindowTitle(QStringLiteral("Bare WebChannel echo"));
    view.resize(415, 450);

    QFile fonte(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    fonte.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("eco"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QString::fromUtf8(fonte.readAll()) + QStringLiteral(R"JS(
(function () {
  var fila = [], eco = null;
  window.external.Notificar = function (a) {
    if (typeof a !== 'string') return;
    if (eco) eco.Notificar(a); else fila.push(a);
  };
  new QWebChannel(qt.webChannelTransport, function (canal) {
    eco = canal.objects.eco;
    fila.forEach(function (a) { eco.Notificar(a); });
    fila = [];
  });
})();
)JS"));
    view.page()->scripts().insert(script);

    QWebChannel canal;
    TEco eco(view.page());
    canal.registerObject(QStringLiteral("eco"), &eco);
    view.page()->setWebChannel(&canal, QWebEngineScript::MainWorld);

    view.load(QUrl(QString::fromUtf8(argv[1])));
    view.show();
    return app.exec();
}

#include "echo_window.moc"
