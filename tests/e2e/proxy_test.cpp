// Behind a proxy the chat page and the upload take the same way: the proxy named by the
// system's settings. The service is given a name that only the proxy knows (Chromium never
// sends loopback addresses through a proxy), and the test runs in a network namespace of its
// own (cmake/rede-propria.sh), so that name is never looked up outside.
#include "support/nE2eHarness.h"

#include <cstdlib>
#include <mutex>
#include <thread>

namespace nE2e {
namespace {

const char* const kNomeServico = "servico.orvane.test";

// A recording forward proxy: takes requests in absolute form ("GET http://host:port/path"),
// notes method and address, and passes them on to the demo service.
class TProxyGravador {
public:
    explicit TProxyGravador(std::string destino) : FDestino(std::move(destino)) {
        FServidor.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Anotar("GET " + req.target);
            httplib::Client c(FDestino);
            Responder(c.Get(Caminho(req.target)), res);
        });
        FServidor.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Anotar("POST " + req.target);
            httplib::Client c(FDestino);
            if (req.files.empty()) {
                Responder(c.Post(Caminho(req.target), req.body,
                                 req.get_header_value("Content-Type").c_str()),
                          res);
                return;
            }
            httplib::MultipartFormDataItems partes;
            for (const auto& [nome, parte] : req.files) {
                partes.push_back({parte.name, parte.content, parte.filename, parte.content_type});
            }
            Responder(c.Post(Caminho(req.target), partes), res);
        });
        FPorta = FServidor.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServidor.listen_after_bind(); });
        EsperarAte([&] { return FServidor.is_running(); });
    }
    ~TProxyGravador() {
        FServidor.stop();
        FThread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPorta); }
    std::vector<std::string> Pedidos() {
        std::lock_guard<std::mutex> l(FTrava);
        return FPedidos;
    }

private:
    // "http://host:port/path?q" -> "/path?q"
    static std::string Caminho(const std::string& alvo) {
        const size_t esquema = alvo.find("://");
        if (esquema == std::string::npos) {
            return alvo;
        }
        const size_t barra = alvo.find('/', esquema + 3);
        return barra == std::string::npos ? "/" : alvo.substr(barra);
    }
    static void Responder(const httplib::Result& r, httplib::Response& res) {
        if (!r) {
            res.status = 502;
            return;
        }
        res.status = r->status;
        res.set_content(r->body, r->get_header_value("Content-Type").c_str());
    }
    void Anotar(const std::string& pedido) {
        std::lock_guard<std::mutex> l(FTrava);
        FPedidos.push_back(pedido);
    }

    std::string FDestino;
    httplib::Server FServidor;
    int FPorta = 0;
    std::thread FThread;
    std::mutex FTrava;
    std::vector<std::string> FPedidos;
};

// The proxy variables of the environment, replaced for one test and restored after.
class TAmbienteProxy {
public:
    TAmbienteProxy() {
        for (const char* nome : kNomes) {
            const char* v = std::getenv(nome);
            FAntes.emplace_back(nome, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(nome);
        }
    }
    ~TAmbienteProxy() {
        for (const auto& [nome, valor] : FAntes) {
            if (valor) {
                setenv(nome.c_str(), valor->c_str(), 1);
            } else {
                unsetenv(nome.c_str());
            }
        }
    }

private:
    static constexpr const char* kNomes[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                             "HTTPS_PROXY", "all_proxy",  "ALL_PROXY",
                                             "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<std::string, std::optional<std::string>>> FAntes;
};

class ProxyDoSistema : public TE2eTeste {};

TEST_F(ProxyDoSistema, PageAndUploadBothGoThroughTheProxyOfTheEnvironment) {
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

} // namespace
} // namespace nE2e
