#include "start/qt/nRequestHandlers_U.h"

#include "chat/qt/nFrmChatOrvaneClient_U.h"
#include "chat/qt/nFrmWebBrowserPadrao_U.h"
#include "engine/nChromium_U.h"
#include "launch/nOrvaneIE_U.h"
#include "launch/nOrvaneUrls_U.h"
#include "launch/nParserParameters_U.h"
#include "support/nJanelaUnica_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/qt/nDialogs_U.h"
#include "support/qt/nPosicaoJanela_U.h"
#include "texto/nTexto_U.h"

#include <QApplication>
#include <QSize>

#include <exception>
#include <stdexcept>

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

void MostrarErro(const std::exception& e) {
    TnOrvaneUtils::ShowMessage(Q(e.what()));
}

// One launch's window, of either kind: nothing when another launch already shows its title;
// else the window is made and `APreparar` runs (false: the launch stops there, before the
// window was ever shown, so that there is no loop to run); then the window is titled, given
// its outer size at the lower right, opened by `AAbrir`, placed again once framed, and the
// message loop runs until it closes. An error on the way is said in a plain box.
template <class TJanela, class TPreparar, class TAbrir>
void ExecJanela(const QString& ANomeWindow, const QSize& AExterno, TPreparar APreparar,
                TAbrir AAbrir) {
    try {
        if (TnOrvaneUtils::AchouProcessoJaExistente(ANomeWindow.toStdString())) {
            return;
        }
        TJanela janela;
        if (!APreparar(janela)) {
            janela.close();
            return;
        }
        TnOrvaneUtils::DefinirTituloJanela(&janela, ANomeWindow);
        TnOrvaneUtils::PosicionarAntesDeMostrar(&janela, AExterno);
        AAbrir(janela);
        TnOrvaneUtils::DimensionarEPosicionarJanelaPrincipal(&janela, AExterno);
        // While the creation timer waits, the engine starts, once the loading picture is seen.
        janela.ChromiumWindow()->PrepararAposPintura();
        QApplication::exec();
    } catch (const std::exception& e) {
        MostrarErro(e);
    }
}

} // namespace

// -------------------------------------------------------------------------------------------
// TnRequestHandler

std::unique_ptr<TnRequestHandler> TnRequestHandler::CriarHandler() {
    const std::string tipo = TnParserParameters::GetValue("servico_tipo");
    // The match is exact and case-sensitive: "Novo", an unknown value or none at all falls through
    // to the chat.
    if (tipo == "novo") {
        return std::make_unique<TnRequestHandlerBrowser>(
            Q(TnOrvaneUtils::ValidarMontarUrlOrvaneServico("novo")),
            QStringLiteral("Solicitação de Serviços"), 420, 510, true);
    }
    if (tipo == "listar") {
        return std::make_unique<TnRequestHandlerBrowser>(
            Q(TnOrvaneUtils::ValidarMontarUrlOrvaneServico("listar")),
            QStringLiteral("Consultar Serviços"), 420, 510, true);
    }
    return std::make_unique<TnChatRequestHandler>();
}

void TnRequestHandler::Iniciar() {
    // Made before "abrir_browser" is looked at, so a service request's address is built and
    // checked on both paths, and a failure there comes before any window.
    std::unique_ptr<TnRequestHandler> handler = CriarHandler();
    if (TnParserParameters::GetValue("abrir_browser") == "true") {
        TnOrvaneUtils::AbrirUrlNoBrowser(handler->GetUrlParaAbrirBrowser().toStdString());
    } else {
        handler->Exec();
    }
}

// -------------------------------------------------------------------------------------------
// TnChatRequestHandler

QString TnChatRequestHandler::GetNomeWindow() const {
    const std::string produto = TnParserParameters::GetValue("NomeProdutoEVersao");
    if (produto.empty()) {
        return {};
    }
    return QStringLiteral("Orvane - Atendimento - ") + Q(produto);
}

// Passes false where the refused-system fallback passes true, so this address goes without the
// embedded-client flag.
QString TnChatRequestHandler::GetUrlParaAbrirBrowser() {
    return Q(TnOrvaneUtils::MontarUrlChat(false));
}

bool TnChatRequestHandler::ValidarParametros() {
    if (TnParserParameters::TemValores("token")) {
        return true;
    }
    if (TnParserParameters::TemValores(nLancamento::KParametrosIdentificacao)) {
        return true;
    }
    if (nTexto::IguaisSemCaixaAscii(TnParserParameters::GetValue("MODO_DEBUG"), "true")) {
        throw std::runtime_error(std::string("Verifique parâmetros obrigatórios: ") +
                                 nLancamento::KParametrosIdentificacao);
    }
    TnOrvaneUtils::ShowMessage(QStringLiteral("Operação inválida"));
    return false;
}

void TnChatRequestHandler::Exec() {
    ExecJanela<TnFrmChatOrvaneClient>(
        GetNomeWindow(), QSize(415, 450),
        [this](TnFrmChatOrvaneClient& AJanela) {
            AJanela.Iniciar();
            return ValidarParametros();
        },
        [](TnFrmChatOrvaneClient& AJanela) { AJanela.Abrir(); });
}

// -------------------------------------------------------------------------------------------
// TnRequestHandlerBrowser

TnRequestHandlerBrowser::TnRequestHandlerBrowser(const QString& AUrl, const QString& ANomeWindow,
                                                 int AWidth, int AHeight,
                                                 bool AIncluirFlagEhTalmiroBrowser)
    : FUrl(AUrl), FWidth(AWidth), FHeight(AHeight), FNomeWindow(ANomeWindow),
      FIncluirFlagEhTalmiroBrowser(AIncluirFlagEhTalmiroBrowser) {}

// The bare address: the KFlagEhTalmiro suffix is added in Exec, for the page shown in the window.
QString TnRequestHandlerBrowser::GetUrlParaAbrirBrowser() {
    return FUrl;
}

void TnRequestHandlerBrowser::Exec() {
    ExecJanela<TnFrmWebBrowserPadrao>(
        FNomeWindow, QSize(FWidth, FHeight),
        [this](TnFrmWebBrowserPadrao&) {
            if (!TnOrvaneUtils::EhNavegadorInternetExplorerVersaoInferior(LeitorIE)) {
                return true;
            }
            const QString pergunta = Q(nLancamento::MontarTextoIEVersaoInferior(LeitorIE));
            if (TnOrvaneUtils::PromptIEVersaoInferior(pergunta) == TnOrvaneUtils::mrYes) {
                TnOrvaneUtils::AbrirUrlNoBrowser(FUrl.toStdString());
            }
            return false;
        },
        [this](TnFrmWebBrowserPadrao& AJanela) {
            AJanela.Abrir(FIncluirFlagEhTalmiroBrowser
                              ? FUrl + QString::fromLatin1(nLancamento::KFlagEhTalmiro)
                              : FUrl);
            AJanela.show();
        });
}
