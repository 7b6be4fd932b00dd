// The chat window against real Chromium pages on loopback: its two modes, the loading
// picture until the first load end, the default-browser offer when the page cannot load, the
// close protocol, the page commands through the real bridge with its sender check, and the
// screenshots folder at closing.
#include "support/nQtTeste_U.h"

#include "chat/qt/nFrmChatOrvaneClient_U.h"
#include "platform/nPlatform_U.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPlatformSurfaceEvent>
#include <QStackedWidget>
#include <QWebEngineView>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace nQtTeste;

namespace {

// Compared with == against the box's text, so the blank before the question mark and the one after
// it are part of the expected wording.
const QString KTextoErroConexao = QStringLiteral(
    "Não foi possível conectar ao Talmiro Orvane. Deseja abrir o chamado pelo seu navegador ? ");
const QString KTextoConfirmarSair =
    QStringLiteral("O atendimento será encerrado. Deseja sair sem efetuar a avaliação? ");

// A page that reports what the window ran in it through its title.
const std::string KPaginaChat = R"(<html><head><title>chat</title><script>
    function buildRemoteButton(t) { document.title = JSON.stringify(t); }
    function closeChat() { document.title = "closeChat"; }
    </script></head><body>chat</body></html>)";

class JanelaChat : public ::testing::Test {
protected:
    // Runs once, before the first test. The tests close their only window and go on processing
    // events, so the application must not take that closing as its signal to quit.
    static void SetUpTestSuite() {
        Engine();
        App().setQuitOnLastWindowClosed(false);
    }

    // A window made as the chat handler makes it, for the service at `ARaiz`.
    void Abrir(const std::string& ARaiz, bool AAbrir = true) {
        nPlatform::DefinirArgumentos({"orvane", "-Url", ARaiz, "-token", "VE9LRU4="});
        FJanela = std::make_unique<TnFrmChatOrvaneClient>();
        FJanela->Iniciar();
        FJanela->resize(415, 450);
        FJanela->move(200, 150);
        if (AAbrir)
            FJanela->Abrir();
    }
    QString PaginaAtiva() const {
        return FJanela->findChild<QStackedWidget*>(QStringLiteral("pgc1"))
            ->currentWidget()
            ->objectName();
    }
    bool TemMaximizar() const {
        return FJanela->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
    }
    bool EsperarChat() {
        return EsperarAte([this] { return PaginaAtiva() == QStringLiteral("ts1"); });
    }
    QString TituloPagina() const {
        auto* view = qobject_cast<QWebEngineView*>(FJanela->ChromiumWindow()->View());
        return view ? view->title() : QString();
    }
    // Runs a page command as the page sends it, through the extension.
    void ComandoDaPagina(const QString& ATexto) {
        FJanela->ChromiumWindow()->ExecuteJavaScriptMainFrame(
            QStringLiteral("external.Notificar(%1)")
                .arg(QString::fromUtf8(
                         QJsonDocument(QJsonArray{ATexto}).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1)));
    }

    std::unique_ptr<TnFrmChatOrvaneClient> FJanela;
};

TEST_F(JanelaChat, FiguraDeCargaAteOFimDaPrimeiraCargaDepoisModoChatComMaximizar) {
    TnServidorTeste servico;
    servico.Pagina("/api/atendimentocliente", KPaginaChat);
    Abrir(servico.Raiz());

    EXPECT_TRUE(FJanela->isVisible());
    EXPECT_EQ(FJanela->windowTitle(), QStringLiteral("Orvane - Atendimento"));
    EXPECT_EQ(FJanela->minimumSize(), QSize(380, 450));
    EXPECT_EQ(PaginaAtiva(), QStringLiteral("ts2"));
    EXPECT_FALSE(FJanela->ChromiumWindow()->isVisible());
    EXPECT_FALSE(TemMaximizar());
    EXPECT_TRUE(FJanela->ErrosOferecemNavegador());

    ASSERT_TRUE(EsperarChat());
    EXPECT_TRUE(FJanela->ChromiumWindow()->isVisible());
    EXPECT_EQ(FJanela->ChromiumWindow()->geometry(), FJanela->rect());
    EXPECT_TRUE(TemMaximizar());
    EXPECT_FALSE(FJanela->ErrosOferecemNavegador());
    EXPECT_TRUE(FJanela->isVisible()) << "re-creating the native window must not hide it";
    EXPECT_TRUE(EsperarAte([&] { return FJanela->pos() == QPoint(200, 150); }, 3000))
        << "the window moved when its buttons changed";
    ASSERT_FALSE(servico.Pedidos().empty());
    EXPECT_EQ(servico.Pedidos().front(), "/api/atendimentocliente?token=VE9LRU4=&isTalmiro=true");

    // Back to loading mode: the maximise button goes again.
    FJanela->SetarModoCarregando();
    EXPECT_FALSE(TemMaximizar());
    EXPECT_EQ(PaginaAtiva(), QStringLiteral("ts2"));
    EXPECT_TRUE(FJanela->isVisible());
}

// Watches a top-level's native window: counts the times it is destroyed.
class TnVigiaNativa : public QObject {
public:
    explicit TnVigiaNativa(QWindow* AJanela) { AJanela->installEventFilter(this); }
    int destruicoes = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The event comes before a native window goes, even when the same QWindow then gets a new
        // one. Counting it catches a re-creation that a comparison of QWindow pointers would miss.
        if (e->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            ++destruicoes;
        // The event goes on to its receiver; the filter only observes.
        return QObject::eventFilter(o, e);
    }
};

// The window is made once: adding the browser view and switching to chat mode keep the
// native window it appeared with, so it neither flashes nor moves.
TEST_F(JanelaChat, AJanelaNativaEhCriadaUmaVez) {
    TnServidorTeste servico;
    servico.Pagina("/api/atendimentocliente", KPaginaChat);
    Abrir(servico.Raiz());
    ASSERT_NE(FJanela->windowHandle(), nullptr);
    QWindow* nativa = FJanela->windowHandle();
    // internalWinId reports the present native window without creating one, which winId could do
    // and so change what is being tested.
    const WId id = FJanela->internalWinId();
    ASSERT_NE(id, 0u);
    // Being local to the test, the watcher is gone before the fixture destroys the window, and Qt
    // drops the filter with it. That last destruction is therefore not counted.
    TnVigiaNativa vigia(nativa);
    ASSERT_TRUE(EsperarChat());
    // Chat mode is already reached; the extra time lets a late re-creation show up before the
    // count is read.
    Processar(1000);
    EXPECT_EQ(vigia.destruicoes, 0);
    EXPECT_EQ(FJanela->windowHandle(), nativa);
    EXPECT_EQ(FJanela->internalWinId(), id);
    EXPECT_TRUE(FJanela->isVisible());
}

TEST_F(JanelaChat, ServicoInalcancavelOfereceONavegadorEQualquerRespostaFecha) {
    struct Case {
        const char* botao;
        bool abreNavegador;
    };
    for (const Case c : {Case{"Sim", true}, Case{"Não", false}}) {
        SCOPED_TRACE(c.botao);
        TnNavegadorGravador navegador;
        const std::string raiz = "http://127.0.0.1:" + std::to_string(PortaRecusada());
        TnDialogoInfo caixa;
        // The answer is armed before Abrir, since the box is modal and appears while events are
        // being processed. The test could not reach a later line to answer it.
        ResponderProximoDialogo(
            [&](QWidget* w) { return BotaoComTexto(w, QString::fromUtf8(c.botao)); }, &caixa);
        Abrir(raiz);
        ASSERT_TRUE(EsperarAte([&] { return !FJanela->isVisible(); }));
        EXPECT_TRUE(caixa.visto);
        EXPECT_EQ(caixa.titulo, QStringLiteral("Talmiro Orvane"));
        EXPECT_EQ(caixa.texto, KTextoErroConexao);
        EXPECT_EQ(PaginaAtiva(), QStringLiteral("ts2")) << "the loading picture stays";
        if (c.abreNavegador) {
            ASSERT_TRUE(EsperarAte([&] { return !navegador.Registro().isEmpty(); }, 10000));
            // The whole record is compared, so a second opened address would fail the test as well
            // as a wrong one.
            EXPECT_EQ(navegador.Registro(),
                      QString::fromStdString(raiz + "/api/atendimentocliente?token=VE9LRU4=\n"));
        } else {
            // Here success is that nothing happens, so there is no condition to wait for. The
            // pause gives a browser opened by mistake the time to leave its record.
            Processar(500);
            EXPECT_TRUE(navegador.Registro().isEmpty());
        }
        FJanela.reset();
    }
}

TEST_F(JanelaChat, FecharSoPerguntaDepoisDeAbertoUmAtendimento) {
    TnServidorTeste servico;
    servico.Pagina("/api/atendimentocliente", KPaginaChat);
    Abrir(servico.Raiz());
    ASSERT_TRUE(EsperarChat());

    // Before "OnOpenCall" the title-bar close goes at once.
    EXPECT_TRUE(FJanela->close());
    EXPECT_FALSE(FJanela->isVisible());

    Abrir(servico.Raiz());
    ASSERT_TRUE(EsperarChat());
    ComandoDaPagina(QStringLiteral("OnOpenCall"));
    // The command travels from the page to the window asynchronously, so its effect is polled.
    // From here on closing asks first.
    ASSERT_TRUE(EsperarAte([&] { return FJanela->ConfirmarSair(); }));
    // The page starts with the title "chat"; only the list of remote tools, written as JSON by
    // buildRemoteButton, begins with a bracket.
    ASSERT_TRUE(EsperarAte([&] { return TituloPagina().startsWith(QLatin1Char('[')); }));
    EXPECT_EQ(TituloPagina(),
              QStringLiteral(R"([{"id":"real","name":"VNC"},{"id":"anydesk","name":"Any Desk"}])"));

    TnDialogoInfo caixa;
    ResponderProximoDialogo(
        [](QWidget* w) { return qobject_cast<QMessageBox*>(w)->button(QMessageBox::No); }, &caixa);
    // close() gives false when the close event is refused, which is what the answer No has to
    // cause.
    EXPECT_FALSE(FJanela->close());
    EXPECT_TRUE(caixa.visto);
    EXPECT_EQ(caixa.texto, KTextoConfirmarSair);
    EXPECT_TRUE(FJanela->isVisible());
    EXPECT_EQ(PaginaAtiva(), QStringLiteral("ts1"));

    // The page closes the chat itself: no question.
    bool perguntou = false;
    ComandoDaPagina(QStringLiteral("CloseChatWindow"));
    ASSERT_TRUE(EsperarAte([&] {
        // The value is kept once true, so a box seen in one poll still counts when it has gone by
        // the next.
        perguntou = perguntou || QApplication::activeModalWidget() != nullptr;
        return !FJanela->isVisible();
    }));
    EXPECT_FALSE(perguntou);
}

TEST_F(JanelaChat, ComandoDaPaginaEsperaACaixaAbertaSerRespondida) {
    TnServidorTeste servico;
    servico.Pagina("/api/atendimentocliente", KPaginaChat);
    Abrir(servico.Raiz());
    ASSERT_TRUE(EsperarChat());
    ComandoDaPagina(QStringLiteral("OnOpenCall"));
    ASSERT_TRUE(EsperarAte([&] { return FJanela->ConfirmarSair(); }));

    // "Refresh" arrives while the close confirmation is open: it must not run inside it.
    bool rodouDentro = true;
    ResponderProximoDialogo([&](QWidget* w) {
        ComandoDaPagina(QStringLiteral("Refresh"));
        Processar(700);
        rodouDentro = FJanela->ErrosOferecemNavegador();
        return qobject_cast<QMessageBox*>(w)->button(QMessageBox::No);
    });
    EXPECT_FALSE(FJanela->close());
    EXPECT_FALSE(rodouDentro);
    EXPECT_TRUE(EsperarAte([&] { return FJanela->ErrosOferecemNavegador(); }, 5000));
}

// The page's question reaches its box as plain text: a link in it would hand its address to
// the desktop's handler of its scheme. A text longer than a person reads is cut.
TEST_F(JanelaChat, PerguntasDaPaginaSaoTextoSimplesCortadoNumTamanhoLegivel) {
    TnServidorTeste servico;
    servico.Pagina("/api/atendimentocliente", KPaginaChat);
    Abrir(servico.Raiz());
    ASSERT_TRUE(EsperarChat());
    const QString marcacao = QStringLiteral(R"(<a href="foo://bar">L</a> <b>x</b>)");
    struct Case {
        QString comando;
        QString lido;
    };
    // The text stands between the command's name and, for QueryClose, the script to run on a yes.
    // In the last case 300000 characters come out as the first 2000 plus an ellipsis, 2001 in all.
    const Case casos[] = {
        {QStringLiteral("QueryClose|") + marcacao + QStringLiteral("|closeChat()"), marcacao},
        {QStringLiteral("CloseChatWindowWithQuery|") + marcacao, marcacao},
        {QStringLiteral("QueryClose|") + QString(300000, u'q') + QStringLiteral("|closeChat()"),
         QString(2000, u'q') + QStringLiteral("\u2026")},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.comando.left(40).toStdString());
        TnDialogoInfo caixa;
        ResponderProximoDialogo(
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w)->button(QMessageBox::No); },
            &caixa);
        ComandoDaPagina(c.comando);
        ASSERT_TRUE(EsperarAte([&] { return caixa.visto; }));
        // A plain comparison with a shortened message keeps a failure from printing hundreds of
        // thousands of characters.
        EXPECT_TRUE(caixa.textoLido == c.lido) << caixa.textoLido.left(80).toStdString();
        Processar(200);
        // Had the script run, closeChat() would have set the title to "closeChat". The same window
        // serves all three cases, so each No must also leave it open with its page unchanged.
        EXPECT_EQ(TituloPagina(), QStringLiteral("chat")) << "No ran the page's script";
    }
}

TEST_F(JanelaChat, ComandosSoRodamDoFramePrincipalDoProprioServico) {
    // How the chat address leads to the other origin's page.
    enum TnDesvio { KRedirecionamentoHttp, KScriptAposCarga, KScriptDuranteCarga };
    struct Case {
        const char* nome;
        TnDesvio desvio;
        bool aceito;
    };
    // A redirect answered by the service itself is the service's own choice, so the page it leads
    // to may send commands. A move made by script is refused, whether it comes 300 ms after the
    // page's script ran or while the head is still being parsed.
    for (const Case c :
         {Case{"redirected by the service", KRedirecionamentoHttp, true},
          Case{"page navigated to a foreign origin", KScriptAposCarga, false},
          Case{"page's script redirect before its load ended", KScriptDuranteCarga, false}}) {
        SCOPED_TRACE(c.nome);
        TnServidorTeste servico;
        TnServidorTeste estrangeiro; // "localhost" is another origin than 127.0.0.1
        const std::string destino = estrangeiro.Raiz("localhost") + "/chat";
        estrangeiro.Pagina("/chat", R"(<html><head><title>outro</title></head><body><script>
            external.Notificar("OnOpenCall"); document.title = "enviou";
            </script></body></html>)");
        switch (c.desvio) {
        case KRedirecionamentoHttp:
            servico.Redirecionar("/api/atendimentocliente", destino);
            break;
        case KScriptAposCarga:
            servico.Pagina("/api/atendimentocliente",
                           "<html><body><script>setTimeout(function() { location.href = '" +
                               destino + "'; }, 300);</script></body></html>");
            break;
        case KScriptDuranteCarga:
            servico.Pagina("/api/atendimentocliente",
                           "<html><head><script>location.replace('" + destino +
                               "');</script></head><body></body></html>");
            break;
        }
        Abrir(servico.Raiz());
        // The foreign page sets this title after its Notificar call, so seeing it proves that the
        // command was sent. The pause that follows leaves time for delivery; without it, a refusal
        // could not be told from a command still on its way.
        ASSERT_TRUE(EsperarAte([&] { return TituloPagina() == QStringLiteral("enviou"); }));
        Processar(500);
        EXPECT_EQ(FJanela->ConfirmarSair(), c.aceito);
        FJanela.reset();
    }
}

TEST_F(JanelaChat, FecharApagaAPastaDeCapturas) {
    namespace fs = std::filesystem;
    const std::string programa = nPlatform::PegarPastaPrograma();
    // Going through u8string makes the path read the bytes as UTF-8 on every platform, instead of
    // in the system's narrow encoding.
    const fs::path pasta = fs::path(std::u8string(reinterpret_cast<const char8_t*>(programa.data()),
                                                  programa.size())) /
                           "temp" / "orvane_screenshots";
    // The second turn shows that closing also works when there is no folder to delete. Removing it
    // first makes the starting state the same whatever an earlier run left.
    for (bool existia : {true, false}) {
        SCOPED_TRACE(existia ? "folder with a file" : "no folder");
        fs::remove_all(pasta);
        if (existia) {
            fs::create_directories(pasta);
            std::ofstream(pasta / "ScreenShot_05032023143009.jpg") << "jpeg";
        }
        TnServidorTeste servico;
        servico.Pagina("/api/atendimentocliente", KPaginaChat);
        Abrir(servico.Raiz());
        ASSERT_TRUE(EsperarChat());
        EXPECT_TRUE(FJanela->close());
        // No events are processed after close(), so the folder has to be deleted within that call.
        EXPECT_FALSE(fs::exists(pasta));
        FJanela.reset();
    }
}

TEST_F(JanelaChat, RaizDeUploadMantemOEsquemaDadoESenaoUsaHttps) {
    struct Case {
        std::vector<std::string> args;
        QString esperada;
    };
    const Case casos[] = {
        {{"orvane", "-token", "x"}, QStringLiteral("https://")},
        {{"orvane", "-Url", "  chat.example.com/base  "},
         QStringLiteral("https://chat.example.com/base")},
        {{"orvane", "-Url", "HTTP://Chat.Example.com"}, QStringLiteral("HTTP://Chat.Example.com")},
        {{"orvane", "-url", " HTTPS://h:8443/ "}, QStringLiteral("HTTPS://h:8443/")},
        {{"orvane", "-Url", "http:/h"}, QStringLiteral("https://http:/h")},
        {{"orvane", "-Url", "ftp://h"}, QStringLiteral("https://ftp://h")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperada.toStdString());
        nPlatform::DefinirArgumentos(c.args);
        // The window is neither initialised nor opened here: the root address follows from the
        // arguments alone.
        TnFrmChatOrvaneClient janela;
        EXPECT_EQ(janela.GetUrlRoot(), c.esperada);
    }
}

} // namespace
