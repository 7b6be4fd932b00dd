// The request dispatcher and its handlers, driven by real launch arguments: which handler a
// launch gets, the default-browser launches, the Internet Explorer refusal with a fake
// registry, the chat's parameter check, and a service window run to its end.
#include "chat/qt/nFrmWebBrowserPadrao_U.h"
#include "launch/nOrvaneIE_U.h"
#include "launch/nOrvaneUrls_U.h"
#include "start/qt/nRequestHandlers_U.h"
#include "support/nQtTeste_U.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace nQtTeste;

namespace {

// Name and value alternate in this flat list, and the second test steps through it two entries at
// a time, so an entry without its partner would shift every later pair.
const std::vector<std::string> kObrigatorios{
    "-Url",         "127.0.0.1:1", "-CodigoProduto", "7",     "-NomeProdutoEVersao", "Produto 1.0",
    "-CnpjCliente", "123",         "-EmailUsuario",  "a@b.c", "-NomeUsuario",        "Ana"};

// Replaces the launch arguments of the whole process, so each case must call it before it builds
// an expected address or a handler. With `obrigatorios` false only the program name and `extra`
// remain.
void Argumentos(std::vector<std::string> extra, bool obrigatorios = true) {
    std::vector<std::string> args{"orvane"};
    if (obrigatorios) {
        args.insert(args.end(), kObrigatorios.begin(), kObrigatorios.end());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    nPlatform::DefinirArgumentos(args);
}

} // namespace

TEST(RequestHandlers, CriarHandlerPeloTipoDeServico) {
    App();
    struct Caso {
        std::vector<std::string> args;
        const char* titulo; // empty: the chat handler
        const char* servico;
    };
    // The type is matched exactly: "Novo" and "LISTAR" differ from the known words only in case,
    // yet they get the chat handler just like an unknown or absent type.
    const std::vector<Caso> casos{
        {{"-servico_tipo", "novo"}, "Solicitação de Serviços", "novo"},
        {{"-servico_tipo", "listar"}, "Consultar Serviços", "listar"},
        {{"-servico_tipo", "Novo"}, "", ""},
        {{"-servico_tipo", "LISTAR"}, "", ""},
        {{"-servico_tipo", "outro"}, "", ""},
        {{}, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.empty() ? "sem tipo" : c.args[1]);
        Argumentos(c.args);
        std::unique_ptr<TnRequestHandler> h = TnRequestHandler::CriarHandler();
        // The cast gives null for a chat handler, so `browser` may be used only past the chat
        // branch and its own null check.
        auto* browser = dynamic_cast<TnRequestHandlerBrowser*>(h.get());
        if (*c.titulo == 0) {
            auto* chat = dynamic_cast<TnChatRequestHandler*>(h.get());
            ASSERT_NE(chat, nullptr);
            EXPECT_EQ(chat->GetNomeWindow(), "Orvane - Atendimento - Produto 1.0");
            EXPECT_EQ(chat->GetUrlParaAbrirBrowser().toStdString(),
                      TnOrvaneUtils::MontarUrlChat(false));
            continue;
        }
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->NomeWindow(), c.titulo);
        EXPECT_EQ(browser->Width(), 420);
        EXPECT_EQ(browser->Height(), 510);
        EXPECT_TRUE(browser->IncluirFlagEhTalmiroBrowser());
        // The expected address is built under the same arguments as the handler, since the builder
        // reads them too.
        EXPECT_EQ(browser->Url().toStdString(),
                  TnOrvaneUtils::ValidarMontarUrlOrvaneServico(c.servico));
        EXPECT_EQ(browser->GetUrlParaAbrirBrowser(), browser->Url());
    }

    // A service request without its mandatory parameters fails before anything else, also
    // when only the default browser was asked for.
    for (const char* abrir : {"false", "true"}) {
        SCOPED_TRACE(abrir);
        // "-Url" is given, so the exception has to come from the other mandatory parameters.
        Argumentos({"-servico_tipo", "novo", "-abrir_browser", abrir, "-Url", "h"}, false);
        TnNavegadorGravador navegador;
        EXPECT_THROW(TnRequestHandler::Iniciar(), std::runtime_error);
        EXPECT_EQ(navegador.Aberto(300), "");
    }
}

TEST(RequestHandlers, AbrirBrowserSoComTrueExato) {
    Engine();
    struct Caso {
        std::vector<std::string> args;
        bool obrigatorios;
        std::string esperado;
    };
    // Both expected addresses are taken first, each under the mandatory parameters its case will
    // have; the next call replaces these arguments.
    Argumentos({"-servico_tipo", "listar"});
    const std::string listar = TnOrvaneUtils::ValidarMontarUrlOrvaneServico("listar");
    Argumentos({}, false);
    const std::string chatVazio = TnOrvaneUtils::MontarUrlChat(false);
    const std::vector<Caso> casos{
        {{"-abrir_browser", "true"}, false, chatVazio},
        {{"-abrir_browser", "true", "-servico_tipo", "listar"}, true, listar},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        Argumentos(c.args, c.obrigatorios);
        TnNavegadorGravador navegador;
        TnRequestHandler::Iniciar();
        EXPECT_EQ(navegador.Aberto(5000).toStdString(), c.esperado);
        // The isTalmiro flag belongs to the application's own window and must not reach the
        // default browser.
        EXPECT_EQ(c.esperado.find("isTalmiro"), std::string::npos);
    }
    // With no "-Url" the host is empty, hence the three slashes. Searching backwards from position
    // 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(chatVazio.rfind("http:///api/atendimentocliente?token=", 0), 0u);

    // "TRUE" is not "true": the service window opens and runs until it is closed.
    TnServidorTeste srv;
    srv.Pagina("/api/servicos/novo", "<html><body>novo</body></html>");
    // The server's port is known only at run time, so the "-Url" pair is left out of the copy and
    // added last with the real address: the program name, five mandatory pairs and three more make
    // 17 entries.
    nPlatform::DefinirArgumentos([&] {
        std::vector<std::string> a{"orvane"};
        for (size_t i = 0; i < kObrigatorios.size(); i += 2) {
            if (kObrigatorios[i] != "-Url") {
                a.push_back(kObrigatorios[i]);
                a.push_back(kObrigatorios[i + 1]);
            }
        }
        for (std::string s : {"-abrir_browser", "TRUE", "-servico_tipo", "novo", "-Url"}) {
            a.push_back(s);
        }
        a.push_back("127.0.0.1:" + std::to_string(srv.Porta()));
        return a;
    }());
    const std::string url = TnOrvaneUtils::ValidarMontarUrlOrvaneServico("novo");
    TnNavegadorGravador navegador;
    QString titulo;
    QRect moldura;
    // Iniciar blocks while the window is open, so the window has to be inspected and closed from a
    // timer that runs inside that event loop.
    auto* fechar = new QTimer;
    fechar->setInterval(100);
    QObject::connect(fechar, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* janela = qobject_cast<TnFrmWebBrowserPadrao*>(w);
            // Waiting for a request as well as visibility keeps the window from closing before the
            // page is asked for, which the checks on the server's requests depend on.
            if (janela && janela->isVisible() && !srv.Pedidos().empty()) {
                // Title and frame are read before the close, while the window is sure to exist;
                // stopping the timer first prevents a second round.
                titulo = janela->windowTitle();
                moldura = janela->frameGeometry();
                fechar->stop();
                janela->close();
            }
        }
    });
    fechar->start();
    TnRequestHandler::Iniciar();
    delete fechar;
    EXPECT_EQ(titulo, "Solicitação de Serviços");
    // QRect's right() is left + width - 1, so 1919 is the last column of a screen 1920 wide. By
    // the same rule the frame's last row is 1029, leaving 50 rows free below it on a screen 1080
    // high.
    EXPECT_EQ(moldura.right(), 1919);
    EXPECT_EQ(moldura.bottom(), 1080 - 50 - 1);
    ASSERT_FALSE(srv.Pedidos().empty());
    // The server records the path and query without scheme and host, so the expected address is
    // cut at "/api/". It already has a query, which is why the flag is joined with "&".
    const std::string caminho = url.substr(url.find("/api/"));
    EXPECT_EQ(srv.Pedidos().front(), caminho + "&isTalmiro=true/");
    EXPECT_EQ(navegador.Aberto(), "");
}

TEST(RequestHandlers, InternetExplorerAntigoPerguntaEAbreSemFlag) {
    Engine();
    Argumentos({"-servico_tipo", "novo"});
    const QString url = "http://127.0.0.1:1/api/servicos/novo?token=T";
    struct Caso {
        std::optional<std::string> svcVersion;
        std::string version;
        const char* resposta; // empty: no question
        QString aberto;
    };
    const std::vector<Caso> casos{
        {"", "9.11.19041.0", "&Yes", url},
        {"10.0", "", "&No", ""},
        {std::nullopt, "", "&Yes", url},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version + "/" + c.svcVersion.value_or("sem chave"));
        TnRequestHandlerBrowser h(url, "Solicitação de Serviços (teste IE)", 420, 510, true);
        h.LeitorIE = [&](const std::string& valor) -> std::optional<std::string> {
            if (!c.svcVersion) {
                return std::nullopt;
            }
            return valor == "svcVersion" ? *c.svcVersion : c.version;
        };
        TnNavegadorGravador navegador;
        TnDialogoInfo info;
        ResponderProximoDialogo(
            [&](QWidget* w) {
                auto* b = BotaoComTexto(w, c.resposta);
                return b ? b : BotaoComTexto(w, QString(c.resposta).remove('&'));
            },
            &info);
        h.Exec();
        EXPECT_TRUE(info.visto);
        EXPECT_EQ(info.texto.toStdString(), nLancamento::MontarTextoIEVersaoInferior(h.LeitorIE));
        EXPECT_EQ(navegador.Aberto(c.aberto.isEmpty() ? 300 : 5000), c.aberto);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(qobject_cast<TnFrmWebBrowserPadrao*>(w) && w->isVisible());
        }
    }

    // A current version passes the check: the window opens.
    TnRequestHandlerBrowser h(url, "Solicitação de Serviços (teste IE)", 420, 510, true);
    h.LeitorIE = [](const std::string&) -> std::optional<std::string> { return "11.0.9600"; };
    bool abriu = false;
    QTimer::singleShot(1000, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TnFrmWebBrowserPadrao*>(w) && w->isVisible()) {
                abriu = true;
                w->close();
            }
        }
    });
    h.Exec();
    EXPECT_TRUE(abriu);
}

TEST(RequestHandlers, ChatSemParametrosRecusaSemJanela) {
    Engine();
    struct Caso {
        std::vector<std::string> args;
        QString texto;
    };
    // NomeProdutoEVersao is supplied, yet the debug text still names it: the message lists all
    // mandatory parameters, not just the absent ones. Here "TRUE" in capitals does count, unlike
    // for "-abrir_browser".
    const std::vector<Caso> casos{
        {{"-NomeProdutoEVersao", "P"}, "Operação inválida"},
        {{"-NomeProdutoEVersao", "P", "-MODO_DEBUG", "TRUE"},
         "Verifique parâmetros obrigatórios: "
         "Url;CodigoProduto;NomeProdutoEVersao;CnpjCliente;EmailUsuario;NomeUsuario"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        Argumentos(c.args, false);
        TnDialogoInfo info;
        ResponderProximoDialogo([](QWidget* w) { return w->findChild<QPushButton*>(); }, &info);
        TnRequestHandler::Iniciar();
        EXPECT_TRUE(info.visto);
        EXPECT_EQ(info.texto, c.texto);
    }
}
