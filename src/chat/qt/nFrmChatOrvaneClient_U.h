// The chat window: the support service's chat page in the embedded browser, a loading
// picture until the page has loaded, the default-browser fallback when it cannot load, the
// close protocol, and the page command bridge (external.Notificar). The attachment
// handlers live in nFrmChatOrvaneClient_Anexos.cpp, the remote-assistance handlers in
// nFrmChatOrvaneClient_Remoto.cpp.
#pragma once

#include "chat/nPageCommands_U.h"
#include "chat/nRegraRemetente_U.h"
#include "chat/qt/nJanelaEngine_U.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QStackedWidget;
class QTimer;
class TChromiumWindow;
class TThreadHttpPost;
class TnProgressoUploads;
class TnPanel;
class TnScrollBox;

class TnFrmChatOrvaneClient : public QWidget, public nPageCommands::TnPageCommandHost {
    Q_OBJECT
public:
    explicit TnFrmChatOrvaneClient(QWidget* parent = nullptr);
    ~TnFrmChatOrvaneClient() override;

    void Iniciar();
    void Abrir();
    void SetarModoCarregando();
    void SetarModoChat();
    QString MontarUrl(bool AEhTalmiro) const;
    // The root for the upload endpoint; reads only launch parameters, so a worker thread may
    // call it.
    QString GetUrlRoot() const;
    void AbrirUrlNoBrowser(bool AFechar) override;
    void RefreshChat() override;
    void Fechar();
    // Runs an answer script in the page's main frame, unless the main frame now shows a
    // document of another origin than the service's.
    void ResponderPagina(const QString& AScript);

    bool ConfirmarSair() const;
    void SetarConfirmarSair(bool AValor);
    // Load errors offer the default browser now (loading mode, or after "Refresh").
    bool ErrosOferecemNavegador() const;

    // Registers the page-facing object "external" with its function Notificar. Called once
    // by the program entry from the engine's WebKit-initialised hook.
    static void RegistrarExtensaoExternal();

    // Runs one page command text now (split, table, error box).
    void Notificar(const QString& Tipo);

    // Page command handlers, each taking the split fields.
    void PrintScreenClient() override;
    void FileUploadClient(const std::vector<std::string>& fields) override;
    void ConectarAtendenteVNC(const std::vector<std::string>& fields) override;
    void DesconectarAtendenteVNC() override;
    void CloseChatWindow(const std::vector<std::string>& fields) override;
    void CloseChatWindowWithQuery(const std::vector<std::string>& fields) override;
    void OnOpenCall() override;
    void QueryClose(const std::vector<std::string>& fields) override;
    void OnReceiveMessage() override;

    // Upload completions, run on the window's thread once the worker's function has ended.
    void ThreadScreenshotTerminate(TThreadHttpPost* Sender);
    void ThreadUploadTerminate(TThreadHttpPost* Sender);
    void ProcessarRetornoUpload(TThreadHttpPost* AThread, const QString& ASelector,
                                const QString& APrefixoErro);

    // The browser area; created by Iniciar, owned by the window.
    TChromiumWindow* ChromiumWindow() const { return FChromiumWindow; }
    // The running uploads' progress over the browser area; owned by the window.
    TnProgressoUploads* FProgressoUploads = nullptr;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Chromium1ProcessMessageReceived(const TnMensagemPagina& message);
    // Carries out what the window's state machine asks for (nEstadoJanela_U).
    void Executar(const nEstadoJanela::TnAcao& AAcao);
    // The screenshot once the hidden window has left the screen; the window shows again.
    void Capturar();
    void Reexibir();
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void Timer1Timer();
    void nLabel1Click();

    // TnPageCommandHost
    void MostrarErro(const std::string& AMensagem) override;
    bool ComandosEsperam() const override;

    void TrocarBotaoMaximizar(bool APresente);

    TChromiumWindow* FChromiumWindow = nullptr;
    QStackedWidget* pgc1 = nullptr;
    QWidget* ts1 = nullptr;
    QWidget* ts2 = nullptr;
    TnScrollBox* nScrollBox1 = nullptr;
    TnPanel* nPanelBar = nullptr;
    QLabel* img1 = nullptr;
    QLabel* img2 = nullptr;
    QTimer* Timer1 = nullptr;
    // The window's life: loading, chat, a lost page, the offer, the close (nEstadoJanela_U).
    nJanelaEngine::TnControleJanela* FControle = nullptr;
    nPageCommands::TnFilaComandos FComandos;
    // Judges every page message before the queue sees it, and where answers may go.
    nPageCommands::TnRegraRemetente FRegraRemetente;

    std::unique_ptr<TThreadHttpPost> FThreadUpload;
    std::unique_ptr<TThreadHttpPost> FThreadScreenshot;
};
