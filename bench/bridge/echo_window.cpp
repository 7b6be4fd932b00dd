// The floor of the bridge benchmark: the same engine with a bare Qt WebChannel echo. The page's
// external.Notificar("OnOpenCall") reaches a native slot that answers at once with the
// buildRemoteButton call, with none of the client's checks, queue or dispatch;
// "CloseChatWindow" closes the window, which ends the program.
//
// With --isolated-world the trip takes the client's shape instead: the page-facing function
// hands the text over as a DOM event to a listener in a script world of its own, which holds
// the channel. That tells what the separation of the page from the channel costs by itself.
//   orvane_bench_echo_window URL [--isolated-world]
#include "../common/nBenchEngine_U.h"

#include <QApplication>
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

class TEco : public QObject {
    Q_OBJECT
public:
    TEco(QWidget* janela, QWebEnginePage* page) : FJanela(janela), FPage(page) {}

public slots:
    void Notificar(const QString& texto) {
        if (texto == QLatin1String("OnOpenCall")) {
            FPage->runJavaScript(QStringLiteral(
                "buildRemoteButton( [{ id: \"real\", name: \"VNC\" }, { id: \"anydesk\", name: "
                "\"Any Desk\" }])"));
        } else if (texto == QLatin1String("CloseChatWindow")) {
            QMetaObject::invokeMethod(FJanela, &QWidget::close, Qt::QueuedConnection);
        }
    }

private:
    QWidget* FJanela;
    QWebEnginePage* FPage;
};

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const bool isolado = argc > 2 && QByteArray(argv[2]) == "--isolated-world";
    const QWebEngineScript::ScriptWorldId mundoCanal =
        isolado ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld;
    nBench::PrepararEngineComoOCliente();
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("Bare WebChannel echo"));
    view.resize(415, 450);

    QFile fonte(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    fonte.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("eco"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(mundoCanal);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QString::fromUtf8(fonte.readAll()) +
                         QStringLiteral(R"JS(
(function () {
  var fila = [], eco = null;
  function notificar(a) {
    if (typeof a !== 'string') return;
    if (eco) eco.Notificar(a); else fila.push(a);
  }
  if (ISOLADO)
    document.addEventListener('eco-notificar', function (e) { notificar(e.detail); }, true);
  else
    window.external.Notificar = notificar;
  new QWebChannel(qt.webChannelTransport, function (canal) {
    eco = canal.objects.eco;
    fila.forEach(function (a) { eco.Notificar(a); });
    fila = [];
  });
})();
)JS")
                             .replace(QStringLiteral("ISOLADO"),
                                      isolado ? QStringLiteral("true") : QStringLiteral("false")));
    view.page()->scripts().insert(script);
    if (isolado) {
        QWebEngineScript pagina;
        pagina.setName(QStringLiteral("eco-pagina"));
        pagina.setInjectionPoint(QWebEngineScript::DocumentCreation);
        pagina.setWorldId(QWebEngineScript::MainWorld);
        pagina.setRunsOnSubFrames(false);
        pagina.setSourceCode(QStringLiteral(
            "window.external.Notificar = function (a) {\n"
            "  if (typeof a === 'string')\n"
            "    document.dispatchEvent(new CustomEvent('eco-notificar', { detail: a }));\n"
            "};\n"));
        view.page()->scripts().insert(pagina);
    }

    QWebChannel canal;
    TEco eco(&view, view.page());
    canal.registerObject(QStringLiteral("eco"), &eco);
    view.page()->setWebChannel(&canal, mundoCanal);

    view.load(QUrl(QString::fromUtf8(argv[1])));
    view.show();
    return app.exec();
}

#include "echo_window.moc"
