// Attachments of the chat window when an upload cannot even begin (an upload address without
// a server, a worker whose thread cannot be made: the page and the user hear of both as of a
// failed upload, and the upload kind is free again), and what the page gets of a reply that
// would break out of its string.
#include "support/nQtTeste_U.h"

#include "chat/qt/nFrmChatOrvaneClient_U.h"
#include "platform/nPlatform_U.h"

#include <gtest/gtest.h>

#include <QWebEngineView>

#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace nQtTeste;

namespace {

const QString KPrefixoErro = QStringLiteral("Ocorreu um erro ao enviar a imagem: ");

// A chat page that lists in its title every answer the window hands to it.
const std::string KPaginaChat = R"(<html><head><title>pronto</title><script>
    const chamadas = [];
    function registrar(nome, args) {
      chamadas.push(nome + '(' + Array.from(args).map(a => JSON.stringify(a)).join(', ') + ')');
      document.title = chamadas.join(' ');
    }
    function notifySendPrintScreen() { registrar('notifySendPrintScreen', arguments); }
    function enabledButton(s) { registrar('enabledButton', arguments); }
    function uploadFile(n, u) { registrar('uploadFile', arguments); }
    function INJ() { registrar('INJ', arguments); }
    </script></head><body>chat</body></html>)";

// While alive, the calling thread cannot start another thread or process: it sits alone in
// a process-number group whose limit it already fills. The rest of the process is untouched.
class TnSemNovasThreads {
public:
    TnSemNovasThreads() {
        if (mkdir(FGrupo.c_str(), 0755) != 0 && errno != EEXIST)
            return;
        FAtivo = Escrever(FGrupo + "/pids.max", "1") &&
                 Escrever(FGrupo + "/tasks", std::to_string(gettid()));
    }
    ~TnSemNovasThreads() {
        Escrever(KRaiz + "/tasks", std::to_string(gettid()));
        rmdir(FGrupo.c_str());
    }
    TnSemNovasThreads(const TnSemNovasThreads&) = delete;
    TnSemNovasThreads& operator=(const TnSemNovasThreads&) = delete;
    bool Ativo() const { return FAtivo; }

private:
    static bool Escrever(const std::string& AArquivo, const std::string& AValor) {
        std::ofstream f(AArquivo);
        f << AValor << std::flush;
        return f.good();
    }
    inline static const std::string KRaiz = "/sys/fs/cgroup/pids";
    const std::string FGrupo = KRaiz + "/orvane_gui_test_" + std::to_string(getpid());
    bool FAtivo = false;
};

class ChatAnexos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Engine();
        App().setQuitOnLastWindowClosed(false);
    }
    void TearDown() override {
        if (FJanela) {
            FJanela->SetarConfirmarSair(false);
            FJanela->close();
        }
    }

    std::unique_ptr<TnFrmChatOrvaneClient> NovaJanela(std::vector<std::string> AArgs) {
        nPlatform::DefinirArgumentos(AArgs);
        return std::make_unique<TnFrmChatOrvaneClient>();
    }
    QString TituloPagina() const {
        auto* view = qobject_cast<QWebEngineView*>(FJanela->ChromiumWindow()->View());
        return view ? view->title() : QString();
    }

    std::unique_ptr<TnFrmChatOrvaneClient> FJanela;
};

TEST_F(ChatAnexos, UploadDeInicioSoComTokenFalhaNaCaixaDeErroSemConsultaDeNome) {
    // No page is needed: without "-Url" the upload address has no server.
    FJanela = NovaJanela({"orvane", "-token", "VE9LRU4="});
    TnDialogoInfo caixa;
    ResponderProximoDialogo([](QWidget* w) { return BotaoComTexto(w, QStringLiteral("OK")); },
                            &caixa);
    FJanela->PrintScreenClient();
    ASSERT_TRUE(EsperarAte([&] { return caixa.visto; })) << "no error box";
    EXPECT_EQ(caixa.titulo, QStringLiteral("Erro"));
    EXPECT_EQ(caixa.texto,
              KPrefixoErro +
                  QStringLiteral("Endereço de envio sem servidor: https:///arquivo/upload"));
    EXPECT_TRUE(FJanela->isVisible()) << "the window did not come back";
}

TEST_F(ChatAnexos, TrabalhadorQueNaoIniciaDevolveOBotaoEMostraOErro) {
    TnServidorTeste servico;
    servico.Pagina("/api/atendimentocliente", KPaginaChat);
    FJanela = NovaJanela({"orvane", "-Url", servico.Raiz(), "-token", "VE9LRU4="});
    FJanela->Iniciar();
    FJanela->Abrir();
    ASSERT_TRUE(EsperarAte([&] {
        return TituloPagina() == QStringLiteral("pronto") && FJanela->ChromiumWindow()->isVisible();
    }));

    TnDialogoInfo caixa;
    ResponderProximoDialogo([](QWidget* w) { return BotaoComTexto(w, QStringLiteral("OK")); },
                            &caixa);
    {
        TnSemNovasThreads semThreads;
        if (!semThreads.Ativo())
            GTEST_SKIP() << "no process-number group can be made here";
        FJanela->PrintScreenClient();
        // The worker starts once the hidden window has left the screen and the capture is
        // taken; the window shows again right after.
        ASSERT_TRUE(EsperarAte([&] { return FJanela->isVisible(); }, 5000))
            << "the window did not come back";
    }
    ASSERT_TRUE(EsperarAte([&] { return caixa.visto; })) << "no error box";
    EXPECT_EQ(caixa.titulo, QStringLiteral("Erro"));
    EXPECT_EQ(caixa.texto, KPrefixoErro + QStringLiteral("Resource temporarily unavailable"));
    const QString depoisDaFalha =
        QStringLiteral(R"(notifySendPrintScreen() enabledButton(".screenshot-button"))");
    EXPECT_TRUE(EsperarAte([&] { return TituloPagina() == depoisDaFalha; }, 5000))
        << TituloPagina().toStdString();

    // The screenshot kind is free again: the next one goes out (and fails at the peer, which
    // takes no uploads).
    TnDialogoInfo segunda;
    ResponderProximoDialogo([](QWidget* w) { return BotaoComTexto(w, QStringLiteral("OK")); },
                            &segunda);
    FJanela->PrintScreenClient();
    ASSERT_TRUE(EsperarAte([&] { return segunda.visto; })) << "the second screenshot never ended";
    EXPECT_TRUE(segunda.texto.startsWith(KPrefixoErro + QStringLiteral("HTTP/1.1 404")))
        << segunda.texto.toStdString();
    EXPECT_TRUE(EsperarAte(
        [&] { return TituloPagina() == depoisDaFalha + QChar(u' ') + depoisDaFalha; }, 5000))
        << TituloPagina().toStdString();
}

// The name and the address are cut out of the reply by their markers, as ever, and reach the
// page as data: whatever a field holds never runs, a raw line break does not break the call,
// and the JSON escapes of a well-formed reply mean what they mean in JSON.
TEST_F(ChatAnexos, CamposDaRespostaChegamAPaginaComoDadosSejaOQueForem) {
    TnServidorTeste servico;
    servico.Pagina("/api/atendimentocliente", KPaginaChat);
    FJanela = NovaJanela({"orvane", "-Url", servico.Raiz(), "-token", "VE9LRU4="});
    FJanela->Iniciar();
    FJanela->Abrir();
    ASSERT_TRUE(EsperarAte([&] {
        return TituloPagina() == QStringLiteral("pronto") && FJanela->ChromiumWindow()->isVisible();
    }));
    struct Case {
        const char* nome;
        std::string nomeNaResposta, urlNaResposta;
        QString nomeNaPagina, urlNaPagina; // as JSON.stringify shows them
    };
    const Case casos[] = {
        {"a name that closes the string and calls a function", R"(a");INJ();//)", "x",
         QStringLiteral(R"("a\");INJ();//")"), QStringLiteral(R"("x")")},
        {"a raw line break", "linha1\nlinha2\r\u2028fim", "http://h/a b",
         QStringLiteral("\"linha1\\nlinha2\\r\u2028fim\""), QStringLiteral(R"("http://h/a b")")},
        {"JSON escapes", R"(a\"b\\c\u00e7\ud83d\ude00\/\t)", R"(http:\/\/h\/x.png)",
         QStringLiteral(R"("a\"b\\cç😀/\t")"), QStringLiteral(R"("http://h/x.png")")},
        {"what is no JSON escape stays as it came", R"(\q\u12\ud800x\)", R"(<\/script>)",
         QStringLiteral(R"("\\q\\u12�x\\")"), QStringLiteral(R"("</script>")")},
    };
    // The page lists its calls so far, one after another.
    QString antes;
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        servico.RespostaUpload(R"({"files":[{"name":")" + c.nomeNaResposta +
                               R"(","size":1,"url":")" + c.urlNaResposta +
                               R"(","thumbnailUrl":""}]})");
        FJanela->PrintScreenClient();
        const QString esperado =
            antes + (antes.isEmpty() ? "" : " ") +
            QStringLiteral(
                R"(notifySendPrintScreen() enabledButton(".screenshot-button") uploadFile()") +
            c.nomeNaPagina + QStringLiteral(", ") + c.urlNaPagina + QStringLiteral(")");
        EXPECT_TRUE(EsperarAte([&] { return TituloPagina() == esperado; }, 10000))
            << TituloPagina().mid(antes.size()).toStdString();
        antes = TituloPagina();
        EXPECT_FALSE(antes.contains(QStringLiteral(" INJ("))) << "the reply ran in the page";
    }
}

} // namespace
