#include "start/qt/nEngineStart_U.h"

#include "chat/qt/nFrmChatOrvaneClient_U.h"
#include "platform/qt/nChromium_U.h"
#include "start/nProgramEntry_U.h"
#include "support/qt/nDialogs_U.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace TnOrvaneUtils {

bool ValidarVersaoWindows() {
    if (VersaoWindowsSuportada()) {
        return true;
    }
    const int resposta = MensagemSimNao(
        QStringLiteral("Este aplicativo não pode ser executado pois necessita do Windows 7 ou "
                       "superior.\r\nDeseja abrir o atendimento diretamente em seu navegador "
                       "padrão?"),
        mtWarning);
    if (resposta == mrYes) {
        AbrirAtendimentoNoBrowser();
    }
    return false;
}

void ConfigurarEngine(TCefApplication& _AApp) {
    _AApp.OnWebKitInitialized = [] { TnFrmChatOrvaneClient::RegistrarExtensaoExternal(); };
    const QString pasta = TCefApplication::PastaEngine();
    _AApp.FrameworkDirPath = pasta;
    _AApp.ResourcesDirPath = pasta;
    _AApp.LocalesDirPath = pasta + QStringLiteral("locales");
    _AApp.EnableGPU = true;
    _AApp.Cache = pasta + QStringLiteral("cache");
    _AApp.Cookies = pasta + QStringLiteral("cookies");
    _AApp.UserDataPath = pasta + QStringLiteral("User Data");
}

void CarregarTraducaoQt() {
    static QTranslator traducao;
    if (traducao.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&traducao);
    }
}

} // namespace TnOrvaneUtils
