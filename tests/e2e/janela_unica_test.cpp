// Launches that overlap: of launches with the same title made at one moment only one opens a
// window, the others bring it forward and end; a launch that was killed leaves nothing that
// holds the title.
#include "support/nE2eHarness.h"

#include <signal.h>

#include <algorithm>

#include <X11/Xlib.h>

namespace nE2e {
namespace {

// The windows of the desktop titled exactly `titulo`, whatever their process.
std::vector<nX::TInfo> JanelasTituladas(const std::string& titulo) {
    std::vector<nX::TInfo> r;
    for (const auto& j : nX::Janelas()) {
        if (j.titulo == titulo) {
            r.push_back(j);
        }
    }
    return r;
}

// A window of another program, titled as asked, shown on the display while it lives.
class TJanelaDeOutroPrograma {
public:
    explicit TJanelaDeOutroPrograma(const std::string& titulo) : FDisplay(XOpenDisplay(nullptr)) {
        if (FDisplay == nullptr) {
            return;
        }
        FJanela =
            XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 100, 100, 300, 200, 0, 0, 0);
        XStoreName(FDisplay, FJanela, titulo.c_str());
        XMapWindow(FDisplay, FJanela);
        XSync(FDisplay, False);
    }
    ~TJanelaDeOutroPrograma() {
        if (FDisplay != nullptr) {
            XCloseDisplay(FDisplay);
        }
    }
    TJanelaDeOutroPrograma(const TJanelaDeOutroPrograma&) = delete;
    TJanelaDeOutroPrograma& operator=(const TJanelaDeOutroPrograma&) = delete;
    bool Existe() const { return FDisplay != nullptr; }

private:
    Display* FDisplay;
    Window FJanela = 0;
};

class JanelaUnica : public TE2eTeste {
protected:
    // Of `clientes`, launched together with one title, exactly one keeps running with the
    // window and every other ends with exit code 0 without a window of its own. Returns the
    // one that kept it (nullptr on failure).
    TOrvane* VerUmaJanela(const std::vector<TOrvane*>& clientes, const std::string& titulo) {
        const auto janela = nX::EsperarJanela(titulo);
        if (!janela) {
            ADD_FAILURE() << "no window titled " << titulo;
            return nullptr;
        }
        const auto terminados = [&] {
            return std::count_if(clientes.begin(), clientes.end(),
                                 [](TOrvane* c) { return !c->Processo().Vivo(); });
        };
        if (!EsperarAte([&] { return terminados() == static_cast<long>(clientes.size()) - 1; })) {
            ADD_FAILURE() << "the later launches of " << titulo << " did not end";
            return nullptr;
        }
        TOrvane* dono = nullptr;
        for (TOrvane* c : clientes) {
            if (c->Processo().Vivo()) {
                dono = c;
            } else {
                EXPECT_EQ(c->EsperarFim(), 0) << "a later launch of " << titulo;
            }
        }
        const auto janelas = JanelasTituladas(titulo);
        EXPECT_EQ(janelas.size(), 1u) << titulo;
        for (const auto& j : janelas) {
            EXPECT_EQ(j.pid, dono->Processo().Pid()) << "the window is not the running launch's";
        }
        return dono;
    }

    // Closes the owner's window: the owner ends with exit code 0 too.
    void Fechar(TOrvane* dono, const std::string& titulo) {
        const auto janela = nX::Procurar(titulo, dono->Processo().Pid());
        ASSERT_TRUE(janela);
        nX::Fechar(*janela);
        EXPECT_EQ(dono->EsperarFim(), 0) << titulo;
    }
};

TEST_F(JanelaUnica, IniciosSimultaneosAbremUmaJanelaPorTitulo) {
    // Two launches of one product and one of another, all at the same moment. Which launch
    // looks first is up to the machine: a few rounds give the overlap more than one chance.
    const std::string outro = "Orvane Folha 3.1";
    for (int rodada = 1; rodada <= 3; ++rodada) {
        SCOPED_TRACE("round " + std::to_string(rodada));
        FDemo->Reset();
        auto clientes = IniciarJuntos({ParametrosChat(FDemo->Url()), ParametrosChat(FDemo->Url()),
                                       ParametrosChat(FDemo->Url(), outro)});
        TOrvane* dono = VerUmaJanela({clientes[0], clientes[1]}, TituloChat());
        ASSERT_TRUE(dono);
        auto janela = EsperarChatCarregado(*dono);
        ASSERT_NE(janela, 0u);
        const auto g = nX::GeometriaExterna(janela);
        EXPECT_EQ(g.largura, 415);
        EXPECT_EQ(g.altura, 450);
        EXPECT_EQ(g.x, 1920 - 415);

        // The other product's launch was not held up by the first product's title.
        ASSERT_TRUE(nX::EsperarJanela(TituloChat(outro), clientes[2]->Processo().Pid()));
        ASSERT_TRUE(FDemo->EsperarChamada("__loaded", nullptr, kEspera, 2));
        EXPECT_EQ(JanelasTituladas(TituloChat()).size(), 1u);

        ASSERT_NO_FATAL_FAILURE(Fechar(dono, TituloChat()));
        ASSERT_NO_FATAL_FAILURE(Fechar(clientes[2], TituloChat(outro)));
        EXPECT_EQ(FDemo->ChamadasDe("__loaded").size(), 2u) << "a later launch loaded a page";
    }
}

TEST_F(JanelaUnica, InicioMortoDeixaOTituloLivre) {
    auto& morto = Iniciar(ParametrosChat(FDemo->Url()));
    ASSERT_TRUE(nX::EsperarJanela(TituloChat(), morto.Processo().Pid()));
    // Only the client itself: whatever it started may outlive it for a moment.
    ASSERT_EQ(kill(morto.Processo().Pid(), SIGKILL), 0);
    EXPECT_EQ(morto.EsperarFim(), 128 + SIGKILL);
    ASSERT_TRUE(EsperarAte([] { return JanelasTituladas(TituloChat()).empty(); }))
        << "the killed launch's window stayed";

    // Were the title still held, both would wait in vain and then open a window each.
    auto clientes = IniciarJuntos({ParametrosChat(FDemo->Url()), ParametrosChat(FDemo->Url())});
    TOrvane* dono = VerUmaJanela(clientes, TituloChat());
    ASSERT_TRUE(dono);
    ASSERT_NE(EsperarChatCarregado(*dono), 0u);
    ASSERT_NO_FATAL_FAILURE(Fechar(dono, TituloChat()));
}

TEST_F(JanelaUnica, JanelaDeOutroProgramaComOTituloDoChatNaoImpedeOChat) {
    TJanelaDeOutroPrograma outro(TituloChat());
    ASSERT_TRUE(outro.Existe());
    ASSERT_TRUE(EsperarAte([] { return !JanelasTituladas(TituloChat()).empty(); }));
    // The launch asks the service for its chat and shows it in a window of its own.
    const nX::TJanela janela = IniciarChatCarregado();
    ASSERT_NE(janela, 0u);
    EXPECT_TRUE(Cliente().Processo().Vivo());
    EXPECT_EQ(JanelasTituladas(TituloChat()).size(), 2u) << "the other program's window went";
    ASSERT_NO_FATAL_FAILURE(Fechar(&Cliente(), TituloChat()));
}

} // namespace
} // namespace nE2e
