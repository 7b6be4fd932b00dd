#include "engine/nChromiumPonte_U.h"

#include "engine/nChromiumScripts_U.h"

#include <QWebChannel>
#include <QWebEnginePage>

namespace nChromiumPonte {

// The object the private half talks to through the channel: its public slots are all the
// private half can call.
class TnPonteExtensao : public QObject {
    Q_OBJECT
public:
    TnPonteExtensao(TnPonte* ponte, QObject* parent) : QObject(parent), FPonte(ponte) {}
    // The bridge has been closed: what the page still sends goes nowhere.
    void Soltar() { FPonte = nullptr; }

public slots:
    void Receber(const QString& funcao, const QString& texto, const QString& url) {
        if (FPonte) {
            FPonte->Receber(funcao, texto, QUrl(url));
        }
    }
    void ReceberDeFrame(const QString& funcao, const QString& texto, const QString& origem,
                        const QStringList& acima) {
        if (FPonte) {
            FPonte->ReceberDeFrame(funcao, texto, origem, acima);
        }
    }
    void Transbordou() {
        if (FPonte) {
            FPonte->Transbordou();
        }
    }
    void ErroSubFrame(const QString& url, const QString& texto) {
        if (FPonte) {
            FPonte->ErroSubFrame(url, texto);
        }
    }
    void FimCarga(int codigo) {
        if (FPonte) {
            FPonte->FimCarga(codigo);
        }
    }

private:
    TnPonte* FPonte;
};

TnPonte::TnPonte(QWebEnginePage* page, const QList<nMotor::TnExtensao>& extensoes,
                 const QString& idEvento)
    : FPage(page) {
    if (extensoes.isEmpty()) {
        return;
    }
    FObjeto = new TnPonteExtensao(this, page);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("orvanePonte"), FObjeto);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);

    QStringList eventos;
    QStringList funcoes;
    for (qsizetype i = 0; i < extensoes.size(); ++i) {
        const QString evento = idEvento + u'-' + QString::number(i);
        eventos << evento;
        funcoes << extensoes[i].funcao;
        // Every frame has the function, so a call never throws; what a sub-frame sends
        // reaches the channel through the main frame's private half, where the browser lets
        // it (ponte.js).
        nChromiumScripts::Inserir(
            page, QStringLiteral("orvane-extensao-%1").arg(i), QWebEngineScript::MainWorld,
            nChromiumScripts::Montar(QStringLiteral("extensao.js"),
                                     {{QStringLiteral("nome"), extensoes[i].nome},
                                      {QStringLiteral("funcao"), extensoes[i].funcao},
                                      {QStringLiteral("evento"), evento}}));
    }
    nChromiumScripts::Inserir(
        page, QStringLiteral("orvane-ponte"), QWebEngineScript::ApplicationWorld,
        nChromiumScripts::LerRecurso(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + u'\n' +
            nChromiumScripts::Montar(
                QStringLiteral("ponte.js"),
                {{QStringLiteral("eventos"), eventos},
                 {QStringLiteral("funcoes"), funcoes},
                 {QStringLiteral("maxMensagens"), QString::number(KMaxMensagensEmEspera)},
                 {QStringLiteral("maxTamanho"), QString::number(KMaxBytesEmEspera)}}));
}

void TnPonte::Encerrar() {
    FEventos = nullptr;
    FVivo.reset();
    if (FObjeto) {
        FObjeto->Soltar();
        FObjeto = nullptr;
    }
    FPage = nullptr;
}

void TnPonte::ReportarFimCarga(int httpStatusCode) {
    if (!FObjeto) {
        FimCarga(httpStatusCode);
        return;
    }
    std::weak_ptr<bool> vivo = FVivo;
    FPage->runJavaScript(QStringLiteral("typeof window.orvaneFimCarga === 'function' && "
                                        "window.orvaneFimCarga(%1) === true")
                             .arg(httpStatusCode),
                         QWebEngineScript::ApplicationWorld,
                         [this, vivo, httpStatusCode](const QVariant& enviado) {
                             if (!vivo.expired() && !enviado.toBool()) {
                                 FimCarga(httpStatusCode);
                             }
                         });
}

void TnPonte::Receber(const QString& funcao, const QString& texto, const QUrl& remetente) {
    if (!FEventos || !FPage) {
        return;
    }
    // Delivered as it came: the window's sender rule judges who sent it.
    TnMensagemPagina msg;
    msg.Nome = funcao.toStdString();
    msg.Argumentos.push_back(texto.toStdString());
    msg.UrlRemetente = remetente.toEncoded().toStdString();
    msg.DoFramePrincipal = true;
    // A document that is being replaced may still speak; what it says belongs to an address
    // the window no longer shows.
    msg.UrlPrincipal = FPage->url().toEncoded().toStdString();
    FEventos->Mensagem(msg);
}

void TnPonte::ReceberDeFrame(const QString& funcao, const QString& texto, const QString& origem,
                             const QStringList& acima) {
    if (!FEventos || !FPage) {
        return;
    }
    TnMensagemPagina msg;
    msg.Nome = funcao.toStdString();
    msg.Argumentos.push_back(texto.toStdString());
    msg.UrlRemetente = origem.toStdString();
    msg.DoFramePrincipal = false;
    for (const QString& o : acima) {
        msg.FramesAcima.push_back(o.toStdString());
    }
    msg.UrlPrincipal = FPage->url().toEncoded().toStdString();
    FEventos->Mensagem(msg);
}

void TnPonte::Transbordou() {
    if (!FEventos) {
        return;
    }
    TnMensagemPagina msg;
    msg.FilaCheia = true;
    msg.UrlPrincipal = FPage ? FPage->url().toEncoded().toStdString() : std::string();
    FEventos->Mensagem(msg);
}

void TnPonte::ErroSubFrame(const QString& url, const QString& texto) {
    // Chromium's error page names the error (e.g. ERR_CONNECTION_REFUSED) but not its number.
    constexpr int kErrFailed = -2;
    if (FEventos) {
        FEventos->ErroCarga(kErrFailed, texto, url);
    }
}

void TnPonte::FimCarga(int httpStatusCode) {
    if (FEventos) {
        FEventos->FimCarga(httpStatusCode);
    }
}

} // namespace nChromiumPonte

#include "nChromiumPonte_webengine.moc"
