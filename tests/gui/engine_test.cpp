// The engine layer against real Chromium pages served from loopback: the page extension,
// load end and load error of main frames and sub-frames, closing, running scripts, and the
// engine's start-up settings.
#include "chat/qt/nDownloads_U.h"
#include "support/nQtTeste_U.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace nQtTeste;

namespace {

struct TnEventos {
    std::vector<TnMensagemPagina> mensagens;
    std::vector<int> loadEnds;
    struct Erro {
        int codigo;
        QString texto;
        QString url;
    };
    std::vector<Erro> erros;
    std::string ordem; // 'E' load end, 'X' load error, in the order they arrived
};

struct TnJanelaTeste {
    bool engine = (Engine(), true); // the QApplication before any widget
    QWidget janela;
    TChromiumWindow* chrome;
    TnEventos ev;

    explicit TnJanelaTeste(const QString& url) {
        janela.resize(500, 400);
        auto* l = new QVBoxLayout(&janela);
        l->setContentsMargins(0, 0, 0, 0);
        chrome = new TChromiumWindow(&janela);
        l->addWidget(chrome);
        chrome->SetDefaultUrl(url);
        // As every window of the client: the downloads the page policy lets through are
        // offered.
        QObject::connect(
            chrome, &TChromiumWindow::OnDownload, &janela,
            [this](const std::shared_ptr<nMotor::TnDownload>& d) {
                nDownloads::Oferecer(&janela, d);
            },
            Qt::DirectConnection);
        QObject::connect(chrome, &TChromiumWindow::OnProcessMessageReceived,
                         [this](const TnMensagemPagina& m) { ev.mensagens.push_back(m); });
        QObject::connect(chrome, &TChromiumWindow::OnLoadEnd, [this](int s) {
            ev.loadEnds.push_back(s);
            ev.ordem += 'E';
        });
        QObject::connect(chrome, &TChromiumWindow::OnLoadError,
                         [this](int c, const QString& t, const QString& u) {
                             ev.erros.push_back({c, t, u});
                             ev.ordem += 'X';
                         });
        janela.show();
    }
    QStringList Textos() const {
        QStringList r;
        for (const auto& m : ev.mensagens) {
            r << QString::fromStdString(m.Argumentos.empty() ? std::string() : m.Argumentos[0]);
        }
        return r;
    }
};

} // namespace

TEST(Motor, ExtensaoEntregaTextosEmOrdemComRemetenteEIgnoraOResto) {
    TnServidorTeste srv;
    // The first call comes from the page's very first script: the extension must already be
    // there. The last one reports what the page could see of it.
    srv.Pagina("/chat", R"(<html><head><script>
        external.Notificar("primeiro");
        </script></head><body><script>
        var r = [];
        r.push(typeof external.Notificar);
        var v1 = external.Notificar(42), v2 = external.Notificar(), v3 = external.Notificar({});
        r.push(String(v1) + String(v2) + String(v3));
        external.Notificar("segundo|\"a|b\"", "ignorado");
        external.Notificar(new String("objeto"));
        external.Notificar("");
        external.Notificar("ção ✓");
        r.push(typeof qt);
        external.Notificar("fim:" + r.join(","));
        </script></body></html>)");
    TnJanelaTeste t(srv.Url("/chat"));
    ASSERT_TRUE(t.chrome->CreateBrowser());
    ASSERT_TRUE(EsperarAte([&] { return t.ev.mensagens.size() >= 5; }));
    Processar(300);
    const QStringList esperado{"primeiro", "segundo|\"a|b\"", "", QStringLiteral("ção ✓"),
                               "fim:function,undefinedundefinedundefined,undefined"};
    EXPECT_EQ(t.Textos(), esperado);
    for (const auto& m : t.ev.mensagens) {
        EXPECT_EQ(m.Nome, "Notificar");
        EXPECT_EQ(m.Argumentos.size(), 1u);
        EXPECT_EQ(m.UrlRemetente, QUrl(srv.Url("/chat")).toEncoded().toStdString());
        EXPECT_TRUE(m.DoFramePrincipal);
        EXPECT_EQ(m.UrlPrincipal, QUrl(srv.Url("/chat")).toEncoded().toStdString());
    }
}

// A sub-frame's call reaches the client through the main frame's private world where the
// browser lets that world reach it, with the origins it and the frames above it have; the
// sender rule judges them (tests/unit/nRegraRemetente_test.cpp).
TEST(Motor, SubFramesDaOrigemDaPaginaEntregamComAsOrigensAcimaDeles) {
    TnServidorTeste srv;
    TnServidorTeste outro; // "localhost" is another origin than 127.0.0.1
    const std::string proprio = srv.Raiz();
    const std::string alheio = outro.Raiz("localhost");
    const std::string chamar = R"(<script>external.Notificar(location.pathname + ":" +
        (typeof window.external.Notificar));</script>)";
    srv.Pagina("/p", R"(<html><body><iframe src="/f"></iframe><iframe src=")" + alheio +
                         R"(/f"></iframe><iframe src=")" + alheio + R"(/dentro"></iframe>
        <iframe srcdoc="<script>external.Notificar('srcdoc')</script>"></iframe>
        <iframe src="data:text/html,<script>external.Notificar('data')</script>"></iframe>
        <script>
        var b = document.createElement('iframe'); document.body.appendChild(b);
        var e = b.contentWindow.external;
        external.Notificar('blank:' + typeof (e && e.Notificar));
        </script></body></html>)");
    srv.Pagina("/f", "<html><body>" + chamar + "</body></html>");
    outro.Pagina("/f", "<html><body>" + chamar + "</body></html>");
    // A frame of the page's origin inside a foreign frame.
    outro.Pagina("/dentro",
                 R"(<html><body><iframe src=")" + proprio + R"(/f2"></iframe></body></html>)");
    srv.Pagina("/f2", "<html><body>" + chamar + "</body></html>");
    TnJanelaTeste t(srv.Url("/p"));
    ASSERT_TRUE(t.chrome->CreateBrowser());
    ASSERT_TRUE(EsperarAte([&] { return t.ev.mensagens.size() >= 4; }))
        << t.Textos().join(";").toStdString();
    t.chrome->ExecuteJavaScriptMainFrame("external.Notificar('eco:' + location.pathname)");
    ASSERT_TRUE(EsperarAte([&] { return t.Textos().contains("eco:/p"); }));
    struct TnVisto {
        std::string origem;
        std::vector<std::string> acima;
    };
    std::map<std::string, TnVisto> vistos;
    const std::string pagina = QUrl(srv.Url("/p")).toEncoded().toStdString();
    for (const auto& m : t.ev.mensagens) {
        EXPECT_EQ(m.UrlPrincipal, pagina);
        if (m.DoFramePrincipal) {
            EXPECT_EQ(m.UrlRemetente, pagina);
            continue;
        }
        vistos[m.Argumentos.at(0)] = {m.UrlRemetente, m.FramesAcima};
    }
    const std::string origem = proprio;
    ASSERT_EQ(vistos.count("/f:function"), 1u);
    EXPECT_EQ(vistos["/f:function"].origem, origem);
    EXPECT_TRUE(vistos["/f:function"].acima.empty());
    // A srcdoc frame has its parent's origin. A frame's first blank document has no
    // extension (the engine puts no scripts there), so it cannot call it itself.
    ASSERT_EQ(vistos.count("srcdoc"), 1u);
    EXPECT_EQ(vistos["srcdoc"].origem, origem);
    EXPECT_TRUE(t.Textos().contains("blank:undefined")) << t.Textos().join(";").toStdString();
    // Inside the foreign frame: delivered, with the foreign frame's origin unreadable.
    ASSERT_EQ(vistos.count("/f2:function"), 1u);
    EXPECT_EQ(vistos["/f2:function"].origem, origem);
    EXPECT_EQ(vistos["/f2:function"].acima, std::vector<std::string>{""});
    // A foreign frame's, and a data: frame's (an opaque origin), never get to the main frame.
    EXPECT_EQ(vistos.size(), 3u) << t.Textos().join(";").toStdString();
}

// A page that sends faster than the client takes its messages: what waits on the way is
// bounded, what arrives is a start of what was sent, and the client hears that the rest was
// dropped.
TEST(Motor, MensagensAlemDoLimiteNoCaminhoSaoDescartadasEAvisadas) {
    TnServidorTeste srv;
    // All sent before the page's channel is up, so they all wait in the page's private world.
    srv.Pagina("/p", "<html><head><script>for (var i = 0; i < " +
                         std::to_string(KMaxMensagensEmEspera + 200) +
                         "; ++i) external.Notificar('m' + i);</script></head><body></body></html>");
    TnJanelaTeste t(srv.Url("/p"));
    ASSERT_TRUE(t.chrome->CreateBrowser());
    ASSERT_TRUE(EsperarAte([&] {
        return !t.ev.mensagens.empty() && t.ev.mensagens.back().FilaCheia;
    })) << t.ev.mensagens.size();
    ASSERT_EQ(t.ev.mensagens.size(), KMaxMensagensEmEspera + 1);
    for (std::size_t i = 0; i < KMaxMensagensEmEspera; ++i) {
        ASSERT_EQ(t.ev.mensagens[i].Argumentos, std::vector<std::string>{"m" + std::to_string(i)});
        EXPECT_FALSE(t.ev.mensagens[i].FilaCheia);
    }
    // Once what waited has arrived, the page is heard again.
    t.chrome->ExecuteJavaScriptMainFrame("external.Notificar('depois')");
    ASSERT_TRUE(EsperarAte([&] { return t.ev.mensagens.size() == KMaxMensagensEmEspera + 2; }));
    EXPECT_EQ(t.ev.mensagens.back().Argumentos, std::vector<std::string>{"depois"});
}

// A failing frame's report is heard by the page too: it carries nothing the page could not
// make itself.
TEST(Motor, APaginaOuveAFalhaDeUmFrameSemSegredoNenhum) {
    TnServidorTeste srv;
    const QString recusada = QStringLiteral("http://127.0.0.1:%1/x").arg(PortaRecusada());
    srv.Pagina("/p", R"(<html><head><script>
        var ouvidas = [];
        window.addEventListener('message', function (e) { ouvidas.push(e.data); }, true);
        </script></head><body><iframe src=")" +
                         recusada.toStdString() + R"("></iframe></body></html>)");
    TnJanelaTeste t(srv.Url("/p"));
    ASSERT_TRUE(t.chrome->CreateBrowser());
    ASSERT_TRUE(EsperarAte([&] { return !t.ev.erros.empty(); }));
    EXPECT_EQ(QUrl(t.ev.erros[0].url), QUrl(recusada));
    // The error's own report comes before the page's load end; the page's record after it.
    ASSERT_TRUE(EsperarAte([&] { return !t.ev.loadEnds.empty(); }));
    t.chrome->ExecuteJavaScriptMainFrame("external.Notificar(JSON.stringify(ouvidas))");
    ASSERT_TRUE(EsperarAte([&] { return !t.ev.mensagens.empty(); }));
    const QString ouvidas = QString::fromStdString(t.ev.mensagens[0].Argumentos.at(0));
    const QJsonArray lista = QJsonDocument::fromJson(ouvidas.toUtf8()).array();
    ASSERT_EQ(lista.size(), 1) << ouvidas.toStdString();
    const QJsonObject dados = lista[0].toObject();
    EXPECT_EQ(dados.keys(), (QStringList{"orvaneErroFrame", "texto"})) << ouvidas.toStdString();
    EXPECT_EQ(dados["orvaneErroFrame"], QJsonValue(true)) << ouvidas.toStdString();
    EXPECT_EQ(dados["texto"].toString(), t.ev.erros[0].texto);
}

TEST(Motor, CargasTerminadasEFalhasDoFramePrincipalEDeSubFrames) {
    TnServidorTeste srv;
    // Provides an address where the connection itself fails, as opposed to a server that answers
    // with an error status.
    const int recusada = PortaRecusada();
    const QString urlRecusada = QStringLiteral("http://127.0.0.1:%1/x").arg(recusada);
    srv.Pagina("/ok", "<html><body>ok</body></html>");
    srv.Pagina("/comframe", "<html><body><iframe src=\"" + urlRecusada.toStdString() +
                                "\"></iframe></body></html>");
    struct Caso {
        const char* nome;
        QString url;
        std::vector<int> loadEnds;
        bool erro;
        QString urlErro;
        std::string ordem;
    };
    // A frame that failed while its page loaded is reported before the page's load end, so
    // a window still loading sees the failure while it is armed for it.
    const std::vector<Caso> casos{
        {"pagina", srv.Url("/ok"), {200}, false, {}, "E"},
        {"status http", srv.Url("/naoexiste"), {404}, false, {}, "E"},
        {"porta recusada", urlRecusada, {}, true, urlRecusada, "X"},
        {"sub-frame recusado", srv.Url("/comframe"), {200}, true, urlRecusada, "XE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TnJanelaTeste t(c.url);
        ASSERT_TRUE(t.chrome->CreateBrowser());
        ASSERT_TRUE(EsperarAte([&] { return !t.ev.loadEnds.empty() || !t.ev.erros.empty(); }));
        // The wait above ends at the first event; this one collects the rest and would show an
        // event reported twice.
        Processar(1500);
        EXPECT_EQ(t.ev.loadEnds, c.loadEnds);
        EXPECT_EQ(t.ev.ordem, c.ordem);
        // Must stop on a wrong count, because the lines below read the first element.
        ASSERT_EQ(t.ev.erros.size(), c.erro ? 1u : 0u);
        if (c.erro) {
            EXPECT_EQ(QUrl(t.ev.erros[0].url), QUrl(c.urlErro));
            EXPECT_FALSE(t.ev.erros[0].texto.isEmpty());
        }
    }
}

TEST(Motor, PedidosQueVaoJuntosAoSitePedemASenhaUmaSoVez) {
    Engine(); // the application, before the timer below
    // The page itself is open; two requests of it ask for a password at the same moment.
    httplib::Server srv;
    srv.set_keep_alive_max_count(1);
    std::mutex trava;
    std::vector<std::string> autorizados;
    const std::string certo = httplib::make_basic_authentication_header("joana", "s3nha").second;
    srv.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/p") {
            res.set_content(R"(<html><body><script>fetch('/f1'); fetch('/f2');</script>)"
                            R"(</body></html>)",
                            "text/html");
            return;
        }
        if (req.get_header_value("Authorization") != certo) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"Atendimento\"");
            return;
        }
        std::lock_guard<std::mutex> l(trava);
        autorizados.push_back(req.path);
        res.set_content("<html><body>ok</body></html>", "text/html");
    });
    const int porta = srv.bind_to_any_port("127.0.0.1");
    std::thread servidor([&] { srv.listen_after_bind(); });
    while (!srv.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int caixas = 0;
    QTimer responder;
    QObject::connect(&responder, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            return;
        }
        ++caixas;
        const auto campos = w->findChildren<QLineEdit*>();
        ASSERT_EQ(campos.size(), 2);
        EXPECT_EQ(campos[1]->echoMode(), QLineEdit::Password);
        campos[0]->setText(QStringLiteral("joana"));
        campos[1]->setText(QStringLiteral("s3nha"));
        if (QAbstractButton* ok = BotaoComTexto(w, QStringLiteral("OK"))) {
            // Later, so that a second request may come in while this box is open.
            QTimer::singleShot(500, ok, &QAbstractButton::click);
        }
        responder.stop();
        QTimer::singleShot(700, &responder, [&] { responder.start(); });
    });
    responder.start(50);
    {
        TnJanelaTeste t(QStringLiteral("http://127.0.0.1:%1/p").arg(porta));
        ASSERT_TRUE(t.chrome->CreateBrowser());
        EXPECT_TRUE(EsperarAte([&] {
            std::lock_guard<std::mutex> l(trava);
            return autorizados.size() >= 2;
        }));
        ASSERT_TRUE(EsperarAte([&] { return !t.ev.loadEnds.empty() || !t.ev.erros.empty(); }));
        Processar(500);
        EXPECT_EQ(caixas, 1);
        EXPECT_EQ(t.ev.ordem, "E");
    }
    responder.stop();
    srv.stop();
    servidor.join();
}

// What a page sends its main frame to: web addresses only. The client's own resources (the
// channel's script), local files and data pages stay out. (A blank page a page goes to
// Chromium makes without asking; it takes the page's own origin and shows nothing.)
TEST(Motor, OFramePrincipalSoVaiParaEnderecosDaWeb) {
    TnServidorTeste srv;
    srv.Pagina("/inicio", "<html><body>inicio</body></html>");
    srv.Pagina("/outra", "<html><body>outra</body></html>");
    struct Caso {
        QString destino;
        bool vai;
    };
    // Three kinds of address that must be refused, and one web page to show that navigation by
    // script works at all.
    const std::vector<Caso> casos{
        {QStringLiteral("qrc:/qtwebchannel/qwebchannel.js"), false},
        {QStringLiteral("file:///etc/hostname"), false},
        {QStringLiteral("data:text/html,dados"), false},
        {srv.Url("/outra"), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino.toStdString());
        TnJanelaTeste t(srv.Url("/inicio"));
        ASSERT_TRUE(t.chrome->CreateBrowser());
        // The script needs the first page in place; run earlier, it could be overtaken by the load
        // still under way.
        ASSERT_TRUE(EsperarAte([&] { return !t.ev.loadEnds.empty(); }));
        t.chrome->ExecuteJavaScriptMainFrame(
            QStringLiteral("location.href = '%1';").arg(c.destino));
        // A refused navigation gives nothing to wait for, so each case gets the same fixed time.
        Processar(1500);
        // A refused destination leaves the main frame at its starting page.
        EXPECT_EQ(t.chrome->MainFrameUrl().toString().toStdString(),
                  (c.vai ? c.destino : srv.Url("/inicio")).toStdString());
    }
}

// The name the save dialog proposes for a download: what the service sent, with control
// characters (which could paint a terminal or hide an extension) made "_", and without the
// leading dots that would save it as a hidden file.
TEST(Motor, DownloadPropoeNomeSemControlesNemPontoInicial) {
    TnServidorTeste srv;
    srv.Pagina("/inicio", "<html><body>inicio</body></html>");
    struct Caso {
        std::string disposicao;
        QString proposto;
    };
    // In the first name %01 and the escape character %1B become "_", while %5B is a plain "[" and
    // stays. In the third the two leading dots go and the invisible direction mark U+202E becomes
    // "_", giving "_fdp.exe". Spaces and accents are kept.
    const std::vector<Caso> casos{
        {"filename*=UTF-8''a%01b%1B%5B31mc.txt", QStringLiteral("a_b_[31mc.txt")},
        {"filename=\".bashrc\"", QStringLiteral("bashrc")},
        {"filename*=UTF-8''..%E2%80%AEfdp.exe", QStringLiteral("_fdp.exe")},
        {"filename=\"relatório final.pdf\"", QStringLiteral("relatório final.pdf")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.disposicao);
        srv.Anexo("/anexo", "conteudo", c.disposicao);
        TnJanelaTeste t(srv.Url("/inicio"));
        ASSERT_TRUE(t.chrome->CreateBrowser());
        ASSERT_TRUE(EsperarAte([&] { return !t.ev.loadEnds.empty(); }));
        QString proposto;
        bool visto = false;
        // Armed before the navigation, since the save dialog blocks whoever opens it.
        ResponderProximoDialogo([&](QWidget* w) -> QAbstractButton* {
            if (auto* d = qobject_cast<QFileDialog*>(w)) {
                // The dialog proposes a full path; only its last part comes from the service.
                proposto = QFileInfo(d->selectedFiles().value(0)).fileName();
                visto = true;
                // Cancels the download, so nothing is saved; queued so that the dialog closes
                // after this callback has returned.
                QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
            }
            return nullptr;
        });
        // The attachment header turns this navigation into a download, so the start page stays in
        // the window.
        t.chrome->ExecuteJavaScriptMainFrame(
            QStringLiteral("location.href = '%1';").arg(srv.Url("/anexo")));
        ASSERT_TRUE(EsperarAte([&] { return visto; })) << "no save dialog";
        EXPECT_EQ(proposto.toStdString(), c.proposto.toStdString());
        // Lets the cancelled dialog and download wind down before the window is destroyed.
        Processar(300);
    }
}

// Downloads come only from the service's own main frame, one question at a time: a burst the
// page's script starts asks once, and a frame of another origin (the same peer under another
// host name) that does the same asks nothing.
TEST(Motor, RajadaDeDownloadsPerguntaUmaVezEFrameDeForaNenhuma) {
    TnServidorTeste srv;
    srv.Anexo("/anexo", "conteudo");
    const std::string rajada = "for (let i = 0; i < 5; ++i) document.getElementById('a').click();";
    srv.Pagina("/inicio", "<html><body><a id=\"a\" download href=\"/anexo\">a</a></body></html>");
    srv.Pagina("/quadro", "<html><body><a id=\"a\" download href=\"/anexo\">a</a><script>" +
                              rajada + "</script></body></html>");
    TnJanelaTeste t(srv.Url("/inicio"));
    ASSERT_TRUE(t.chrome->CreateBrowser());
    ASSERT_TRUE(EsperarAte([&] { return !t.ev.loadEnds.empty(); }));
    auto anexos = [&] {
        const auto pedidos = srv.Pedidos();
        return std::count(pedidos.begin(), pedidos.end(), "/anexo");
    };
    // Every save dialog that comes is counted, and declined a little later, so that the rest of
    // the burst arrives while it is open.
    int dialogos = 0;
    QPointer<QWidget> ultimo;
    QTimer observar;
    QObject::connect(&observar, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (d && d != ultimo && d->isVisible()) {
            ultimo = d;
            ++dialogos;
            QTimer::singleShot(400, d, &QDialog::reject);
        }
    });
    observar.start(20);

    t.chrome->ExecuteJavaScriptMainFrame(QString::fromStdString(rajada));
    ASSERT_TRUE(EsperarAte([&] { return anexos() >= 5; }));
    ASSERT_TRUE(EsperarAte([&] { return dialogos >= 1 && !QApplication::activeModalWidget(); }));
    Processar(500);
    EXPECT_EQ(dialogos, 1) << "a burst of downloads asked more than once";

    t.chrome->ExecuteJavaScriptMainFrame(
        QStringLiteral("const f = document.createElement('iframe'); f.src = '%1'; "
                       "document.body.appendChild(f);")
            .arg(QString::fromStdString(srv.Raiz("localhost") + "/quadro")));
    ASSERT_TRUE(EsperarAte([&] { return anexos() >= 10; }));
    Processar(500);
    EXPECT_EQ(dialogos, 1) << "a frame of another origin had a download offered";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Motor, SemEngineOuDepoisDeFecharNaoHaBrowserNemEventos) {
    TnServidorTeste srv;
    // A message every 50 ms makes silence meaningful: in the 500 ms after closing, about ten would
    // have come from a page still alive.
    srv.Pagina("/p", "<html><body><script>setInterval(function(){"
                     "external.Notificar('tique')}, 50)</script></body></html>");
    TnJanelaTeste t(srv.Url("/p"));

    TCefApplication* engine = GlobalCEFApp;
    // Without an engine object CreateBrowser must report failure and leave the window unopened,
    // yet usable for the second try below.
    GlobalCEFApp = nullptr;
    EXPECT_FALSE(t.chrome->CreateBrowser());
    EXPECT_FALSE(t.chrome->Initialized());
    GlobalCEFApp = engine;

    ASSERT_TRUE(t.chrome->CreateBrowser());
    EXPECT_TRUE(t.chrome->Initialized());
    ASSERT_TRUE(EsperarAte([&] { return t.ev.mensagens.size() >= 2; }));
    EXPECT_EQ(t.chrome->MainFrameUrl(), QUrl(srv.Url("/p")));
    t.chrome->CloseBrowser(true);
    EXPECT_FALSE(t.chrome->Initialized());
    EXPECT_TRUE(t.chrome->MainFrameUrl().isEmpty());
    // Counted after the close, so messages that came before it do not matter.
    const size_t antes = t.ev.mensagens.size();
    // With the browser closed these calls have nothing to act on and must simply return.
    t.chrome->ExecuteJavaScriptMainFrame("external.Notificar('depois')");
    t.chrome->Repaint();
    Processar(500);
    EXPECT_EQ(t.ev.mensagens.size(), antes);
    EXPECT_EQ(t.chrome->View(), nullptr);
}

TEST(Motor, UmSoObjetoDoProcessoQueSeDesfazAoSerDestruido) {
    TCefApplication& engine = Engine();
    ASSERT_EQ(GlobalCEFApp, &engine);
    // The constructor refuses while another engine is registered, and the refusal must leave that
    // registration as it was.
    EXPECT_THROW(TCefApplication segundo, std::logic_error);
    EXPECT_EQ(GlobalCEFApp, &engine) << "the refused object took over";

    // Clears the place so that a second object can register itself; its destructor has to empty
    // the place again at the end of the block.
    GlobalCEFApp = nullptr;
    {
        TCefApplication outro;
        EXPECT_EQ(GlobalCEFApp, &outro);
    }
    EXPECT_EQ(GlobalCEFApp, nullptr) << "a destroyed object stayed the process's engine";
    GlobalCEFApp = &engine;
}

TEST(ArquivosDoMotor, PecasDaPastaDoProgramaOuDaInstalacaoDoQt) {
    App();
    QTemporaryDir tmp;
    const QString eng = tmp.path() + "/engine_chrome/";
    QDir().mkpath(eng + "locales");
    auto criar = [](const QString& p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    criar(eng + "QtWebEngineProcess");
    criar(eng + "qtwebengine_resources.pak");
    criar(eng + "locales/pt-BR.pak");
    const QString vazia = tmp.path() + "/vazia";
    QDir().mkpath(vazia);

    const QByteArray envs[] = {"QTWEBENGINEPROCESS_PATH", "QTWEBENGINE_RESOURCES_PATH",
                               "QTWEBENGINE_LOCALES_PATH"};
    QByteArray guardados[3];
    for (int i = 0; i < 3; ++i) {
        guardados[i] = qgetenv(envs[i]);
        qunsetenv(envs[i]);
    }

    TnArquivosEngine nossa = TCefApplication::LocalizarArquivosEngine(eng, eng, eng + "locales");
    EXPECT_EQ(nossa.processo, QDir(eng).filePath("QtWebEngineProcess"));
    EXPECT_EQ(nossa.recursos, eng);
    EXPECT_EQ(nossa.locales, eng + "locales");
    EXPECT_TRUE(nossa.faltando.isEmpty());

    // Folders that lack the pieces fall back to Qt's install, which this machine has.
    TnArquivosEngine qt = TCefApplication::LocalizarArquivosEngine(vazia, vazia, vazia);
    EXPECT_NE(qt.processo, QDir(vazia).filePath("QtWebEngineProcess"));
    EXPECT_TRUE(qt.faltando.isEmpty()) << qt.faltando.value(0).arquivo.toStdString();

    // An environment that names missing pieces is reported, piece by piece.
    qputenv("QTWEBENGINEPROCESS_PATH", (vazia + "/QtWebEngineProcess").toLocal8Bit());
    qputenv("QTWEBENGINE_RESOURCES_PATH", vazia.toLocal8Bit());
    qputenv("QTWEBENGINE_LOCALES_PATH", vazia.toLocal8Bit());
    TnArquivosEngine falta = TCefApplication::LocalizarArquivosEngine(vazia, "", vazia);
    EXPECT_EQ(falta.faltando.size(), 3);

    // StartMainProcess then shows the error box and refuses to start. (The test's own engine
    // steps aside for it: there is one engine object at a time.)
    TCefApplication* anterior = GlobalCEFApp;
    GlobalCEFApp = nullptr;
    {
        TCefApplication semArquivos;
        bool chamado = false;
        semArquivos.OnWebKitInitialized = [&] { chamado = true; };
        TnDialogoInfo info;
        ResponderProximoDialogo(
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w)->buttons().value(0); }, &info);
        EXPECT_FALSE(semArquivos.StartMainProcess());
        EXPECT_TRUE(info.visto);
        EXPECT_TRUE(info.texto.contains("QtWebEngineProcess")) << info.texto.toStdString();
        EXPECT_TRUE(info.texto.contains("qtwebengine_resources.pak"));
        EXPECT_FALSE(chamado);
        EXPECT_FALSE(semArquivos.Iniciado());
    }
    GlobalCEFApp = anterior;
    for (int i = 0; i < 3; ++i) {
        if (guardados[i].isNull()) {
            qunsetenv(envs[i]);
        } else {
            qputenv(envs[i], guardados[i]);
        }
    }
}

TEST(ArquivosDoMotor, InicioComProcessosDoChromiumESemSandboxSoParaRoot) {
    TCefApplication& e = Engine();
    ASSERT_TRUE(e.Iniciado());
    const QStringList flags = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))
                                  .split(' ', Qt::SkipEmptyParts);
    EXPECT_FALSE(flags.contains("--single-process"));
    // Chromium does not start as root with its sandbox on, so the flag must be there for root and
    // absent for everyone else.
    EXPECT_EQ(flags.contains("--no-sandbox"), geteuid() == 0);
    EXPECT_FALSE(flags.contains("--disable-gpu"));
    // The path ends in a separator, so a file name can be appended to it directly.
    EXPECT_TRUE(
        TCefApplication::PastaEngine().endsWith("engine_chrome" + QString(QDir::separator())));
}
