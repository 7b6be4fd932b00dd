// Screenshot and file attachments of the chat window: both uploads run on a worker each, the
// page is told when one starts, when a chosen file is refused and when its button may be used
// again.
#include "chat/qt/nFrmChatOrvaneClient_U.h"

#include "chat/qt/nProgressoUploads_U.h"
#include "engine/nChromium_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/qt/nAnexosQt_U.h"
#include "support/qt/nCapturaTela_U.h"
#include "support/qt/nDialogs_U.h"
#include "upload/nHttpPost_U.h"
#include "upload/nOrvaneArquivos_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <QDateTime>

#include <exception>
#include <string>

namespace {

const char* const KPastaScreenshots = "temp\\orvane_screenshots\\";
const char* const KSeletorScreenshot = ".screenshot-button";
const char* const KSeletorArquivo = ".fileinput-button";
// The service's wording; it speaks of an image for a chosen file too.
const char* const KPrefixoErro = "Ocorreu um erro ao enviar a imagem:";
constexpr int KLimiteMb = 10;

// A worker whose function posts `AArquivo` to the upload endpoint, its progress shown as
// `ATipo`. The address is taken now: it only depends on the launch parameters, and the
// function then holds nothing of the window, which may be gone while an abandoned upload
// unwinds (the progress reports, like the completion, are dropped then).
std::unique_ptr<TThreadHttpPost> CriarWorkerUpload(const QString& AUrlRoot,
                                                   const std::string& AArquivo,
                                                   TnProgressoUploads* AProgresso,
                                                   TnProgressoUploads::TnTipo ATipo) {
    TnOrvaneUtils::InstalarPostadorUploadQt();
    auto worker = std::make_unique<TThreadHttpPost>();
    const std::string url = (AUrlRoot + QStringLiteral("/arquivo/upload")).toStdString();
    worker->SetarMetodo([url, AArquivo] { return nUpload::EnviarAnexo(url, AArquivo); });
    worker->SetOnProgress([AProgresso, ATipo](TThreadHttpPost*, int64_t feito, int64_t total) {
        AProgresso->Atualizar(ATipo, feito, total);
    });
    return worker;
}

// Starts the worker; false when its thread cannot be made. There is then no completion to
// free the upload kind: it is freed here, and once the command has ended the page gets its
// button back and the user the error, as for a failed upload.
bool IniciarWorker(TnFrmChatOrvaneClient& AJanela, std::unique_ptr<TThreadHttpPost>& AWorker,
                   const char* ASeletor) {
    try {
        AWorker->Start();
        return true;
    } catch (const std::exception& erro) {
        AWorker.reset();
        const QString botao = QString::fromStdString(nUpload::MontarEnabledButton(ASeletor));
        const QString texto = QString::fromUtf8(KPrefixoErro) + QStringLiteral(" ") +
                              QString::fromStdString(erro.what());
        QMetaObject::invokeMethod(
            &AJanela,
            [&AJanela, botao, texto] {
                AJanela.ResponderPagina(botao);
                TnOrvaneUtils::MensagemErro(QStringLiteral("Erro"), texto);
            },
            Qt::QueuedConnection);
        return false;
    }
}

} // namespace

void TnFrmChatOrvaneClient::PrintScreenClient() {
    hide();
    if (FThreadScreenshot) {
        if (!FThreadScreenshot->Finished()) {
            Reexibir();
            return;
        }
        FThreadScreenshot.reset();
    }
    // The capture waits for the hidden window to have left the screen (Capturar), without
    // holding the window's thread; the page's later commands wait for it (the machine's step).
    FControle->Tratar(nEstadoJanela::TnEvento::IniciarCaptura);
}

void TnFrmChatOrvaneClient::Capturar() {
    std::string falha;
    try {
        const TnOrvaneUtils::TJPEGImage imagem = TnOrvaneUtils::CapturaTelaJpg(this);
        const QString nome =
            QStringLiteral("ScreenShot_") +
            QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyHHmmss")) +
            QStringLiteral(".jpg");
        // A picture of the whole desktop: for this user alone, and never through a link.
        const QByteArray& dados = imagem.Dados();
        const std::string ANomeArqCompleto = nSuporte::GravarArquivoPrivado(
            KPastaScreenshots, nome.toStdString(),
            std::string_view(dados.constData(), static_cast<std::size_t>(dados.size())));

        FThreadScreenshot = CriarWorkerUpload(GetUrlRoot(), ANomeArqCompleto, FProgressoUploads,
                                              TnProgressoUploads::KScreenshot);
        ResponderPagina("notifySendPrintScreen()");
        FThreadScreenshot->SetOnTerminate(
            [this](TThreadHttpPost* s) { ThreadScreenshotTerminate(s); });
        if (IniciarWorker(*this, FThreadScreenshot, KSeletorScreenshot)) {
            FProgressoUploads->Iniciar(TnProgressoUploads::KScreenshot);
        }
    } catch (const std::exception& erro) {
        falha = erro.what();
    } catch (...) {
        falha = "Erro desconhecido";
    }
    // However the capture ended, the window comes back before any box about it, as the
    // command's own error would.
    Reexibir();
    if (!falha.empty()) {
        MostrarErro(falha);
    }
}

void TnFrmChatOrvaneClient::Reexibir() {
    show();
    repaint();
    if (FChromiumWindow != nullptr) {
        FChromiumWindow->Repaint();
    }
}

void TnFrmChatOrvaneClient::FileUploadClient(const std::vector<std::string>& fields) {
    if (FThreadUpload) {
        if (!FThreadUpload->Finished()) {
            return;
        }
        FThreadUpload.reset();
    }

    const std::string AFile = TnOrvaneUtils::PromptOpenFile({});
    if (AFile.empty()) {
        return;
    }

    bool recusado = TnOrvaneUtils::FileSizeGreaterThanMbSize(AFile, KLimiteMb);
    if (!recusado) {
        // Without a list from the page no extension is allowed.
        const std::vector<std::string> permitidas =
            fields.size() > 1 ? TnOrvaneUtils::StrToStrArray(fields[1], ';')
                              : std::vector<std::string>();
        recusado = !TnOrvaneUtils::InArrayIgnoreCase(nUpload::ExtensaoSemPonto(AFile), permitidas);
    }
    if (recusado) {
        ResponderPagina(QString::fromStdString(nUpload::MontarEnabledButton(KSeletorArquivo)));
        ResponderPagina("processfailSendFile()");
        return;
    }

    FThreadUpload =
        CriarWorkerUpload(GetUrlRoot(), AFile, FProgressoUploads, TnProgressoUploads::KArquivo);
    ResponderPagina("notifySendFile()");
    FThreadUpload->SetOnTerminate([this](TThreadHttpPost* s) { ThreadUploadTerminate(s); });
    if (IniciarWorker(*this, FThreadUpload, KSeletorArquivo)) {
        FProgressoUploads->Iniciar(TnProgressoUploads::KArquivo);
    }
}

void TnFrmChatOrvaneClient::ThreadScreenshotTerminate(TThreadHttpPost*) {
    FProgressoUploads->Encerrar(TnProgressoUploads::KScreenshot);
    ProcessarRetornoUpload(FThreadScreenshot.get(), QString::fromLatin1(KSeletorScreenshot),
                           QString::fromUtf8(KPrefixoErro));
}

void TnFrmChatOrvaneClient::ThreadUploadTerminate(TThreadHttpPost*) {
    FProgressoUploads->Encerrar(TnProgressoUploads::KArquivo);
    ProcessarRetornoUpload(FThreadUpload.get(), QString::fromLatin1(KSeletorArquivo),
                           QString::fromUtf8(KPrefixoErro));
}

void TnFrmChatOrvaneClient::ProcessarRetornoUpload(TThreadHttpPost* AThread,
                                                   const QString& ASelector,
                                                   const QString& APrefixoErro) {
    if (FControle->Estado().Encerrada())
        return;
    ResponderPagina(QString::fromStdString(nUpload::MontarEnabledButton(ASelector.toStdString())));
    if (!AThread->Erro().empty()) {
        TnOrvaneUtils::MensagemErro(QStringLiteral("Erro"),
                                    APrefixoErro + QStringLiteral(" ") +
                                        QString::fromStdString(AThread->Erro()));
        return;
    }
    ResponderPagina(QString::fromStdString(
        nUpload::MontarUploadFile(nUpload::LerRetornoUpload(AThread->Retorno()))));
}
