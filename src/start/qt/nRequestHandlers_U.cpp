#include "start/qt/nRequestHandlers_U.h"

#include "chat/qt/nFrmChatOrvaneClient_U.h"
#include "chat/qt/nFrmWebBrowserPadrao_U.h"
#include "launch/nOrvaneIE_U.h"
#include "launch/nOrvaneUrls_U.h"
#include "launch/nParserParameters_U.h"
#include "platform/qt/nChromium_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nTexto_U.h"
#include "support/qt/nDialogs_U.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>

#include <exception>
#include <stdexcept>

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

void MostrarErro(const std::exception& e) {
    TnOrvaneUtils::ShowMessage(Q(e.what()));
}

} // namespace

namespace {

// The minimum size, like the window's size, is given as an outer size.
void AjustarTamanhos(QWidget* _AJanela, const QSize& _AExterno, const QSize& _AMargem) {
    if (!_AJanela->minimumSize().isNull()) {
        _AJanela->setMinimumSize((_AJanela->minimumSize() - _AMargem).expandedTo(QSize(0, 0)));
    }
    _AJanela->resize((_AExterno - _AMargem).expandedTo(QSize(1, 1)));
}

} // namespace

void PosicionarAntesDeMostrar(QWidget* _AJanela, const QSize& _AExterno) {
    _AJanela->resize(_AExterno);
    // The window manager tells the frame it will give the window before it is mapped, so
    // that it is seen at once at its size and place.
    const WId nativa = _AJanela->winId();
    // The window system must know the window before another connection asks about it.
    QGuiApplication::sync();
    const auto margens = nPlatform::PedirMargensMoldura(nativa, 100);
    if (margens) {
        AjustarTamanhos(_AJanela, _AExterno,
                        QSize(margens->esquerda + margens->direita, margens->topo + margens->base));
        const QList<QScreen*> telas = QGuiApplication::screens();
        if (!telas.isEmpty()) {
            const QRect monitor = telas.first()->geometry();
            // The client area's place: the toolkit cannot turn an outer place into one for a
            // window it has not seen framed.
            _AJanela->setGeometry(
                QRect(QPoint(monitor.width() - _AExterno.width() + margens->esquerda,
                             monitor.height() - _AExterno.height() - 50 + margens->topo),
                      _AJanela->size()));
        }
    } else {
        TnOrvaneUtils::MoveFormToTopOfRightmostMonitor(_AJanela);
    }
}

void DimensionarEPosicionarJanelaPrincipal(QWidget* _AJanela, const QSize& _AExterno) {
    // Width and height, like the window's minimum size, are outer sizes: frame included. The
    // frame arrives from the window manager a moment after the window is shown; unless it
    // was known beforehand (PosicionarAntesDeMostrar), the size was set as a client size and
    // is corrected once the frame is known.
    QDeadlineTimer prazo(300);
    while (_AJanela->isVisible() && _AJanela->frameGeometry() == _AJanela->geometry() &&
           !prazo.hasExpired()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    const QSize margem = _AJanela->frameGeometry().size() - _AJanela->geometry().size();
    if (margem.width() <= 0 && margem.height() <= 0) {
        return;
    }
    if (_AJanela->size() != (_AExterno - margem).expandedTo(QSize(1, 1))) {
        AjustarTamanhos(_AJanela, _AExterno, margem);
    }
    TnOrvaneUtils::MoveFormToTopOfRightmostMonitor(_AJanela);
}

// -------------------------------------------------------------------------------------------
// TnRequestHandler

std::unique_ptr<TnRequestHandler> TnRequestHandler::CriarHandler() {
    const std::string tipo = TnParserParameters::GetValue("servico_tipo");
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

QString TnChatRequestHandler::GetUrlParaAbrirBrowser() {
    return Q(TnOrvaneUtils::MontarUrlChat(false));
}

bool TnChatRequestHandler::ValidarParametros() {
    if (TnParserParameters::TemValores("token")) {
        return true;
    }
    if (TnParserParameters::TemValores(TnOrvaneUtils::KParametrosIdentificacao)) {
        return true;
    }
    if (TnOrvaneUtils::IguaisSemCaixaAscii(TnParserParameters::GetValue("MODO_DEBUG"), "true")) {
        throw std::runtime_error(std::string("Verifique parâmetros obrigatórios: ") +
                                 TnOrvaneUtils::KParametrosIdentificacao);
    }
    TnOrvaneUtils::ShowMessage(QStringLiteral("Operação inválida"));
    return false;
}

void TnChatRequestHandler::Exec() {
    try {
        if (TnOrvaneUtils::AchouProcessoJaExistente(GetNomeWindow())) {
            return;
        }
        TnFrmChatOrvaneClient nFrmChatOrvaneClient;
        nFrmChatOrvaneClient.Iniciar();
        if (!ValidarParametros()) {
            nFrmChatOrvaneClient.close();
            return;
        }
        TnOrvaneUtils::DefinirTituloJanela(&nFrmChatOrvaneClient, GetNomeWindow());
        PosicionarAntesDeMostrar(&nFrmChatOrvaneClient, QSize(415, 450));
        nFrmChatOrvaneClient.Abrir();
        DimensionarEPosicionarJanelaPrincipal(&nFrmChatOrvaneClient, QSize(415, 450));
        // While the creation timer waits, the engine starts, once the loading picture is seen.
        nFrmChatOrvaneClient.ChromiumWindow()->PrepararAposPintura();
        QApplication::exec();
    } catch (const std::exception& e) {
        MostrarErro(e);
    }
}

// -------------------------------------------------------------------------------------------
// TnRequestHandlerBrowser

TnRequestHandlerBrowser::TnRequestHandlerBrowser(const QString& _AUrl, const QString& _ANomeWindow,
                                                 int _AWidth, int _AHeight,
                                                 bool _AIncluirFlagEhTalmiroBrowser)
    : FUrl(_AUrl), FWidth(_AWidth), FHeight(_AHeight), FNomeWindow(_ANomeWindow),
      FIncluirFlagEhTalmiroBrowser(_AIncluirFlagEhTalmiroBrowser) {}

QString TnRequestHandlerBrowser::GetUrlParaAbrirBrowser() {
    return FUrl;
}

void TnRequestHandlerBrowser::Exec() {
    try {
        if (TnOrvaneUtils::AchouProcessoJaExistente(FNomeWindow)) {
            return;
        }
        TnFrmWebBrowserPadrao nFrmWebBrowserPadrao;
        if (TnOrvaneUtils::EhNavegadorInternetExplorerVersaoInferior(LeitorIE)) {
            const QString pergunta = Q(TnOrvaneUtils::MontarTextoIEVersaoInferior(LeitorIE));
            if (TnOrvaneUtils::PromptIEVersaoInferior(pergunta) == TnOrvaneUtils::mrYes) {
                TnOrvaneUtils::AbrirUrlNoBrowser(FUrl.toStdString());
            }
            // The window was never shown, so there is no loop to run.
            nFrmWebBrowserPadrao.close();
            return;
        }
        TnOrvaneUtils::DefinirTituloJanela(&nFrmWebBrowserPadrao, FNomeWindow);
        PosicionarAntesDeMostrar(&nFrmWebBrowserPadrao, QSize(FWidth, FHeight));
        nFrmWebBrowserPadrao.Abrir(FIncluirFlagEhTalmiroBrowser
                                       ? FUrl + QString::fromLatin1(TnOrvaneUtils::KFlagEhTalmiro)
                                       : FUrl);
        nFrmWebBrowserPadrao.show();
        DimensionarEPosicionarJanelaPrincipal(&nFrmWebBrowserPadrao, QSize(FWidth, FHeight));
        nFrmWebBrowserPadrao.ChromiumWindow()->PrepararAposPintura();
        QApplication::exec();
    } catch (const std::exception& e) {
        MostrarErro(e);
    }
}
