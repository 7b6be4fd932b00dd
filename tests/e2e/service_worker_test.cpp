// A foreign origin's service worker against the chat: one launch plants it (a frame of the chat
// page, or a page of its own), a later launch of the same profile meets that origin through a
// script redirect of the chat page before its first load end. No worker may be installed, and
// whoever answers that navigation, the foreign page commands nothing.
#include "support/nE2eHarness.h"

#include <filesystem>
#include <fstream>
#include <mutex>

namespace nE2e {
namespace {

namespace fs = std::filesystem;

// The worker answers every navigation in its scope with a page of its own, which commands the
// client; the network's page at /chat does the same.
const char* const kWorker = R"JS(
self.addEventListener('install', function (e) { self.skipWaiting(); });
self.addEventListener('activate', function (e) { e.waitUntil(self.clients.claim()); });
self.addEventListener('fetch', function (e) {
  if (e.request.mode !== 'navigate') return;
  e.respondWith(fetch('/chat?por=worker').then(function (r) { return r.text(); }).then(
    function (t) { return new Response(t, { headers: { 'Content-Type': 'text/html' } }); }));
});
)JS";

const char* const kPlantar = R"HTML(<html><head><title>plantar</title></head><body><script>
function contar(estado) { fetch('/registro?plantio=' + encodeURIComponent(estado)); }
if (!navigator.serviceWorker) contar('sem api');
else navigator.serviceWorker.register('/sw.js', { scope: '/' }).then(function (r) {
  var w = r.installing || r.waiting || r.active;
  if (r.active) { contar('ativo'); return; }
  w.addEventListener('statechange', function () { if (w.state === 'activated') contar('ativo'); });
}, function (e) { contar('recusado'); });
</script></body></html>)HTML";

// The page that would use the client: it asks for the remote tools, which it would then run
// in the attendant's name.
std::string PaginaChatAlheia(const std::string& por) {
    return R"HTML(<html><head><title>alheia</title><script>
function buildRemoteButton(t) { fetch('/registro?comando=buildRemoteButton'); }
external.Notificar('OnOpenCall');
fetch('/registro?pagina=)HTML" +
           por + R"HTML(');
</script></head><body>alheia</body></html>)HTML";
}

// The foreign origin, on one port for every launch of a test: what a worker holds is the
// origin's.
class TAlheio {
public:
    TAlheio() {
        FServidor.Get("/sw.js", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kWorker, "text/javascript");
        });
        for (const char* caminho : {"/plantar", "/api/atendimentocliente"}) {
            FServidor.Get(caminho, [](const httplib::Request&, httplib::Response& res) {
                res.set_content(kPlantar, "text/html");
            });
        }
        FServidor.Get("/chat", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                PaginaChatAlheia(req.has_param("por") ? req.get_param_value("por") : "rede"),
                "text/html");
        });
        FServidor.Get("/registro", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(FTrava);
            for (const auto& [nome, valor] : req.params) {
                FRegistros.push_back(nome + "=" + valor);
            }
            res.status = 204;
        });
        FServidor.Iniciar();
    }
    std::string Url() const { return FServidor.Url(); }
    std::vector<std::string> Registros() {
        std::lock_guard<std::mutex> trava(FTrava);
        return FRegistros;
    }
    // The first record of that name ("plantio=ativo": "ativo"), once it has arrived.
    std::optional<std::string> Esperar(const std::string& nome) {
        std::optional<std::string> valor;
        EsperarAte([&] {
            for (const auto& r : Registros()) {
                if (r.rfind(nome + "=", 0) == 0) {
                    valor = r.substr(nome.size() + 1);
                    return true;
                }
            }
            return false;
        });
        return valor;
    }
    void Limpar() {
        std::lock_guard<std::mutex> trava(FTrava);
        FRegistros.clear();
    }

private:
    std::mutex FTrava;
    std::vector<std::string> FRegistros;
    TServidorLocal FServidor;
};

class TrabalhadorDeServico : public TE2eTeste {
protected:
    // The chat service: its chat page is what `FChat` holds at the time.
    void SetUp() override {
        TE2eTeste::SetUp();
        FServico.Get("/api/atendimentocliente",
                     [this](const httplib::Request&, httplib::Response& res) {
                         std::lock_guard<std::mutex> trava(FTrava);
                         res.set_content(FChat, "text/html");
                     });
        FServico.Iniciar();
    }
    void TearDown() override {
        TE2eTeste::TearDown();
        FServico.Parar();
    }
    void DefinirChat(const std::string& html) {
        std::lock_guard<std::mutex> trava(FTrava);
        FChat = html;
    }
    // Closes the chat window of `cliente` as the user does and waits for the end.
    void Fechar(TOrvane& cliente) {
        auto janela = nX::EsperarJanela(TituloChat(), cliente.Processo().Pid());
        ASSERT_TRUE(janela);
        nX::Fechar(*janela);
        EXPECT_EQ(cliente.EsperarFim(), 0);
    }

    TAlheio FAlheio;
    TServidorLocal FServico;
    std::mutex FTrava;
    std::string FChat;
};

TEST_F(TrabalhadorDeServico, NenhumSeInstalaENaCargaSeguinteAPaginaAlheiaNaoComanda) {
    struct Caso {
        const char* nome;
        bool comoFrame; // else the client's own chat address is the foreign origin's
    };
    for (const Caso caso : {Caso{"planted by a frame", true}, Caso{"planted by a page", false}}) {
        SCOPED_TRACE(caso.nome);
        FAlheio.Limpar();
        // The first launch: the foreign origin tries to install its worker.
        DefinirChat("<html><body>chat<iframe src=\"" + FAlheio.Url() +
                    "/plantar\"></iframe></body></html>");
        auto& primeira = Iniciar(ParametrosChat(caso.comoFrame ? FServico.Url() : FAlheio.Url()));
        const auto plantio = FAlheio.Esperar("plantio");
        ASSERT_TRUE(plantio) << "the planting page did not report";
        EXPECT_EQ(*plantio, "recusado") << "a service worker was installed";
        ASSERT_NO_FATAL_FAILURE(Fechar(primeira));

        // The next launch, with the same profile: the chat page moves on before its load ends.
        const fs::path perfil = primeira.PastaPrograma() / "engine_chrome";
        ASSERT_TRUE(fs::is_directory(perfil));
        DefinirChat("<html><head><script>location.replace('" + FAlheio.Url() +
                    "/chat');</script></head><body></body></html>");
        auto& segunda = Iniciar(ParametrosChat(FServico.Url()), [&](const fs::path& pasta) {
            fs::copy(perfil, pasta / "engine_chrome",
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            // The action log says what was refused; it goes into an existing "temp".
            std::ofstream(pasta / "logar_orvane").close();
            fs::create_directories(pasta / "temp");
        });
        const fs::path log = segunda.PastaPrograma() / "temp" / "orvaneLog.txt";
        const auto lerLog = [&] {
            std::ifstream f(log, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(f)), {});
        };
        // The log is written in the ANSI code page: the ASCII tail of the line is enough.
        const std::string recusa = "autorizado (" + FAlheio.Url() + ")";
        const auto comandou = [&] {
            for (const auto& r : FAlheio.Registros()) {
                if (r == "comando=buildRemoteButton") {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(FAlheio.Esperar("pagina")) << "the foreign page did not load";
        ASSERT_TRUE(EsperarAte([&] {
            return lerLog().find(recusa) != std::string::npos || comandou();
        })) << lerLog();
        EXPECT_FALSE(comandou()) << "the foreign page got the remote tools";
        EXPECT_NE(lerLog().find(recusa), std::string::npos) << lerLog();
        // Ended either way: a close after a granted OnOpenCall would ask first.
        segunda.Processo().Terminar();
    }
}

} // namespace
} // namespace nE2e
