// What a user meets in the first minute, tried with the real client against pages of the
// test's own: the keyboard reaches the page without a click, a failed load shows the client's
// Portuguese page, the page's sound plays and the engine speaks Portuguese, and a screen
// reader finds names and values for what the windows show.
#include "support/nE2eHarness.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace nE2e {
namespace {

// The support service as these tests need it: pages by path (each with a delay before its
// answer), what the pages post to /registro, the Accept-Language of every page request, and
// uploads held until the test ends.
class TServico {
public:
    TServico() {
        FServidor.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::string html;
            std::chrono::milliseconds atraso{0};
            {
                std::lock_guard<std::mutex> l(FTrava);
                FIdiomas.push_back(req.path + " " + req.get_header_value("Accept-Language"));
                for (const auto& [prefixo, pagina] : FPaginas) {
                    if (req.path.rfind(prefixo, 0) == 0) {
                        html = pagina.first;
                        atraso = pagina.second;
                    }
                }
            }
            if (req.path == "/som.wav") {
                res.set_content(Som(), "audio/wav");
                return;
            }
            if (html.empty()) {
                res.status = 404;
                return;
            }
            std::this_thread::sleep_for(atraso);
            res.set_content(html, "text/html; charset=utf-8");
        });
        FServidor.Post("/registro", [this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> l(FTrava);
            FRegistros.push_back(req.body);
        });
        FServidor.Post("/arquivo/upload", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> l(FTrava);
            FSoltar.wait(l, [&] { return FSoltos; });
            res.status = 500;
        });
        FServidor.Iniciar();
    }
    ~TServico() {
        {
            std::lock_guard<std::mutex> l(FTrava);
            FSoltos = true;
        }
        FSoltar.notify_all();
        FServidor.Parar();
    }
    std::string Url() const { return FServidor.Url(); }
    // Serves `html` for every path that begins with `prefixo`, after `atraso`.
    void Pagina(const std::string& prefixo, const std::string& html,
                std::chrono::milliseconds atraso = {}) {
        std::lock_guard<std::mutex> l(FTrava);
        FPaginas[prefixo] = {html, atraso};
    }
    std::vector<std::string> Registros() {
        std::lock_guard<std::mutex> l(FTrava);
        return FRegistros;
    }
    bool EsperarRegistro(const std::string& texto, std::chrono::milliseconds limite = kEspera) {
        return EsperarAte(
            [&] {
                for (const auto& r : Registros()) {
                    if (r == texto) {
                        return true;
                    }
                }
                return false;
            },
            limite);
    }
    // "path Accept-Language" of every request, in order.
    std::vector<std::string> Idiomas() {
        std::lock_guard<std::mutex> l(FTrava);
        return FIdiomas;
    }
    size_t Pedidos(const std::string& caminho) {
        size_t n = 0;
        for (const auto& i : Idiomas()) {
            n += i.rfind(caminho + " ", 0) == 0;
        }
        return n;
    }

private:
    // A tenth of a second of a 440 Hz tone: 8-bit mono PCM at 8 kHz.
    static std::string Som() {
        const uint32_t amostras = 800;
        std::string w = "RIFF";
        auto n32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                w += static_cast<char>((v >> (8 * i)) & 0xff);
            }
        };
        auto n16 = [&](uint16_t v) {
            w += static_cast<char>(v & 0xff);
            w += static_cast<char>(v >> 8);
        };
        n32(36 + amostras);
        w += "WAVEfmt ";
        n32(16);
        n16(1);
        n16(1);
        n32(8000);
        n32(8000);
        n16(1);
        n16(8);
        w += "data";
        n32(amostras);
        for (uint32_t i = 0; i < amostras; ++i) {
            w += static_cast<char>((i / 9) % 2 ? 200 : 56);
        }
        return w;
    }

    TServidorLocal FServidor;
    std::mutex FTrava;
    std::condition_variable FSoltar;
    bool FSoltos = false;
    std::map<std::string, std::pair<std::string, std::chrono::milliseconds>> FPaginas;
    std::vector<std::string> FRegistros;
    std::vector<std::string> FIdiomas;
};

// What the pages share: registrar(texto) posts to the test.
const char* const kRegistrar =
    "<script>function registrar(t) { fetch('/registro', { method: 'POST', body: t }); }"
    "</script>";

// A chat page with a message field that takes the focus when loaded, reporting what is typed
// into it; `depois` runs once it has loaded.
std::string PaginaComCampo(const std::string& depois = "") {
    return std::string("<!DOCTYPE html><html><body>") + kRegistrar +
           "<input id=\"m\" aria-label=\"Mensagem\"><script>"
           "var m = document.getElementById('m');"
           "m.addEventListener('input', function () { registrar('valor:' + m.value); });"
           "window.addEventListener('load', function () { m.focus(); registrar('carregada'); " +
           depois + " });</script></body></html>";
}

class ChatUsuario : public TE2eTeste {
protected:
    void TearDown() override {
        TE2eTeste::TearDown();
        FClientes.clear();
    }
    // Starts the chat against the test's service, under a locale that is not Portuguese.
    TOrvane& IniciarChat(std::vector<std::string> extra = {}) {
        auto parametros = ParametrosChat(FServico.Url());
        parametros.insert(parametros.end(), extra.begin(), extra.end());
        FClientes.push_back(std::make_unique<TOrvane>(parametros, nullptr, false));
        TOrvane& cliente = *FClientes.back();
        cliente.Opcoes().ambiente["LANG"] = "C";
        cliente.Opcoes().ambiente["LC_ALL"] = "C";
        cliente.Opcoes().ambiente["LANGUAGE"] = "en";
        cliente.Comecar();
        FPid = cliente.Processo().Pid();
        return cliente;
    }
    // Types text as the user does, into whatever window has the keyboard.
    static void Digitar(const std::string& texto) {
        const std::string cmd = "xdotool type --delay 40 '" + texto + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    static std::optional<unsigned long> JanelaAtiva() {
        FILE* p = popen("xdotool getactivewindow 2>/dev/null", "r");
        if (p == nullptr) {
            return std::nullopt;
        }
        char linha[64] = {};
        const bool lida = std::fgets(linha, sizeof linha, p) != nullptr;
        pclose(p);
        return lida ? std::optional<unsigned long>(std::strtoul(linha, nullptr, 10)) : std::nullopt;
    }

    TServico FServico;
};

TEST_F(ChatUsuario, OTecladoChegaAPaginaSemUmClique) {
    struct Caso {
        const char* nome;
        std::vector<std::string> extra;
        const char* titulo;
        std::string depois;
        bool caixa;
    };
    // A box of the client's over the chat (QueryClose, answered No) gives the keyboard back.
    const std::vector<Caso> casos{
        {"chat mode", {}, "", "", false},
        {"after a QueryClose box",
         {},
         "",
         "external.Notificar('QueryClose|Deseja sair?|x()');",
         true},
        {"service window", {"-servico_tipo", "novo"}, "Solicitação de Serviços", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        FClientes.clear();
        FServico.Pagina("/api/", PaginaComCampo(c.depois));
        IniciarChat(c.extra);
        const std::string titulo = *c.titulo ? c.titulo : TituloChat();
        ASSERT_TRUE(nX::EsperarJanela(titulo, FPid));
        ASSERT_TRUE(FServico.EsperarRegistro("carregada"));
        if (c.caixa) {
            auto caixa = nX::EsperarOutraJanela(FPid, titulo);
            ASSERT_TRUE(caixa) << "no box";
            ASSERT_TRUE(nX::Responder(caixa->id, "Escape"));
        }
        // Chat mode comes a moment after the load.
        std::this_thread::sleep_for(1s);
        Digitar("ola");
        EXPECT_TRUE(FServico.EsperarRegistro("valor:ola", 10s))
            << "typed keys did not reach the page";
    }
}

TEST_F(ChatUsuario, OChatNuncaTiraOTecladoDeOutroPrograma) {
    // The page comes late: meanwhile the user has gone on in another program.
    FServico.Pagina("/api/", PaginaComCampo(), 3s);
    IniciarChat();
    ASSERT_TRUE(nX::EsperarJanela(TituloChat(), FPid));
    // Another program that says which keys it got.
    TProcesso::TOpcoes op;
    op.argumentos = {"/usr/bin/stdbuf", "-oL",    "/usr/bin/xev", "-name",
                     "Outro programa",  "-event", "keyboard"};
    op.lerSaida = true;
    TProcesso outro(op);
    auto janelaOutra = nX::EsperarJanela("Outro programa");
    ASSERT_TRUE(janelaOutra);
    nX::Ativar(*janelaOutra);
    ASSERT_TRUE(FServico.EsperarRegistro("carregada"));
    // Chat mode, the client's last step after the load, shows as the maximise action.
    ASSERT_TRUE(EsperarAte([&] {
        const auto j = nX::Procurar(TituloChat(), FPid);
        return j && nX::PodeMaximizar(*j);
    })) << "no chat mode";
    EXPECT_EQ(JanelaAtiva(), *janelaOutra) << "the chat took the keyboard";
    Digitar("xyz");
    // The last key reached the other program: none of them went to the page.
    bool chegou = false;
    while (!chegou) {
        const auto linha = outro.LerLinha(10s);
        if (!linha) {
            break;
        }
        chegou = linha->find("keysym 0x7a, z)") != std::string::npos;
    }
    EXPECT_TRUE(chegou) << "the other program did not get the keys";
    for (const auto& r : FServico.Registros()) {
        EXPECT_NE(r.rfind("valor:", 0), 0u) << r;
    }
}

TEST_F(ChatUsuario, CargaQueFalhaNoModoChatMostraAPaginaDoClienteQueTentaDeNovo) {
    if (!nX::AcessibilidadeAtiva()) {
        GTEST_SKIP() << "no accessibility bus: the page cannot be read";
    }
    // Once loaded, the page follows a link of its own to a server that is down.
    const std::string fechada = UrlFechada() + "/atendimento?token=U0VHUkVETw==";
    FServico.Pagina("/api/", PaginaComCampo("if (!sessionStorage.getItem('foi')) {"
                                            "  sessionStorage.setItem('foi', '1');"
                                            "  setTimeout(function () { location.href = '" +
                                            fechada + "'; }, 1500); }"));
    IniciarChat();
    auto janela = nX::EsperarJanela(TituloChat(), FPid);
    ASSERT_TRUE(janela);
    ASSERT_TRUE(FServico.EsperarRegistro("carregada"));
    std::vector<nX::TObjetoAcessivel> arvore;
    // The text's role is the engine's to choose (a label, static text or its paragraph).
    auto tem = [&](const std::string& papel, const std::string& nome) {
        for (const auto& o : arvore) {
            if ((papel.empty() || o.papel == papel) && o.nome == nome && o.visivel) {
                return true;
            }
        }
        return false;
    };
    auto listar = [&] {
        std::string r;
        for (const auto& o : arvore) {
            r += o.papel + ": " + o.nome + (o.visivel ? "" : " (hidden)") + "\n";
        }
        return r;
    };
    ASSERT_TRUE(EsperarAte([&] {
        arvore = nX::ArvoreAcessivel(*janela);
        return tem("", "Não foi possível carregar o atendimento.") &&
               tem("push button", "Tentar novamente");
    })) << "no page of the client's:\n"
        << listar();
    for (const auto& o : arvore) {
        for (const char* parte : {"127.0.0.1", "U0VHUkVETw", "ERR_", "refused", "reached"}) {
            EXPECT_EQ((o.nome + o.descricao).find(parte), std::string::npos) << o.nome;
        }
    }
    // The button has the keyboard: Return loads the chat again.
    const size_t pedidos = FServico.Pedidos("/api/atendimentocliente");
    ASSERT_EQ(std::system("xdotool key Return"), 0);
    EXPECT_TRUE(EsperarAte([&] { return FServico.Pedidos("/api/atendimentocliente") > pedidos; }))
        << "the chat was not loaded again";
    // Chat mode: no fallback box. One for the failed load would have come before the key,
    // which the client handles after it.
    EXPECT_FALSE(nX::EsperarOutraJanela(FPid, TituloChat(), 0ms)) << "a box came";
    EXPECT_TRUE(EsperarAte([&] {
        const auto r = FServico.Registros();
        return std::count(r.begin(), r.end(), "carregada") == 2;
    })) << "the chat page did not come back";
}

TEST_F(ChatUsuario, OSomDaPaginaTocaEOMotorFalaPortugues) {
    FServico.Pagina("/api/", std::string("<!DOCTYPE html><html><body>") + kRegistrar +
                                 "<input id=\"r\" required><script>"
                                 "registrar('idioma:' + navigator.language);"
                                 "registrar('validacao:' + document.getElementById('r')"
                                 "  .validationMessage);"
                                 "new Audio('/som.wav').play().then("
                                 "  function () { registrar('som:resolvido'); },"
                                 "  function (e) { registrar('som:' + e.name); });"
                                 "var v = document.createElement('video');"
                                 "v.src = '/som.wav';"
                                 "document.body.appendChild(v);"
                                 "v.play().then(function () { registrar('video:resolvido'); },"
                                 "  function (e) { registrar('video:recusado'); });"
                                 "</script></body></html>");
    IniciarChat();
    ASSERT_TRUE(nX::EsperarJanela(TituloChat(), FPid));
    EXPECT_TRUE(FServico.EsperarRegistro("som:resolvido"))
        << ::testing::PrintToString(FServico.Registros());
    // A video with sound still waits for the user's click.
    EXPECT_TRUE(FServico.EsperarRegistro("video:recusado"))
        << ::testing::PrintToString(FServico.Registros());
    EXPECT_TRUE(FServico.EsperarRegistro("validacao:Preencha este campo."))
        << ::testing::PrintToString(FServico.Registros());
    EXPECT_TRUE(FServico.EsperarRegistro("idioma:pt-BR"));
    const auto idiomas = FServico.Idiomas();
    ASSERT_FALSE(idiomas.empty());
    EXPECT_EQ(idiomas.front().substr(0, idiomas.front().find(' ')), "/api/atendimentocliente");
    EXPECT_EQ(idiomas.front().substr(idiomas.front().find(' ') + 1), "pt-BR,pt;q=0.9");
}

TEST_F(ChatUsuario, LeitorDeTelaEncontraAsFigurasDeEsperaEABarraDeUpload) {
    if (!nX::AcessibilidadeAtiva()) {
        GTEST_SKIP() << "no accessibility bus: the windows cannot be read";
    }
    auto visivel = [](nX::TJanela janela, const std::string& papel, const std::string& nome) {
        std::optional<nX::TObjetoAcessivel> o;
        EsperarAte([&] {
            o = nX::ObjetoAcessivel(janela, papel, nome);
            return o && o->visivel;
        });
        return o;
    };
    // The request page comes late: the service window says it waits.
    FServico.Pagina("/api/servicos", PaginaComCampo(), 6s);
    IniciarChat({"-servico_tipo", "novo"});
    auto servico = nX::EsperarJanela("Solicitação de Serviços", FPid);
    ASSERT_TRUE(servico);
    auto aguarde = visivel(*servico, "label", "Aguarde...");
    EXPECT_TRUE(aguarde && aguarde->visivel) << "no \"Aguarde...\" for a screen reader";
    FClientes.clear();

    // The chat page comes late too; once there, it asks for a screenshot, whose upload the
    // service holds.
    FServico.Pagina("/api/", PaginaComCampo("external.Notificar('PrintScreenClient');"), 4s);
    IniciarChat();
    auto chat = nX::EsperarJanela(TituloChat(), FPid);
    ASSERT_TRUE(chat);
    auto imagem = visivel(*chat, "image", "Entrando no atendimento\u2026 Aguarde.");
    EXPECT_TRUE(imagem && imagem->visivel) << "the loading picture has no name";
    ASSERT_TRUE(FServico.EsperarRegistro("carregada"));
    auto barra = visivel(*chat, "progress bar", "Enviando captura de tela");
    ASSERT_TRUE(barra && barra->visivel) << "no upload bar for a screen reader";
    ASSERT_FALSE(barra->porcento.empty()) << "the bar gives no percentage";
    const int porcento = std::stoi(barra->porcento);
    EXPECT_GE(porcento, 0);
    EXPECT_LE(porcento, 100);
}

} // namespace
} // namespace nE2e
