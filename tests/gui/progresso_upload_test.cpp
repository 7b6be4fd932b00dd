// The upload progress in the chat window: a thin bar per running upload kind over the
// browser area, following the bytes the upload has sent, gone at the end. The service is a
// loopback peer that reads uploads slowly and answers each kind when the test lets it.
#include "support/nQtTeste_U.h"

#include "chat/qt/nFrmChatOrvaneClient_U.h"
#include "chat/qt/nProgressoUploads_U.h"
#include "platform/nPlatform_U.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QProgressBar>
#include <QWebEngineView>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace nQtTeste;

namespace {

// Records the page functions the window runs, in order, in the page's title.
const std::string KPaginaChat = R"(<html><head><title></title><script>
    var chamadas = [];
    function registrar(nome) { chamadas.push(nome); document.title = chamadas.join(","); }
    function notifySendFile() { registrar("notifySendFile"); }
    function notifySendPrintScreen() { registrar("notifySendPrintScreen"); }
    function enabledButton(s) { registrar("enabledButton" + s); }
    function uploadFile(n, u) { registrar("uploadFile:" + n); }
    function processfailSendFile() { registrar("processfailSendFile"); }
    </script></head><body>chat</body></html>)";

// The support service: the chat page, and an upload endpoint that reads slowly through a
// small receive window and holds each kind's answer until it is released.
class TnServicoLento {
public:
    TnServicoLento() {
        FServidor.set_keep_alive_max_count(1);
        FServidor.set_socket_options([](socket_t s) {
            const int um = 1;
            ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
            // Accepted connections inherit it: the client's bytes cannot pile up here.
            const int janela = 32 * 1024;
            ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &janela, sizeof janela);
        });
        FServidor.Get("/api/atendimentocliente", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(KPaginaChat, "text/html; charset=utf-8");
        });
        FServidor.Post("/arquivo/upload", [this](const httplib::Request& req,
                                                 httplib::Response& res,
                                                 const httplib::ContentReader& leitor) {
            std::string nome;
            if (req.is_multipart_form_data()) {
                leitor(
                    [&](const httplib::MultipartFormData& parte) {
                        nome = parte.filename;
                        return true;
                    },
                    [](const char*, size_t n) {
                        // About 8 MB/s, however the bytes come in: over a second for the file.
                        std::this_thread::sleep_for(std::chrono::microseconds(n / 8));
                        return true;
                    });
            }
            const bool screenshot = nome.rfind("ScreenShot_", 0) == 0;
            {
                std::unique_lock<std::mutex> trava(FTrava);
                FMudou.wait(trava, [&] { return FParar || FLiberado[screenshot]; });
            }
            res.set_content("{\"files\":[{\"name\":\"" + nome +
                                "\",\"size\":1,\"url\":\"http://h/x\",\"thumbnailUrl\":\"\"}]}",
                            "application/json");
        });
        FPorta = FServidor.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServidor.listen_after_bind(); });
        while (!FServidor.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~TnServicoLento() {
        {
            std::lock_guard<std::mutex> trava(FTrava);
            FParar = true;
        }
        FMudou.notify_all();
        FServidor.stop();
        FThread.join();
    }
    void Liberar(bool AScreenshot) {
        {
            std::lock_guard<std::mutex> trava(FTrava);
            FLiberado[AScreenshot] = true;
        }
        FMudou.notify_all();
    }
    std::string Raiz() const { return "http://127.0.0.1:" + std::to_string(FPorta); }

private:
    httplib::Server FServidor;
    int FPorta = 0;
    std::thread FThread;
    std::mutex FTrava;
    std::condition_variable FMudou;
    bool FLiberado[2] = {false, false};
    bool FParar = false;
};

class ProgressoUpload : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Engine();
        App().setQuitOnLastWindowClosed(false);
    }
    void SetUp() override {
        nPlatform::DefinirArgumentos({"orvane", "-Url", FServico.Raiz(), "-token", "VE9LRU4="});
        FJanela = std::make_unique<TnFrmChatOrvaneClient>();
        FJanela->Iniciar();
        FJanela->resize(415, 450);
        FJanela->move(200, 150);
        FJanela->Abrir();
        ASSERT_TRUE(EsperarAte([this] { return FJanela->ChromiumWindow()->isVisible(); }));
        // The largest file the page lets through: more than the socket buffers hold.
        FArquivo = FPasta.filePath(QStringLiteral("relatorio.pdf"));
        std::ofstream(FArquivo.toStdString(), std::ios::binary) << "%PDF";
        std::filesystem::resize_file(FArquivo.toStdString(), 10485760);
    }
    void TearDown() override {
        FJanela.reset();
        nPlatform::RestaurarArgumentos();
    }

    QString Chamadas() const {
        auto* view = qobject_cast<QWebEngineView*>(FJanela->ChromiumWindow()->View());
        return view ? view->title() : QString();
    }
    void Comando(const QString& ATexto) {
        FJanela->ChromiumWindow()->ExecuteJavaScriptMainFrame(
            QStringLiteral("external.Notificar('%1')").arg(ATexto));
    }
    // Asks for a file upload as the page does and picks the big file in the dialog.
    // Answers the open-file dialog the command opens with the file, once it shows. Seen as it
    // shows rather than looked for by a timer: on Qt 6.8 a timer started before the dialog's
    // own event loop was seen not to run again until that loop ended.
    void EnviarArquivo() {
        new TnRespostaArquivo(FArquivo);
        Comando(QStringLiteral("FileUploadClient|pdf"));
    }
    class TnRespostaArquivo : public QObject {
    public:
        explicit TnRespostaArquivo(QString arquivo) : FArquivo(std::move(arquivo)) {
            qApp->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* dialogo = qobject_cast<QFileDialog*>(o);
            if (dialogo != nullptr && e->type() == QEvent::Show) {
                qApp->removeEventFilter(this);
                dialogo->selectFile(FArquivo);
                QMetaObject::invokeMethod(dialogo, &QDialog::accept, Qt::QueuedConnection);
                deleteLater();
            }
            return QObject::eventFilter(o, e);
        }

    private:
        QString FArquivo;
    };
    QProgressBar* Barra(TnProgressoUploads::TnTipo ATipo) const {
        return FJanela->FProgressoUploads->Barra(ATipo);
    }
    // Visible, along the top edge at `ALinha` bar heights down, over the browser area.
    void EsperarBarraNoTopo(QProgressBar* ABarra, int ALinha) {
        ASSERT_TRUE(EsperarAte([&] { return ABarra->isVisible(); }));
        const int altura = TnProgressoUploads::KAlturaBarra;
        EXPECT_EQ(ABarra->geometry(), QRect(0, ALinha * altura, FJanela->width(), altura));
        EXPECT_EQ(FJanela->childAt(ABarra->geometry().center()), ABarra)
            << "the bar is hidden behind another widget";
        EXPECT_TRUE(FJanela->ChromiumWindow()->geometry().contains(ABarra->geometry()));
    }

    TnServicoLento FServico;
    std::unique_ptr<TnFrmChatOrvaneClient> FJanela;
    QTemporaryDir FPasta;
    QString FArquivo;
};

TEST_F(ProgressoUpload, ABarraDoArquivoSegueOsBytesEnviadosESaiNoFim) {
    QProgressBar* barra = Barra(TnProgressoUploads::KArquivo);
    EXPECT_FALSE(barra->isVisible());
    EnviarArquivo();
    EsperarBarraNoTopo(barra, 0);
    EXPECT_FALSE(Barra(TnProgressoUploads::KScreenshot)->isVisible());
    EXPECT_FALSE(barra->isTextVisible());
    EXPECT_EQ(barra->accessibleName(), QStringLiteral("Enviando arquivo"));

    // While the service reads, the bar fills, never going back. Until libcurl knows the
    // body's size, the bar shows only that something runs (an empty range).
    std::vector<int> valores;
    ASSERT_TRUE(EsperarAte([&] {
        if (barra->maximum() == 0)
            return false;
        if (valores.empty() || valores.back() != barra->value())
            valores.push_back(barra->value());
        return barra->value() == barra->maximum();
    }));
    EXPECT_TRUE(std::is_sorted(valores.begin(), valores.end()));
    EXPECT_TRUE(std::any_of(valores.begin(), valores.end(), [&](int v) {
        return v > 0 && v < barra->maximum();
    })) << "no value between empty and full";
    // Every byte is sent, the answer is still held: the bar stays until the upload ends.
    Processar(300);
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(Chamadas(), QStringLiteral("notifySendFile"));

    FServico.Liberar(false);
    ASSERT_TRUE(EsperarAte([&] { return Chamadas().contains(QStringLiteral("uploadFile")); }));
    EXPECT_FALSE(barra->isVisible());
    EXPECT_EQ(
        Chamadas(),
        QStringLiteral("notifySendFile,enabledButton.fileinput-button,uploadFile:relatorio.pdf"));
}

TEST_F(ProgressoUpload, CadaTipoDeUploadEmCursoTemBarraPropria) {
    QProgressBar* arquivo = Barra(TnProgressoUploads::KArquivo);
    QProgressBar* screenshot = Barra(TnProgressoUploads::KScreenshot);
    EnviarArquivo();
    EsperarBarraNoTopo(arquivo, 0);
    Comando(QStringLiteral("PrintScreenClient"));
    ASSERT_TRUE(EsperarAte([&] { return Chamadas().contains("notifySendPrintScreen"); }));
    EsperarBarraNoTopo(screenshot, 1);
    EXPECT_TRUE(arquivo->isVisible());
    EXPECT_EQ(arquivo->y(), 0);
    EXPECT_EQ(screenshot->accessibleName(), QStringLiteral("Enviando captura de tela"));

    FServico.Liberar(true);
    ASSERT_TRUE(EsperarAte([&] { return Chamadas().contains("uploadFile:ScreenShot_"); }));
    EXPECT_FALSE(screenshot->isVisible());
    EXPECT_TRUE(arquivo->isVisible());
    EXPECT_EQ(arquivo->y(), 0);

    FServico.Liberar(false);
    ASSERT_TRUE(EsperarAte([&] { return Chamadas().contains("uploadFile:relatorio.pdf"); }));
    EXPECT_FALSE(arquivo->isVisible());
    EXPECT_FALSE(screenshot->isVisible());
}

} // namespace
