// The chat window: the support service's chat page in the embedded browser, a loading
// picture until the page has loaded, the default-browser fallback when it cannot load, the
// close protocol, and the page command bridge (external.Notificar). The attachment
// handlers live in nFrmChatOrvaneClient_Anexos.cpp, the remote-assistance handlers in
// nFrmChatOrvaneClient_Remoto.cpp.
#pragma once

#include "chat/nPageCommands_U.h"
#include "chat/nRegraRemetente_U.h"
#include "chat/qt/nJanelaEngine_U.h"

#include <QEvent>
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
struct TnProcessMessage;

class TnFrmChatOrvaneClient : public QWidget, public nPageCommands::TnPageCommandHost {
    Q_OBJECT
public:
    // Private events the window posts to itself.
    static constexpr QEvent::Type EventoLoadError = nJanelaEngine::KEventoLoadError;
    static constexpr QEvent::Type EventoLoadEnd = static_cast<QEvent::Type>(0x8102);
    static constexpr QEvent::Type EventoComando = static_cast<QEvent::Type>(0x8103);
    static constexpr QEvent::Type EventoFimRenderer = static_cast<QEvent::Type>(0x8104);

    explicit TnFrmChatOrvaneClient(QWidget* parent = nullptr);
    ~TnFrmChatOrvaneClient() override;

    void Iniciar();
    void Abrir();
    void SetarModoLoading();
    void SetarModoChat();
    QString MontarUrl(bool _AEhTalmiro) const;
    // The root for the upload endpoint; reads only launch parameters, so a worker thread may
    // call it.
    QString GetUrlRoot() const;
    void AbrirUrlNoBrowser(bool _AFechar) override;
    void RefreshChat() override;
    void Fechar();
    // Runs an answer script in the page's main frame, unless the main frame now shows a
    // document of another origin than the service's.
    void ResponderPagina(const QString& _AScript);

    bool ConfirmarSair() const { return FConfirmarSair; }
    void SetConfirmarSair(bool _AValor) { FConfirmarSair = _AValor; }
    bool FecharNoNavigateError() const { return FFecharNoNavigateError; }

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
    void ProcessarRetornoUpload(TThreadHttpPost* _AThread, const QString& _ASelector,
                                const QString& _APrefixoErro);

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
    // Browser component events: they only post to the window, reactions run later in order.
    void OnLoadEnd(int httpStatusCode);
    void OnLoadError(int errorCode, const QString& errorText, const QString& failedUrl);
    void Chromium1ProcessMessageReceived(const TnProcessMessage& message);
    void OnRenderProcessTerminated(const QString& motivo);

    void DoLoadEnd(QEvent* message);
    void DoLoadError(QEvent* message);
    void DoFimRenderer(QEvent* message);
    void RecuperarPaginaPerdida();
    // The user asked the client's page for a failed load to try again.
    void TentarNovamente();
    void wbWebBrowser1NavigateComplete2(QObject* Sender, const QString& pDisp, const QString& URL);
    void wbWebBrowser1NavigateError(QObject* Sender, const QString& pDisp, const QString& URL,
                                    const QString& Frame, int StatusCode, bool& Cancel);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void Timer1Timer();
    void nLabel1Click();

    // TnPageCommandHost
    void MostrarErro(const std::string& _AMensagem) override;
    bool ModalAberto() const override;

    void TrocarBotaoMaximizar(bool _APresente);
    // What waits for the window's thread: the close asked by the page, a lost page, load
    // errors and page commands, each only while no modal box is open.
    void ProcessarPendencias();
    // Has ProcessarPendencias run again once the open modal box goes.
    void ObservarModal();

    TChromiumWindow* FChromiumWindow = nullptr;
    QStackedWidget* pgc1 = nullptr;
    QWidget* ts1 = nullptr;
    QWidget* ts2 = nullptr;
    TnScrollBox* nScrollBox1 = nullptr;
    TnPanel* nPanelBar = nullptr;
    QLabel* img1 = nullptr;
    QLabel* img2 = nullptr;
    QTimer* Timer1 = nullptr;
    // Runs from the browser's creation (and from a reload of a lost page) to the load's end.
    std::unique_ptr<nJanelaEngine::TnLimiteCarga> FLimiteCarga;

    bool FConfirmarSair = false;
    bool FFecharNoNavigateError = false;
    bool FCaixaErroAberta = false;
    int FErrosPendentes = 0;
    // The close query passed: nothing of the page, no box, no upload runs any more.
    bool FFechamentoAceito = false;
    // Fechar was called; the close waits for any open box to go.
    bool FFechamentoPendente = false;
    // The page's renderer ended and its handling waits for an open box to go.
    bool FFimRendererPendente = false;
    // The page's renderer ended and no page has loaded since.
    bool FPaginaPerdida = false;
    // The one automatic reload after a lost page has been spent.
    bool FRecarregouAposFalha = false;
    nPageCommands::TnFilaComandos FComandos;
    // Judges every page message before the queue sees it, and where answers may go.
    nPageCommands::TnRegraRemetente FRegraRemetente;
    QObject* FModalObservado = nullptr;

    std::unique_ptr<TThreadHttpPost> FThreadUpload;
    std::unique_ptr<TThreadHttpPost> FThreadScreenshot;
};
