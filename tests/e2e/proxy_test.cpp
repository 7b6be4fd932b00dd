// Behind a proxy the chat page and the upload take the same way: the proxy named by the
// system's settings, with the name and password it asks for. The service is given a name that
// only the proxy knows (Chromium never sends loopback addresses through a proxy), and the test
// runs in a network namespace of its own (cmake/comando-sem-rede.sh), so that name is never looked
// up outside.
#include "comum/nAmbienteTeste_U.h"
#include "support/nE2eHarness.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace nE2e {
namespace {

namespace fs = std::filesystem;

const char* const kNomeServico = "servico.orvane.test";

// Basic authentication a peer asks for: as a proxy (407, Proxy-Authorization) or as the
// service itself (401, Authorization).
struct TExigencia {
    bool proxy = true;
    std::string usuario;
    std::string senha;
    std::string realm;
};

// The value of a Basic authorization header for a name and password.
std::string Basic(const std::string& usuario, const std::string& senha) {
    return httplib::make_basic_authentication_header(usuario, senha).second;
}

// A recording peer in front of the demo service: a forward proxy when requests come in
// absolute form ("GET http://host:port/path"), the service's own front otherwise. It notes
// method and address, and, when it asks for Basic authentication, every authorization it was
// given; requests without the right one get its challenge.
class TProxyGravador {
public:
    explicit TProxyGravador(std::string destino, std::optional<TExigencia> exigencia = {})
        : FDestino(std::move(destino)), FExigencia(std::move(exigencia)) {
        FServidor.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            if (!Autorizado(req, res)) {
                return;
            }
            Anotar("GET " + req.target);
            httplib::Client c(FDestino);
            Repassar(c.Get(Caminho(req.target)), res);
        });
        FServidor.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            if (!Autorizado(req, res)) {
                return;
            }
            Anotar("POST " + req.target);
            httplib::Client c(FDestino);
            if (req.files.empty()) {
                Repassar(c.Post(Caminho(req.target), req.body,
                                req.get_header_value("Content-Type").c_str()),
                         res);
                return;
            }
            httplib::MultipartFormDataItems partes;
            for (const auto& [nome, parte] : req.files) {
                partes.push_back({parte.name, parte.content, parte.filename, parte.content_type});
            }
            Repassar(c.Post(Caminho(req.target), partes), res);
        });
        FServidor.Iniciar();
    }
    ~TProxyGravador() { FServidor.Parar(); }
    std::string Url() const { return FServidor.Url(); }
    int Porta() const { return FServidor.Porta(); }
    // The requests let through, "METHOD target".
    std::vector<std::string> Pedidos() {
        std::lock_guard<std::mutex> l(FTrava);
        return FPedidos;
    }
    // The authorization header values received, in order (right or wrong).
    std::vector<std::string> Autorizacoes() {
        std::lock_guard<std::mutex> l(FTrava);
        return FAutorizacoes;
    }

private:
    bool Autorizado(const httplib::Request& req, httplib::Response& res) {
        if (!FExigencia) {
            return true;
        }
        const char* cabecalho = FExigencia->proxy ? "Proxy-Authorization" : "Authorization";
        if (req.has_header(cabecalho)) {
            std::lock_guard<std::mutex> l(FTrava);
            FAutorizacoes.push_back(req.get_header_value(cabecalho));
            if (FAutorizacoes.back() == Basic(FExigencia->usuario, FExigencia->senha)) {
                return true;
            }
        }
        res.status = FExigencia->proxy ? 407 : 401;
        res.set_header(FExigencia->proxy ? "Proxy-Authenticate" : "WWW-Authenticate",
                       "Basic realm=\"" + FExigencia->realm + "\"");
        res.set_content("<html><body>Acesso negado</body></html>", "text/html");
        return false;
    }

    // "http://host:port/path?q" -> "/path?q"
    static std::string Caminho(const std::string& alvo) {
        const size_t esquema = alvo.find("://");
        if (esquema == std::string::npos) {
            return alvo;
        }
        const size_t barra = alvo.find('/', esquema + 3);
        return barra == std::string::npos ? "/" : alvo.substr(barra);
    }
    void Anotar(const std::string& pedido) {
        std::lock_guard<std::mutex> l(FTrava);
        FPedidos.push_back(pedido);
    }

    std::string FDestino;
    std::optional<TExigencia> FExigencia;
    TServidorLocal FServidor;
    std::mutex FTrava;
    std::vector<std::string> FPedidos;
    std::vector<std::string> FAutorizacoes;
};

// The proxy variables of the environment, removed for one test and restored after.
class TAmbienteProxy : public nTeste::TnAmbienteTeste {
public:
    TAmbienteProxy()
        : TnAmbienteTeste({"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY"}) {}
};

class ProxyDoSistema : public TE2eTeste {};

TEST_F(ProxyDoSistema, PaginaEUploadPassamPeloProxyDoAmbiente) {
    TProxyGravador proxy(FDemo->Url());
    TAmbienteProxy ambiente;
    // In capitals: the page's engine reads both spellings, libcurl on its own only the
    // lower-case one, so an upload that went its own way would miss this proxy.
    setenv("HTTP_PROXY", proxy.Url().c_str(), 1);
    const std::string porta = FDemo->Url().substr(FDemo->Url().rfind(':') + 1);
    const std::string servico = std::string("http://") + kNomeServico + ":" + porta;

    auto& cliente = Iniciar(ParametrosChat(servico));
    EsperarChatCarregado(cliente);
    ASSERT_FALSE(HasFailure()) << "the chat page did not load through the proxy";
    Enviar("PrintScreenClient");
    ASSERT_TRUE(FDemo->EsperarChamada("uploadFile"));
    EXPECT_EQ(FDemo->Uploads().size(), 1u);

    const std::vector<std::string> pedidos = proxy.Pedidos();
    auto viu = [&](const std::string& prefixo) {
        for (const std::string& p : pedidos) {
            if (p.rfind(prefixo, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(viu("GET " + servico + "/api/atendimentocliente?token="));
    EXPECT_TRUE(viu("POST " + servico + "/arquivo/upload"));
}

// --- a proxy (or the service itself) that asks for a name and password

const char* const kUsuario = "joana.conceicao";
const char* const kSenha = "Senha-Secreta-42";

bool Contem(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}

// The files under `pasta` (the action log, engine_chrome, the client's output) that hold one
// of the passwords or the Basic header made of it.
std::vector<std::string> ArquivosComASenha(const fs::path& pasta,
                                           const std::vector<std::string>& senhas = {kSenha}) {
    std::vector<std::string> achados;
    for (const auto& e :
         fs::recursive_directory_iterator(pasta, fs::directory_options::skip_permission_denied)) {
        if (!e.is_regular_file()) {
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream conteudo;
        conteudo << in.rdbuf();
        const std::string bytes = conteudo.str();
        for (const std::string& senha : senhas) {
            if (Contem(bytes, senha) || Contem(bytes, Basic(kUsuario, senha).substr(6))) {
                achados.push_back(e.path().string());
            }
        }
    }
    return achados;
}

class ProxyComSenha : public TE2eTeste {
protected:
    std::string Servico() const {
        return std::string("http://") + kNomeServico + ":" +
               FDemo->Url().substr(FDemo->Url().rfind(':') + 1);
    }
    // Starts a chat of the service behind `http_proxy`, with the action log on.
    TOrvane& IniciarAtras(const std::string& httpProxy, const std::string& servico) {
        setenv("http_proxy", httpProxy.c_str(), 1);
        auto& cliente = Iniciar(ParametrosChat(servico), [](const fs::path& pasta) {
            std::ofstream(pasta / "logar_orvane").close();
            fs::create_directories(pasta / "temp");
        });
        FPid = cliente.Processo().Pid();
        auto janela = nX::EsperarJanela(TituloChat(), FPid);
        EXPECT_TRUE(janela) << "no chat window";
        FJanela = janela.value_or(0);
        return cliente;
    }
    // The question for the name and password, with its text.
    std::optional<nX::TInfo> Pergunta(std::string& texto) {
        auto caixa = nX::EsperarOutraJanela(FPid, FJanela);
        if (caixa) {
            texto = nX::TextoDaCaixa(caixa->id);
        }
        return caixa;
    }
    // Answers the question: the name (unless the box has it from the last try), the password.
    void Repassar(const nX::TInfo& caixa, const std::string& usuario, const std::string& senha) {
        if (!usuario.empty()) {
            nX::Digitar(caixa.id, usuario);
            nX::Teclar(caixa.id, "Tab");
        }
        nX::Digitar(caixa.id, senha);
        EXPECT_TRUE(nX::Responder(caixa.id, "Return"));
    }
    // Sends a screenshot and waits for the page to get its address; then closes the window
    // and waits for the end, so that the client's files are all written.
    void EnviarEFechar(TOrvane& cliente) {
        Enviar("PrintScreenClient");
        EXPECT_TRUE(FDemo->EsperarChamada("uploadFile")) << "the screenshot upload failed";
        EXPECT_EQ(FDemo->Uploads().size(), 1u);
        nX::Fechar(FJanela);
        EXPECT_EQ(cliente.EsperarFim(), 0);
    }

    TAmbienteProxy FAmbiente;
};

TEST_F(ProxyComSenha, PaginaEUploadDaCapturaPassamComOUsuarioEASenhaDados) {
    TProxyGravador proxy(FDemo->Url(), TExigencia{true, kUsuario, kSenha, "Rede da empresa"});
    auto& cliente = IniciarAtras(proxy.Url(), Servico());

    std::string texto;
    auto caixa = Pergunta(texto);
    ASSERT_TRUE(caixa) << "no question for the proxy's password";
    EXPECT_EQ(caixa->titulo, TituloChat());
    if (nX::AcessibilidadeAtiva()) {
        EXPECT_TRUE(Contem(texto, "O proxy 127.0.0.1, porta " + std::to_string(proxy.Porta()) +
                                      ", pede usuário e senha.\\nO proxy diz: Rede da empresa"))
            << texto;
        for (const char* parte : {"\nUsuário", "\nSenha", "\nOK", "\nCancelar"}) {
            EXPECT_TRUE(Contem(texto, parte)) << parte << " missing in\n" << texto;
        }
        EXPECT_FALSE(Contem(texto, "recusada")) << texto;
    }
    Repassar(*caixa, kUsuario, kSenha);
    ASSERT_NE(EsperarChatCarregado(cliente), 0u);
    // The upload is not asked again: it takes what the user gave.
    EnviarEFechar(cliente);

    const std::vector<std::string> pedidos = proxy.Pedidos();
    auto viu = [&](const std::string& prefixo) {
        return std::any_of(pedidos.begin(), pedidos.end(),
                           [&](const std::string& p) { return p.rfind(prefixo, 0) == 0; });
    };
    EXPECT_TRUE(viu("GET " + Servico() + "/api/atendimentocliente?token="));
    EXPECT_TRUE(viu("POST " + Servico() + "/arquivo/upload"));
    for (const std::string& a : proxy.Autorizacoes()) {
        EXPECT_EQ(a, Basic(kUsuario, kSenha));
    }
    EXPECT_TRUE(fs::exists(cliente.PastaPrograma() / "engine_chrome"));
    EXPECT_EQ(ArquivosComASenha(cliente.PastaPrograma()), std::vector<std::string>{});
}

TEST_F(ProxyComSenha, AJanelaDeSolicitacaoPerguntaIgualECarrega) {
    TProxyGravador proxy(FDemo->Url(), TExigencia{true, kUsuario, kSenha, "Rede da empresa"});
    setenv("http_proxy", proxy.Url().c_str(), 1);
    std::vector<std::string> parametros = ParametrosChat(Servico());
    parametros.insert(parametros.end(), {"-servico_tipo", "novo"});
    auto& cliente = Iniciar(parametros);
    const std::string titulo = "Solicitação de Serviços";
    FPid = cliente.Processo().Pid();
    auto janela = nX::EsperarJanela(titulo, FPid);
    ASSERT_TRUE(janela) << "no request page window";
    FJanela = *janela;
    std::string texto;
    auto caixa = Pergunta(texto);
    ASSERT_TRUE(caixa) << "no question for the proxy's password";
    EXPECT_EQ(caixa->titulo, titulo);
    if (nX::AcessibilidadeAtiva()) {
        EXPECT_TRUE(Contem(texto, "pede usuário e senha.")) << texto;
    }
    Repassar(*caixa, kUsuario, kSenha);
    const std::string pagina = "GET " + Servico() + "/api/servicos/novo?token=";
    EXPECT_TRUE(EsperarAte([&] {
        const auto pedidos = proxy.Pedidos();
        return std::any_of(pedidos.begin(), pedidos.end(),
                           [&](const std::string& p) { return p.rfind(pagina, 0) == 0; });
    })) << "the request page did not load through the proxy";
    // Loaded, the window stays: no load-error offer.
    EXPECT_FALSE(nX::EsperarOutraJanela(FPid, FJanela, 2s));
    nX::Fechar(FJanela);
    EXPECT_EQ(cliente.EsperarFim(), 0);
}

// The bound on the first load measures the service, not the user: a question for the password
// left open for longer than the bound (shortened here) is no silent service.
TEST_F(ProxyComSenha, PerguntaAbertaAlemDoLimiteDaCargaNaoOfereceNada) {
    setenv("ORVANE_LIMITE_CARGA_S", "2", 1);
    TProxyGravador proxy(FDemo->Url(), TExigencia{true, kUsuario, kSenha, "Rede da empresa"});
    auto& cliente = IniciarAtras(proxy.Url(), Servico());
    unsetenv("ORVANE_LIMITE_CARGA_S");
    std::string texto;
    auto caixa = Pergunta(texto);
    ASSERT_TRUE(caixa) << "no question for the proxy's password";
    // The user takes a while to find the password.
    std::this_thread::sleep_for(5s);
    Repassar(*caixa, kUsuario, kSenha);
    ASSERT_NE(EsperarChatCarregado(cliente), 0u);
    EXPECT_FALSE(nX::EsperarOutraJanela(FPid, TituloChat(), 4s))
        << "an offer for a page that loaded";
    nX::Fechar(FJanela);
    EXPECT_EQ(cliente.EsperarFim(), 0);
}

TEST_F(ProxyComSenha, RecusadaOuCanceladaTerminaNaOfertaDoNavegadorPadrao) {
    struct TCaso {
        const char* nome;
        std::vector<std::string> senhas; // one per question; "" answers Cancelar
    };
    const TCaso casos[] = {
        {"cancelled at once", {""}},
        {"refused, then cancelled", {"errada-1", ""}},
        {"refused three times", {"errada-1", "errada-2", "errada-3"}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TProxyGravador proxy(FDemo->Url(), TExigencia{true, kUsuario, kSenha, "Rede da empresa"});
        auto& cliente = IniciarAtras(proxy.Url(), Servico());
        std::vector<std::string> tentadas;
        for (size_t i = 0; i < c.senhas.size(); ++i) {
            SCOPED_TRACE("question " + std::to_string(i + 1));
            std::string texto;
            auto caixa = Pergunta(texto);
            ASSERT_TRUE(caixa) << "no question";
            EXPECT_EQ(caixa->titulo, TituloChat());
            if (nX::AcessibilidadeAtiva()) {
                EXPECT_EQ(Contem(texto, "A última tentativa foi recusada."), i > 0) << texto;
            }
            if (c.senhas[i].empty()) {
                ASSERT_TRUE(nX::Responder(caixa->id, "Escape"));
                continue;
            }
            Repassar(*caixa, i == 0 ? kUsuario : "", c.senhas[i]);
            tentadas.push_back(Basic(kUsuario, c.senhas[i]));
        }
        // No fourth question: the page's load-error offer.
        auto oferta = nX::EsperarOutraJanela(FPid, FJanela);
        ASSERT_TRUE(oferta) << "no offer of the default browser";
        EXPECT_EQ(oferta->titulo, "Talmiro Orvane");
        if (nX::AcessibilidadeAtiva()) {
            const std::string texto = nX::TextoDaCaixa(oferta->id);
            EXPECT_TRUE(Contem(texto, "Não foi possível conectar ao Talmiro Orvane.")) << texto;
        }
        // Sim: the address goes to the default browser, and into the action log.
        nX::Teclar(oferta->id, "Return");
        EXPECT_EQ(cliente.EsperarFim(), 0);
        EXPECT_EQ(cliente.EsperarNavegador().size(), 1u);
        EXPECT_EQ(proxy.Autorizacoes(), tentadas);
        EXPECT_TRUE(proxy.Pedidos().empty());
        EXPECT_TRUE(fs::exists(cliente.PastaPrograma() / "temp" / "orvaneLog.txt"));
        std::vector<std::string> senhas(c.senhas.begin(), c.senhas.end());
        senhas.erase(std::remove(senhas.begin(), senhas.end(), ""), senhas.end());
        EXPECT_EQ(ArquivosComASenha(cliente.PastaPrograma(), senhas), std::vector<std::string>{});
    }
}

TEST_F(ProxyComSenha, UsuarioESenhaNaConfiguracaoDoProxyDispensamAPergunta) {
    TProxyGravador proxy(FDemo->Url(), TExigencia{true, kUsuario, kSenha, "Rede da empresa"});
    const std::string comSenha = "http://" + std::string(kUsuario) + ":" + kSenha +
                                 "@127.0.0.1:" + std::to_string(proxy.Porta());
    auto& cliente = IniciarAtras(comSenha, Servico());
    // A question would hold the page's load until it was answered.
    ASSERT_NE(EsperarChatCarregado(cliente), 0u);
    EnviarEFechar(cliente);
    EXPECT_FALSE(proxy.Autorizacoes().empty());
    for (const std::string& a : proxy.Autorizacoes()) {
        EXPECT_EQ(a, Basic(kUsuario, kSenha));
    }
    EXPECT_GE(proxy.Pedidos().size(), 2u);
    EXPECT_EQ(ArquivosComASenha(cliente.PastaPrograma()), std::vector<std::string>{});
}

TEST_F(ProxyComSenha, OServicoQuePedeSenhaTemAMesmaPergunta) {
    // The service's own front asks (401); no proxy in the way.
    TProxyGravador frente(FDemo->Url(), TExigencia{false, kUsuario, kSenha, "Atendimento"});
    auto& cliente = IniciarAtras("", frente.Url());
    std::string texto;
    auto caixa = Pergunta(texto);
    ASSERT_TRUE(caixa) << "no question for the service's password";
    EXPECT_EQ(caixa->titulo, TituloChat());
    if (nX::AcessibilidadeAtiva()) {
        EXPECT_TRUE(Contem(texto, "O site 127.0.0.1, porta " + std::to_string(frente.Porta()) +
                                      ", pede usuário e senha.\\nO site diz: Atendimento"))
            << texto;
    }
    Repassar(*caixa, kUsuario, kSenha);
    ASSERT_NE(EsperarChatCarregado(cliente), 0u);
    EnviarEFechar(cliente);
    const std::vector<std::string> pedidos = frente.Pedidos();
    EXPECT_TRUE(std::any_of(pedidos.begin(), pedidos.end(), [](const std::string& p) {
        return p.rfind("POST /arquivo/upload", 0) == 0;
    }));
    EXPECT_EQ(ArquivosComASenha(cliente.PastaPrograma()), std::vector<std::string>{});
}

// A realm that floods the box is cut as every box text is; who asks stays plain in front.
TEST_F(ProxyComSenha, RealmEnormeEhCortadoComoOTextoDeTodaCaixa) {
    const std::string realm = "Atendimento " + std::string(90 * 1024, 'r') + " FIM";
    TProxyGravador frente(FDemo->Url(), TExigencia{false, kUsuario, kSenha, realm});
    auto& cliente = IniciarAtras("", frente.Url());
    std::string texto;
    auto caixa = Pergunta(texto);
    ASSERT_TRUE(caixa) << "no question for the service's password";
    EXPECT_EQ(caixa->titulo, TituloChat());
    if (nX::AcessibilidadeAtiva()) {
        EXPECT_TRUE(Contem(texto, "O site 127.0.0.1, porta " + std::to_string(frente.Porta()) +
                                      ", pede usuário e senha.\\nO site diz: Atendimento rrr"))
            << texto.substr(0, 300);
        EXPECT_TRUE(Contem(texto, "rrr\u2026")) << texto.substr(0, 300);
        EXPECT_FALSE(Contem(texto, "FIM"));
        EXPECT_LT(texto.size(), 2600u);
    }
    const nX::TGeometria g = nX::GeometriaExterna(caixa->id);
    EXPECT_LT(g.altura, 1080);
    Repassar(*caixa, kUsuario, kSenha);
    ASSERT_NE(EsperarChatCarregado(cliente), 0u);
    nX::Fechar(FJanela);
    EXPECT_EQ(cliente.EsperarFim(), 0);
}

} // namespace
} // namespace nE2e
