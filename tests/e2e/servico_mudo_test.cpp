// Addresses the engine cannot load, and services that take the page's request and never
// answer: both windows offer the default browser instead of waiting for good, and a page that
// answers within the bound is left alone. The bound on a load is shortened through the
// environment. Runs in a network namespace of its own (cmake/comando-sem-rede.sh): an unusable
// address holds names that must never be looked up outside.
#include "comum/nPortaMuda_U.h"
#include "support/nE2eHarness.h"

#include <cstdlib>
#include <thread>

namespace nE2e {
namespace {

std::vector<std::string> Mais(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A service whose link went dead after the connection.
using TServicoMudo = nTeste::TnPortaMuda;

// A slow way to the demo service: every request of a page address waits `atraso`, then goes
// through.
class TServicoLento {
public:
    TServicoLento(std::string destino, std::chrono::milliseconds atraso)
        : FDestino(std::move(destino)) {
        FServidor.Get(".*", [this, atraso](const httplib::Request& req, httplib::Response& res) {
            if (req.path.rfind("/api/", 0) == 0) {
                std::this_thread::sleep_for(atraso);
            }
            httplib::Client c(FDestino);
            Repassar(c.Get(req.target), res);
        });
        FServidor.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client c(FDestino);
            Repassar(c.Post(req.target, req.body, req.get_header_value("Content-Type").c_str()),
                     res);
        });
        FServidor.Iniciar();
    }
    ~TServicoLento() { FServidor.Parar(); }
    std::string Url() const { return FServidor.Url(); }

private:
    std::string FDestino;
    TServidorLocal FServidor;
};

// The two windows and the text of their offer.
struct TJanela {
    const char* nome;
    std::vector<std::string> extra;
    std::string titulo;
    const char* oferta;
};
const TJanela kJanelas[] = {
    {"chat", {}, TituloChat(), "Deseja abrir o chamado pelo seu navegador ? "},
    {"request page",
     {"-servico_tipo", "novo"},
     "Solicitação de Serviços",
     "Deseja abrir o endereço pelo seu navegador ? "},
};

class ServicoMudo : public TE2eTeste {
protected:
    void TearDown() override {
        TE2eTeste::TearDown();
        unsetenv("ORVANE_LIMITE_CARGA_S");
    }
    // Sets the bound on a load, in seconds, for the clients started from now on.
    void Limite(int segundos) {
        setenv("ORVANE_LIMITE_CARGA_S", std::to_string(segundos).c_str(), 1);
    }

    // Starts the window against `url` and waits for its offer of the default browser, which
    // is declined: the client ends.
    void VerOferta(const std::string& url, const TJanela& janela) {
        auto& cliente = Iniciar(Mais(ParametrosChat(url), janela.extra));
        const int pid = cliente.Processo().Pid();
        ASSERT_TRUE(nX::EsperarJanela(janela.titulo, pid)) << "no window";
        auto caixa = nX::EsperarOutraJanela(pid, janela.titulo);
        ASSERT_TRUE(caixa) << "no offer of the default browser";
        EXPECT_EQ(caixa->titulo, "Talmiro Orvane");
        const std::string texto = nX::TextoDaCaixa(caixa->id);
        EXPECT_NE(texto.find(janela.oferta), std::string::npos) << texto;
        nX::Teclar(caixa->id, "Escape");
        EXPECT_EQ(cliente.EsperarFim(), 0);
        EXPECT_TRUE(cliente.EsperarNavegador(1, 1s).empty());
    }
};

TEST_F(ServicoMudo, EnderecoQueOMotorNaoCarregaEhErroDeCarga) {
    // Far off: only the address itself can bring the offer here.
    Limite(3600);
    for (const char* url : {"http://[zz]", "127.0.0.1:99999", "javascript:alert(1)"}) {
        for (const TJanela& janela : kJanelas) {
            SCOPED_TRACE(std::string(url) + ", " + janela.nome);
            ASSERT_NO_FATAL_FAILURE(VerOferta(url, janela));
        }
    }
}

TEST_F(ServicoMudo, ServicoQueNuncaRespondeEhErroDeCargaPassadoOLimite) {
    Limite(3);
    TServicoMudo mudo;
    for (const TJanela& janela : kJanelas) {
        SCOPED_TRACE(janela.nome);
        ASSERT_NO_FATAL_FAILURE(VerOferta(mudo.Url(), janela));
    }
}

TEST_F(ServicoMudo, PaginaQueRespondeDentroDoLimiteFicaComoEsta) {
    constexpr int kLimite = 12;
    Limite(kLimite);
    TServicoLento lento(FDemo->Url(), 3s);
    for (const TJanela& janela : kJanelas) {
        SCOPED_TRACE(janela.nome);
        FDemo->Reset();
        auto& cliente = Iniciar(Mais(ParametrosChat(lento.Url()), janela.extra));
        const int pid = cliente.Processo().Pid();
        ASSERT_TRUE(FDemo->EsperarChamada("__loaded")) << "the page did not load";
        // Past the bound, with the page shown: no offer, the client stays.
        EXPECT_FALSE(nX::EsperarOutraJanela(pid, janela.titulo, std::chrono::seconds(kLimite + 3)))
            << "an offer for a page that loaded";
        auto aberta = nX::Procurar(janela.titulo, pid);
        ASSERT_TRUE(aberta) << "the window went";
        nX::Fechar(*aberta);
        EXPECT_EQ(cliente.EsperarFim(), 0);
    }
}

} // namespace
} // namespace nE2e
