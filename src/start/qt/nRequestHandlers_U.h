// What one launch does: the support chat in the chat window, a service-request page in the
// service browser window, or only the right address handed to the default browser.
#pragma once

#include "platform/nPlatform_U.h"

#include <QString>

#include <memory>

class QWidget;

class TnRequestHandler {
public:
    virtual ~TnRequestHandler() = default;
    // Runs the launch: the window and its message loop, or nothing when refused.
    virtual void Exec() = 0;
    // The address to open in the default browser instead of a window.
    virtual QString GetUrlParaAbrirBrowser() = 0;

    // The handler for this launch's parameters. Fails with "Operação inválida" for a service
    // request whose mandatory parameters are missing.
    static std::unique_ptr<TnRequestHandler> CriarHandler();
    // The dispatcher: makes the handler and runs it, or opens its address in the default
    // browser when "abrir_browser" is exactly "true".
    static void Iniciar();
};

class TnChatRequestHandler : public TnRequestHandler {
public:
    void Exec() override;
    QString GetUrlParaAbrirBrowser() override;
    // "Orvane - Atendimento - " + "NomeProdutoEVersao"; empty without a product name.
    QString GetNomeWindow() const;

private:
    bool ValidarParametros();
};

class TnRequestHandlerBrowser : public TnRequestHandler {
public:
    TnRequestHandlerBrowser(const QString& AUrl, const QString& ANomeWindow, int AWidth,
                            int AHeight, bool AIncluirFlagEhTalmiroBrowser);
    void Exec() override;
    QString GetUrlParaAbrirBrowser() override;

    const QString& Url() const { return FUrl; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    const QString& NomeWindow() const { return FNomeWindow; }
    bool IncluirFlagEhTalmiroBrowser() const { return FIncluirFlagEhTalmiroBrowser; }

    // Where the Internet Explorer version is read (the machine's registry unless replaced).
    nPlatform::TLeitorRegistroIE LeitorIE = nPlatform::LeitorRegistroIE();

private:
    QString FUrl;
    int FWidth;
    int FHeight;
    QString FNomeWindow;
    bool FIncluirFlagEhTalmiroBrowser;
};
