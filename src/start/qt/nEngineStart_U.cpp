#include "start/qt/nEngineStart_U.h"

#include "chat/qt/nFrmChatOrvaneClient_U.h"
#include "engine/nChromium_U.h"
#include "platform/nPlatform_U.h"
#include "start/nProgramEntry_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/qt/nDialogs_U.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using TnRelogio = std::chrono::steady_clock;

// When the last window closed, in the clock's ticks; zero while none has.
std::atomic<TnRelogio::rep> gUltimaJanelaFechada{0};

} // namespace

namespace nInicio {

void ConfigurarEngine(TCefApplication& AApp) {
    AApp.OnWebKitInitialized = [] { TnFrmChatOrvaneClient::RegistrarExtensaoExternal(); };
    const QString pasta = TCefApplication::PastaEngine();
    AApp.FrameworkDirPath = pasta;
    AApp.ResourcesDirPath = pasta;
    AApp.LocalesDirPath = pasta + QStringLiteral("locales");
    AApp.EnableGPU = true;
    // The profile is written: beside the program's engine files where the program folder can
    // be written, else in the user's own folder; the engine's files are read from beside the
    // program either way. Its folder is one of this user's, made through the data folder
    // without following a link (PegarCriarPastaPrivada); where that cannot be, in the user's
    // own folder, checked the same way, and where neither can, where Qt WebEngine puts it.
    std::string pastaPerfil;
    try {
        pastaPerfil = nSuporte::PegarCriarPastaPrivada("engine_chrome\\");
    } catch (const std::exception&) {
        const std::string usuario = nPlatform::PastaDadosDoUsuario();
        std::string motivo;
        if (!usuario.empty() &&
            nPlatform::PrepararPastasSemLinks(usuario, {"engine_chrome"}, true, motivo)) {
            pastaPerfil = nPlatform::JuntarCaminho(usuario, "engine_chrome\\");
        }
    }
    if (!pastaPerfil.empty()) {
        const QString perfil = QDir::toNativeSeparators(QString::fromStdString(pastaPerfil));
        AApp.Cache = perfil + QStringLiteral("cache");
        AApp.Cookies = perfil + QStringLiteral("cookies");
        AApp.UserDataPath = perfil + QStringLiteral("User Data");
    }
}

void CarregarTraducaoQt() {
    static QTranslator traducao;
    if (traducao.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&traducao);
    }
}

void VigiarUltimaJanela() {
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed,
                     [] { gUltimaJanelaFechada = TnRelogio::now().time_since_epoch().count(); });
}

void LimitarFimDoProcesso(int ACodigo) {
    // The log's last lines first, within their own bound: the cut below would drop them.
    nSuporte::DescarregarLog(nSuporte::KEsperaFimLogMs);
    const TnRelogio::rep fechada = gUltimaJanelaFechada;
    const TnRelogio::time_point desde =
        fechada != 0 ? TnRelogio::time_point(TnRelogio::duration(fechada)) : TnRelogio::now();
    const TnRelogio::time_point prazo = desde + std::chrono::milliseconds(KMsFimProcesso);
    // Detached: a normal end comes first and takes this thread with it.
    std::thread([ACodigo, prazo] {
        std::this_thread::sleep_until(prazo);
        std::_Exit(ACodigo);
    }).detach();
}

} // namespace nInicio
