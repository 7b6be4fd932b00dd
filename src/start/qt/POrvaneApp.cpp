// Program entry: refuses unsupported systems, starts the embedded engine with its folders
// beside the executable, and hands over to the request dispatcher.
#include "engine/nChromium_U.h"
#include "engine/nVisualOpenGL_U.h"
#include "platform/nPlatform_U.h"
#include "start/qt/nEngineStart_U.h"
#include "start/qt/nRecusaSistema_U.h"
#include "start/qt/nRequestHandlers_U.h"
#include "support/qt/nCopiaCaixas_U.h"
#include "support/qt/nDialogs_U.h"
#include "support/qt/nTituloInteiro_U.h"
#include "support/qt/nUserInterfaceQt_U.h"

#include <QApplication>

#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    nPlatform::RegistrarArgv(argc, argv);
    // Qt WebEngine's OpenGL context, shared with the widgets, is made when the engine module
    // loads (after the first window has been painted), not with the application object. What
    // the toolkit needs to make windows that OpenGL can draw later without setting it up now
    // comes with its arguments.
    std::vector<std::string> extras = nVisualOpenGL::ArgumentosDoToolkit();
    std::vector<char*> argumentos(argv, argv + argc);
    for (std::string& a : extras) {
        argumentos.push_back(a.data());
    }
    int contagem = static_cast<int>(argumentos.size());
    argumentos.push_back(nullptr);
    QApplication app(contagem, argumentos.data());
    Q_INIT_RESOURCE(orvane);
    nInicio::CarregarTraducaoQt();
    TnOrvaneUtils::HabilitarCopiaDasCaixas();
    TnOrvaneUtils::HabilitarTituloInteiro();
    nUserInterfaceQt::Instalar();
    nInicio::VigiarUltimaJanela();

    int codigo = 0;
    try {
        // The refusal of an old system may open the browser, which can fail like any other
        // step of the start.
        if (!nInicio::ValidarVersaoWindows()) {
            return 0;
        }
        // Never destroyed: the engine is not shut down before the process ends.
        auto* engine = new TCefApplication;
        nInicio::ConfigurarEngine(*engine);
        // Without its files the engine says which are missing, and the launch goes on: its
        // window meets the engine as a page that cannot load, and offers the default browser.
        engine->StartMainProcess();
        TnRequestHandler::Iniciar();
    } catch (const std::exception& e) {
        TnOrvaneUtils::MensagemErro(QStringLiteral("Application Error"),
                                    QString::fromStdString(e.what()));
        codigo = 1;
    }
    // The engine's teardown at exit gets a bounded time: nothing a page does keeps the
    // process alive once its last window has closed.
    nInicio::LimitarFimDoProcesso(codigo);
    return codigo;
}
