// The Qt side of the attachments: upload completions delivered through the event loop, the
// screen capture and the open-file prompt.
#include "support/nQtTeste_U.h"

#include "support/qt/nAnexosQt_U.h"
#include "support/qt/nCapturaTela_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using nQtTeste::App;
using nQtTeste::EsperarAte;

// The wait for the worker and the pause after it turn no events, so a completion run straight on
// the worker's thread would already show in Finished(). Only EsperarAte lets the loop deliver it.
TEST(UploadQt, ConclusaoRodaNaThreadPrincipalPeloLacoDeEventos) {
    App();
    TnOrvaneUtils::InstalarPostadorUploadQt();
    TThreadHttpPost t;
    // Atomic because the method sets it on the worker's thread while this one polls it.
    std::atomic<bool> executou{false};
    t.SetarMetodo([&] {
        executou = true;
        return std::string("{}");
    });
    QThread* threadDaConclusao = nullptr;
    t.SetOnTerminate([&](TThreadHttpPost*) { threadDaConclusao = QThread::currentThread(); });
    t.Start();
    while (!executou) {
        std::this_thread::yield();
    }
    // Without the event loop nothing is delivered, however long the worker has been done.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(t.Finished());
    ASSERT_TRUE(EsperarAte([&] { return t.Finished(); }));
    // The application object belongs to the main thread, so equality here means that the callback
    // did not run on the worker's.
    EXPECT_EQ(threadDaConclusao, App().thread());
    EXPECT_EQ(t.Retorno(), "{}");
}

// The thread object is destroyed when its method has run but before this thread has turned any
// event, the moment at which a finished upload could still have a completion on its way to an
// owner that is gone.
TEST(UploadQt, DonoQueSaiAntesDoLacoDeEventosNaoRecebeConclusao) {
    App();
    TnOrvaneUtils::InstalarPostadorUploadQt();
    bool completou = false;
    // Both flags live outside the block because the lambdas hold them by reference, and a
    // completion arriving after the block would still write to one of them.
    std::atomic<bool> executou{false};
    {
        TThreadHttpPost t;
        t.SetarMetodo([&] {
            executou = true;
            return std::string();
        });
        t.SetOnTerminate([&](TThreadHttpPost*) { completou = true; });
        t.Start();
        while (!executou) {
            std::this_thread::yield();
        }
    }
    // Turning the loop for 300 ms gives a stray completion its chance to arrive. Without it the
    // expectation below would hold trivially.
    nQtTeste::Processar(300);
    EXPECT_FALSE(completou);
}

TEST(CapturaTelaJpg, EhUmJpegDaTelaPrincipalUmParaUm) {
    App();
    QScreen* tela = QGuiApplication::primaryScreen();
    ASSERT_NE(tela, nullptr);
    const TnOrvaneUtils::TJPEGImage jpg = TnOrvaneUtils::CapturaTelaJpg(nullptr);
    // FF D8 is the marker every JPEG stream starts with.
    ASSERT_TRUE(jpg.Dados().startsWith("\xFF\xD8"));
    const QImage imagem = QImage::fromData(jpg.Dados(), "JPG");
    // The screen's geometry is in device-independent pixels, the picture in physical ones: at a
    // ratio of 1.5, a screen of 1920x1080 must give 2880x1620.
    EXPECT_EQ(imagem.size(), tela->geometry().size() * tela->devicePixelRatio());

    QTemporaryDir pasta;
    const std::string arquivo = (pasta.path() + "/ScreenShot_01012024000000.jpg").toStdString();
    QFile(QString::fromStdString(arquivo)).open(QIODevice::WriteOnly); // an older file is replaced
    jpg.SaveToFile(arquivo);
    QFile lido(QString::fromStdString(arquivo));
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    // Compared byte by byte: the file holds the very bytes in memory, not a second encoding of the
    // picture.
    EXPECT_EQ(lido.readAll(), jpg.Dados());

    // The folder "nao" is never made, so the file cannot be created. The failure must come as an
    // exception whose text names the path.
    const std::string semPasta = (pasta.path() + "/nao/existe.jpg").toStdString();
    try {
        jpg.SaveToFile(semPasta);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(semPasta), std::string::npos) << e.what();
    }
}

TEST(PromptOpenFile, PedeUmArquivoExistenteDeQualquerNomeEDevolveOCaminho) {
    App();
    QTemporaryDir pasta;
    const QString arquivo = pasta.path() + "/sem_extensao";
    // The file has to exist beforehand, since the prompt accepts only existing files.
    QFile(arquivo).open(QIODevice::WriteOnly);
    const QString tituloEsperado = QStringLiteral("Selecione um arquivo para enviar ao atendente");
    struct Case {
        bool aceitar;
        std::string esperado; // the path in the system's own form
    };
    for (const Case& c :
         {Case{true, QDir::toNativeSeparators(arquivo).toStdString()}, Case{false, ""}}) {
        SCOPED_TRACE(c.aceitar);
#ifdef _WIN32
        // The system's own dialog, answered through its controls.
        std::atomic<bool> visto{false};
        // The prompt holds this thread until it is answered, so the answer comes from another one,
        // started first. It is joined before its flag is checked and before the next case reuses
        // the title.
        std::thread resposta = nQtTeste::ResponderDialogoNativo(
            tituloEsperado, c.aceitar ? QDir::toNativeSeparators(arquivo) : QString(), visto);
        EXPECT_EQ(TnOrvaneUtils::PromptOpenFile({"pdf", "png"}), c.esperado);
        resposta.join();
        EXPECT_TRUE(visto) << "no dialog titled as the prompt";
#else
        // The modes start at values other than the expected ones, so a dialog that was never
        // inspected fails the checks below.
        QString titulo, sufixo;
        QStringList filtros;
        QFileDialog::FileMode modo = QFileDialog::AnyFile;
        QFileDialog::AcceptMode aceite = QFileDialog::AcceptSave;
        // Queued before the prompt opens, because PromptOpenFile returns only once the dialog is
        // closed: the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            EsperarAte(
                [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); });
            auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            titulo = dialogo->windowTitle();
            filtros = dialogo->nameFilters();
            sufixo = dialogo->defaultSuffix();
            modo = dialogo->fileMode();
            aceite = dialogo->acceptMode();
            if (c.aceitar) {
                dialogo->selectFile(arquivo);
                // QFileDialog makes accept() protected while QDialog has it public. The call is
                // virtual, so the file dialog's own version still runs, with its check of the
                // selected name.
                static_cast<QDialog*>(dialogo)->accept(); // as the Open button does
            } else {
                dialogo->reject();
            }
        });
        EXPECT_EQ(TnOrvaneUtils::PromptOpenFile({"pdf", "png"}), c.esperado);
        EXPECT_EQ(titulo, tituloEsperado);
        // One filter that lets every file through, names without a dot included.
        EXPECT_EQ(filtros, QStringList{QStringLiteral("All files (*)")});
        EXPECT_TRUE(sufixo.isEmpty());
        EXPECT_EQ(modo, QFileDialog::ExistingFile);
        EXPECT_EQ(aceite, QFileDialog::AcceptOpen);
#endif
    }
}

} // namespace
