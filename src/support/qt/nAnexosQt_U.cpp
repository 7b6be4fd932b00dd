#include "support/qt/nAnexosQt_U.h"

#include "platform/nPlatform_U.h"
#include "support/qt/nDialogs_U.h"
#include "support/qt/nUserInterfaceQt_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
#include <mutex>

namespace TnOrvaneUtils {

std::string PromptOpenFile(const std::vector<std::string>&) {
    // "All files (*.*)" on Windows, "All files (*)" elsewhere.
    const QString escolhido =
        EscolherArquivo(QStringLiteral("Selecione um arquivo para enviar ao atendente"),
                        QStringLiteral("All files (%1)")
                            .arg(QString::fromStdString(nPlatform::PadraoTodosArquivos())));
    // Cancelling yields an empty choice, which is returned as such without going through the path
    // conversion.
    return escolhido.isEmpty() ? std::string() : nUserInterfaceQt::CaminhoDoDialogo(escolhido);
}

void InstalarPostadorUploadQt() {
    static std::once_flag umaVez;
    std::call_once(umaVez, [] {
        TThreadHttpPost::InstalarPostador([](std::function<void()> ATarefa) {
            QCoreApplication* app = QCoreApplication::instance();
            if (app != nullptr) {
                QMetaObject::invokeMethod(app, std::move(ATarefa), Qt::QueuedConnection);
            }
        });
    });
}

} // namespace TnOrvaneUtils
