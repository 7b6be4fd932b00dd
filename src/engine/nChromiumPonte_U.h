// The bridge between a page and the client: the extensions' page-facing functions
// (window[nome][funcao](text)) in every frame of the page's own world, and their private half
// in a world of the client's own, which alone reaches the WebChannel. What the private half
// hands over (a message, a sub-frame's failure, the main frame's load end) reaches the owner's
// events in the order the page sent it. Part of the engine module (nChromium_webengine.cpp).
#pragma once

#include "engine/nChromiumMotor_U.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QWebEnginePage;

namespace nChromiumPonte {

class TnPonteExtensao;

class TnPonte {
public:
    // Puts the extensions into `page` (nothing when there are none); `idEvento` ties each
    // page-facing function to the private half. Before the page's first load.
    TnPonte(QWebEnginePage* page, const QList<nMotor::TnExtensao>& extensoes,
            const QString& idEvento);
    ~TnPonte() { Encerrar(); }
    TnPonte(const TnPonte&) = delete;
    TnPonte& operator=(const TnPonte&) = delete;

    // Hands what the page sends to `eventos` from now on.
    void Comecar(nMotor::TnEventos* eventos) { FEventos = eventos; }
    // What the page still sends goes nowhere; the channel goes with the page.
    void Encerrar();

    // Reports the main frame's load end through the private world, behind any sub-frame
    // failure already reported there; straight away when that world is not in the document
    // (no channel in it).
    void ReportarFimCarga(int httpStatusCode);

    // What the private half hands over (TnPonteExtensao), on the main thread.
    void Receber(const QString& funcao, const QString& texto, const QUrl& remetente);
    // A sub-frame's: `origem` its frame's origin, `acima` those of the frames between it and
    // the main frame (an empty text where the private half could not read one).
    void ReceberDeFrame(const QString& funcao, const QString& texto, const QString& origem,
                        const QStringList& acima);
    // The private half dropped what the page sent over its bound, from now until what it
    // had sent has arrived.
    void Transbordou();
    void ErroSubFrame(const QString& url, const QString& texto);
    void FimCarga(int httpStatusCode);

private:
    QWebEnginePage* FPage;
    TnPonteExtensao* FObjeto = nullptr; // a child of the page
    nMotor::TnEventos* FEventos = nullptr;
    // Guards the answers of scripts run for the bridge: they may come after Encerrar.
    std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);
};

} // namespace nChromiumPonte
