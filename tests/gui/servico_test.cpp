// The service browser window against loopback pages: the waiting page and its redirect, the
// default-browser offer after a load error, answered both ways, and a download that is no
// load error.
#include "chat/qt/nFrmWebBrowserPadrao_U.h"
#include "support/nQtTeste_U.h"

#include <gtest/gtest.h>

#include <QWebEngineView>

#include <QDialog>
#include <QFileDialog>

using namespace nQtTeste;

TEST(ServicoBrowser, PaginaDeEsperaRedirecionaComBarraNoFim) {
    struct Caso {
        QString url;
        QString esperado; // the data address, exactly
    };
    const QString ini = "data:text/html;charset=utf-8,<head><meta http-equiv=\"refresh\" "
                        "content=\"0; url=";
    const QString fim = "/\"/></head><body><strong>Aguarde...</strong></body><!---->";
    const std::vector<Caso> casos{
        {"http://h/api/servicos/novo?token=ab+c/d==&isTalmiro=true",
         ini + "http://h/api/servicos/novo?token=ab+c/d==&isTalmiro=true" + fim},
        {"http://h/x?a=%2B#f", ini + "http://h/x?a=%252B%23f" + fim},
        {QStringLiteral("http://h/ç"), ini + "http://h/%C3%A7" + fim},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(TnFrmWebBrowserPadrao::MontarPaginaEspera(c.url), c.esperado);
    }

    Engine();
    TnServidorTeste srv;
    srv.Pagina("/api/servicos/novo", "<html><body>novo</body></html>");
    srv.Atraso(std::chrono::milliseconds(1500));
    const QString url = srv.Url("/api/servicos/novo?token=YWJj+ZA/e=%2B&isTalmiro=true");

    TnFrmWebBrowserPadrao janela;
    EXPECT_EQ(janela.windowTitle(), "nFrmWebBrowserPadrao");
    EXPECT_EQ(janela.size(), QSize(636, 422));
    EXPECT_EQ(janela.font().pixelSize(), 11);
    QStringList textos;
    QObject::connect(
        janela.ChromiumWindow(), &TChromiumWindow::OnProcessMessageReceived,
        [&](const TnMensagemPagina& m) { textos << QString::fromStdString(m.Argumentos.at(0)); });
    janela.Abrir(url);
    janela.show();
    EXPECT_FALSE(janela.ChromiumWindow()->Initialized()); // the timer creates it
    ASSERT_TRUE(EsperarAte([&] { return janela.ChromiumWindow()->Initialized(); }, 5000));
    ASSERT_TRUE(EsperarAte([&] { return !srv.Pedidos().empty(); }));
    // While the service page is on its way, the waiting page shows.
    janela.ChromiumWindow()->ExecuteJavaScriptMainFrame(
        "external.Notificar(document.body.innerText + '|' + "
        "document.querySelector('strong').textContent)");
    ASSERT_TRUE(EsperarAte([&] { return !textos.isEmpty(); }, 5000));
    EXPECT_EQ(textos.first(), "Aguarde...|Aguarde...");
    EXPECT_EQ(srv.Pedidos().front(), "/api/servicos/novo?token=YWJj+ZA/e=%2B&isTalmiro=true/");
    ASSERT_TRUE(
        EsperarAte([&] { return janela.ChromiumWindow()->MainFrameUrl().scheme() == "http"; }));
}

TEST(ServicoBrowser, FalhaDeCargaOfereceNavegadorEFechaComQualquerResposta) {
    Engine();
    const int porta = PortaRecusada();
    // The address the browser should get: the window is opened with &isTalmiro=true added, and the
    // offer must hand over the address without it.
    const QString base =
        QStringLiteral("http://127.0.0.1:%1/api/servicos/listar?token=T").arg(porta);
    struct Caso {
        const char* resposta;
        QString aberto;
    };
    const std::vector<Caso> casos{{"Sim", base}, {"Não", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        // New for each case, so that one answer's record cannot leak into the next, and created
        // before the window so that BROWSER already points to the recording script when the offer
        // is accepted.
        TnNavegadorGravador navegador;
        TnFrmWebBrowserPadrao janela;
        janela.Abrir(base + "&isTalmiro=true");
        janela.show();
        TnDialogoInfo info;
        // Armed before the event loop runs; its timer fires only inside the EsperarAte below,
        // which also lets the load fail and the box open.
        ResponderProximoDialogo([&](QWidget* w) { return BotaoComTexto(w, c.resposta); }, &info);
        ASSERT_TRUE(EsperarAte([&] { return info.visto && !janela.isVisible(); }));
        EXPECT_EQ(info.titulo, "Talmiro Orvane");
        EXPECT_EQ(info.texto, "Não foi possível conectar ao Talmiro Orvane. Deseja abrir o "
                              "endereço pelo seu navegador ? ");
        EXPECT_EQ(info.botoes, (QStringList{"Sim", "Não"}));
        if (!c.aberto.isEmpty()) {
            // The script runs in another process, so its record can arrive after the window has
            // closed.
            EXPECT_TRUE(EsperarAte([&] { return !navegador.Aberto().isEmpty(); }, 5000));
        } else {
            // A refusal leaves no event to wait for; this gives an unwanted browser launch time to
            // show up in the record.
            Processar(500);
        }
        EXPECT_EQ(navegador.Aberto(), c.aberto);
    }
}

// Following a link to an attachment ends that navigation without a new page, which must not be
// taken for a failed load and bring up the browser offer.
TEST(ServicoBrowser, UmDownloadNaoEFalhaDeCargaNemTrocaAPagina) {
    Engine();
    TnServidorTeste srv;
    srv.Anexo("/anexo", "conteudo do anexo");
    // The page follows a link to the attachment by itself once loaded.
    srv.Pagina("/api/servicos/novo", R"(<html><body><a id="a" href="/anexo">anexo</a><script>
        window.addEventListener('load', function () {
          setTimeout(function () { document.getElementById('a').click(); }, 300);
        });</script></body></html>)");
    TnFrmWebBrowserPadrao janela;
    janela.Abrir(srv.Url("/api/servicos/novo?token=T&isTalmiro=true"));
    janela.show();
    // The save dialog comes; the user declines it.
    TnDialogoInfo salvar;
    bool dialogoDeArquivo = false;
    ResponderProximoDialogo(
        [&](QWidget* w) -> QAbstractButton* {
            // Rejects the dialog itself and returns nullptr, so the helper clicks nothing. The
            // helper has already stored the title in `salvar` by then, so it can be checked after
            // the dialog is gone.
            dialogoDeArquivo = qobject_cast<QFileDialog*>(w) != nullptr;
            if (auto* d = qobject_cast<QDialog*>(w)) {
                d->reject();
            }
            return nullptr;
        },
        &salvar);
    ASSERT_TRUE(EsperarAte([&] { return salvar.visto; }));
    EXPECT_TRUE(dialogoDeArquivo);
    EXPECT_EQ(salvar.titulo, "Salvar arquivo");
    // No fallback box follows and the page stays.
    Processar(1500);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a box followed the download";
    EXPECT_TRUE(janela.isVisible());
    // The slash added by the waiting page went into the query, so the path still compares equal;
    // /anexo here would mean the download had replaced the page.
    EXPECT_EQ(janela.ChromiumWindow()->MainFrameUrl().path(), QStringLiteral("/api/servicos/novo"));
}

TEST(ServicoBrowser, AtrasDaOfertaAPaginaNaoMostraPaginaDeErroNemOEndereco) {
    Engine();
    const QString url = QStringLiteral("http://127.0.0.1:%1/api/servicos/listar?token=U0VHUkVETw==")
                            .arg(PortaRecusada());
    TnFrmWebBrowserPadrao janela;
    janela.Abrir(url + "&isTalmiro=true");
    janela.show();
    TnDialogoInfo info;
    QString texto;
    bool lido = false;
    // The page is read inside the responder because the box is still open then. The helper stops
    // its timer before calling it, so the event loops run here cannot answer the same box twice.
    ResponderProximoDialogo(
        [&](QWidget* caixa) -> QAbstractButton* {
            // What the page area shows while the user reads the offer.
            Processar(500);
            auto* view = qobject_cast<QWebEngineView*>(janela.ChromiumWindow()->View());
            if (view != nullptr) {
                // toPlainText delivers its result later through the callback, hence the flag and
                // the nested wait. `texto` and `lido` belong to the test, not to this lambda, so a
                // late callback still finds them alive.
                view->page()->toPlainText([&](const QString& t) {
                    texto = t;
                    lido = true;
                });
                EsperarAte([&] { return lido; }, 5000);
            }
            return BotaoComTexto(caixa, QStringLiteral("Não"));
        },
        &info);
    ASSERT_TRUE(EsperarAte([&] { return info.visto && !janela.isVisible(); }));
    ASSERT_TRUE(lido);
    EXPECT_TRUE(texto.contains(QStringLiteral("Não foi possível carregar a página.")))
        << texto.toStdString();
    // The token is searched without its closing ==, so it would be found even if the page showed
    // those signs percent-encoded. ERR_ begins Chromium's own network error names, a sign of its
    // built-in error page.
    for (const char* parte : {"U0VHUkVETw", "127.0.0.1", "ERR_", "token"}) {
        EXPECT_FALSE(texto.contains(QString::fromLatin1(parte)))
            << parte << " in: " << texto.toStdString();
    }
}
