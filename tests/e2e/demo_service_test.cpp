// The demo service's upload endpoint, which the client's upload tests rely on: names made
// safe, the reply in the service's key order, the stored bytes served back, a forced status.
#include "support/nE2eHarness.h"

#include <fstream>
#include <functional>

namespace nE2e {
namespace {

TEST(ServicoDemo, UploadGuardaNomesSegurosERespondeNaOrdemDasChaves) {
    TDemo demo;
    httplib::Client http(demo.Url());
    struct Caso {
        std::string enviado;
        std::string guardado;
    };
    const Caso casos[] = {
        {"foto.png", "foto.png"},
        {"../../fora.txt", "fora.txt"},
        {"C:\\Users\\joana\\Relatório de março.pdf", "Relatório de março.pdf"},
        {"..", "arquivo"},
        {"a\"b'<c>.txt", "abc.txt"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.enviado);
        const std::string conteudo = "conteúdo de " + caso.enviado;
        httplib::MultipartFormDataItems partes = {
            {"File1", conteudo, caso.enviado, "application/octet-stream"}};
        auto r = http.Post("/arquivo/upload", partes);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
        const std::string prefixo = "{\"name\":\"" + caso.guardado +
                                    "\",\"size\":" + std::to_string(conteudo.size()) +
                                    ",\"url\":\"";
        EXPECT_EQ(r->body.rfind(prefixo, 0), 0u) << r->body;
        EXPECT_NE(r->body.find("\",\"thumbnailUrl\":\""), std::string::npos) << r->body;
        auto json = nlohmann::json::parse(r->body);
        ASSERT_TRUE(std::filesystem::exists(demo.PastaUploads() / caso.guardado));
        auto servido = http.Get(json["url"].get<std::string>().substr(demo.Url().size()));
        ASSERT_TRUE(servido);
        EXPECT_EQ(servido->body, conteudo);
    }
    // Nothing landed outside the upload folder.
    EXPECT_FALSE(std::filesystem::exists(demo.PastaUploads().parent_path() / "fora.txt"));
    size_t posts = 0;
    for (const auto& r : demo.Requisicoes()) {
        if (r["method"] == "POST") {
            ++posts;
            EXPECT_EQ(r["parts"][0]["field"], "File1");
        }
    }
    EXPECT_EQ(posts, std::size(casos));
}

TEST(ServicoDemo, StatusDeUploadForcadoECampoFaltandoFalham) {
    TDemo demo;
    httplib::Client http(demo.Url());
    httplib::MultipartFormDataItems certo = {{"File1", "x", "x.txt", "text/plain"}};
    httplib::MultipartFormDataItems errado = {{"Arquivo", "x", "x.txt", "text/plain"}};
    auto semCampo = http.Post("/arquivo/upload", errado);
    ASSERT_TRUE(semCampo);
    EXPECT_EQ(semCampo->status, 400);
    demo.StatusUpload(503);
    auto forcado = http.Post("/arquivo/upload", certo);
    ASSERT_TRUE(forcado);
    EXPECT_EQ(forcado->status, 503);
    EXPECT_TRUE(demo.Uploads().empty());
    demo.Reset();
    auto denovo = http.Post("/arquivo/upload", certo);
    ASSERT_TRUE(denovo);
    EXPECT_EQ(denovo->status, 200);
}

} // namespace
} // namespace nE2e

namespace nE2e {
namespace {

namespace fs = std::filesystem;

class DemoPagina : public TE2eTeste {
protected:
    // Whether the page's element matching `seletor` takes room on the page (is shown).
    bool Mostrado(const std::string& seletor) {
        size_t antes = 0;
        for (const auto& c : FDemo->ChamadasDe("__rect")) {
            antes += c["args"][0] == seletor ? 1 : 0;
        }
        FDemo->Acao({{"kind", "rect"}, {"selector", seletor}});
        const auto r = FDemo->EsperarChamada(
            "__rect", [&](const json& c) { return c["args"][0] == seletor; }, kEspera, antes + 1);
        return r && (*r)["args"].size() == 5 && (*r)["args"][3].get<int>() > 0 &&
               (*r)["args"][4].get<int>() > 0;
    }
    void ClicarEm(const std::string& seletor) {
        const auto centro = CentroNaTela(seletor);
        ASSERT_TRUE(centro) << "no " << seletor;
        nX::Clicar(centro->first, centro->second);
    }
    // Answers the next box or dialog of the client's with a key.
    void ResponderCaixa(const std::string& tecla) {
        const auto caixa = nX::EsperarOutraJanela(FPid, TituloChat());
        ASSERT_TRUE(caixa) << "no box";
        ASSERT_TRUE(nX::Responder(caixa->id, tecla)) << caixa->titulo;
    }
};

// Commands given to the demo service at its start are sent by the chat page by itself, in
// order, once it has loaded (for trying the client by hand).
TEST_F(DemoPagina, ComandosRoteirizadosRodamEmOrdemDepoisDaCarga) {
    FDemo = std::make_unique<TDemo>(std::vector<std::string>{"--script", "OnOpenCall", "--script",
                                                             "CloseChatWindowWithQuery",
                                                             "--script-delay-ms", "100"});
    auto janela = IniciarChatCarregado();
    ASSERT_NE(janela, 0u);
    ASSERT_TRUE(FDemo->EsperarChamada("closeChat"));
    std::vector<std::string> ordem;
    for (const auto& c : FDemo->Chamadas()) {
        const std::string fn = c["fn"];
        if (fn == "buildRemoteButton" || fn == "closeChat") {
            ordem.push_back(fn);
        }
    }
    EXPECT_EQ(ordem, (std::vector<std::string>{"buildRemoteButton", "closeChat"}));
}

// A user's conversation with the scripted attendant, typed and clicked: she answers, opens the
// call (the client's remote-assistance offer shows) and asks for a screenshot with a button of
// her own; the picture sent shows in the conversation with its name and link, and an upload
// that fails leaves an error line there.
TEST_F(DemoPagina, AAtendentePedeUmaCapturaEAConversaMostraOResultado) {
    AbrirChat();
    const auto campo = CentroNaTela("#mensagem");
    ASSERT_TRUE(campo);
    nX::Clicar(campo->first, campo->second);
    // Without accents: xdotool types those through a keymap it changes on the fly, which loses
    // keys now and then.
    const std::string texto = "Boa tarde! A nota fiscal deu erro ao salvar.";
    nX::Digitar(FJanela, texto);
    nX::Teclar(FJanela, "Return");
    EXPECT_TRUE(FDemo->EsperarChamada("__mensagem", [&](const json& c) {
        return c["args"][0] == texto;
    })) << "the message did not reach the page as typed";
    ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton")) << "the attendant opened no call";
    EXPECT_TRUE(CentroNaTela("#acessoRemoto button[data-ferramenta=\"real\"]"))
        << "no remote-assistance offer";

    const auto botao = CentroNaTela("#conversa .msg.atendente .screenshot-button");
    ASSERT_TRUE(botao) << "the attendant did not ask for a screenshot";
    nX::Clicar(botao->first, botao->second);
    const auto envio = FDemo->EsperarChamada("uploadFile");
    ASSERT_TRUE(envio);
    const std::string nome = (*envio)["args"][0];
    const std::string url = (*envio)["args"][1];
    EXPECT_TRUE(CentroNaTela("#conversa .msg.usuario a.anexo[href=\"" + url + "\"] img[alt=\"" +
                             nome + "\"]"))
        << "the screenshot is not in the conversation: " << nome << " " << url;

    FDemo->StatusUpload(503);
    const auto captura = CentroNaTela("#enviarCaptura");
    ASSERT_TRUE(captura);
    nX::Clicar(captura->first, captura->second);
    const auto caixa = nX::EsperarJanela("Erro", FPid);
    ASSERT_TRUE(caixa) << "no error box";
    ASSERT_TRUE(nX::Responder(*caixa, "Return"));
    EXPECT_TRUE(CentroNaTela("#conversa .sistema.erro"))
        << "the failure is not in the conversation";
}

// The keyboard stays with the message field: at the start, and after the buttons that ask
// the client for something (the screenshot, which hides the window for a moment; the
// attachment, whose dialog is cancelled here). What the customer types at once arrives whole.
TEST_F(DemoPagina, OQueSeDigitaLogoChegaInteiroAoCampoDaMensagem) {
    AbrirChat();
    struct Passo {
        const char* nome;
        std::function<void()> antes;
        std::string texto;
    };
    const Passo passos[] = {
        {"at the start", [] {}, "Boa tarde, preciso de ajuda"},
        {"after the screenshot button",
         [&] {
             ClicarEm("#enviarCaptura");
             ASSERT_TRUE(FDemo->EsperarChamada("uploadFile")) << "no screenshot sent";
         },
         "Mandei a imagem da tela"},
        {"after the attach button, its dialog cancelled",
         [&] {
             ClicarEm("#anexarArquivo");
             ResponderCaixa("Escape");
         },
         "Vou mandar o arquivo depois"},
    };
    for (const auto& passo : passos) {
        SCOPED_TRACE(passo.nome);
        ASSERT_NO_FATAL_FAILURE(passo.antes());
        // Without accents: xdotool types those through a keymap it changes on the fly, which
        // loses keys now and then.
        nX::Digitar(FJanela, passo.texto);
        nX::Teclar(FJanela, "Return");
        EXPECT_TRUE(FDemo->EsperarChamada("__mensagem", [&](const json& c) {
            return c["args"][0] == passo.texto;
        })) << "the message did not reach the page as typed";
    }
}

// The remote-assistance offer shows a session (its end button) only once the client has said
// the request went out: not for a tool that is not installed and whose picker the customer
// cancels, then for one that is.
TEST_F(DemoPagina, OAcessoRemotoSoMostraASessaoQueOClienteAnunciou) {
    TPastaTemp ferramentas;
    const fs::path servidor = ferramentas.Caminho() / "vncserver.exe";
    std::ofstream(servidor) << "#!/bin/sh\necho \"Connected to $2\"\n";
    fs::permissions(servidor, fs::perms::owner_all);
    AbrirChat();
    FDemo->Enfileirar("OnOpenCall");
    ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton")) << "no remote-assistance offer";
    const std::string vnc = "#acessoRemoto button[data-ferramenta=\"real\"]";

    ClicarEm(vnc);
    ResponderCaixa("Return"); // where the tool is will have to be told
    ResponderCaixa("Escape"); // the picker, cancelled
    EXPECT_FALSE(Mostrado("#encerrarRemoto")) << "a session shows that never started";

    std::ofstream(Cliente().PastaPrograma() / "pathvnc.txt")
        << ferramentas.Caminho().string() << "/\r\n";
    ClicarEm(vnc);
    ASSERT_TRUE(FDemo->EsperarChamada("notifyEvent")) << "the client did not start the session";
    EXPECT_TRUE(Mostrado("#encerrarRemoto"));
    ClicarEm("#encerrarRemoto");
    EXPECT_TRUE(EsperarAte([&] { return !Mostrado("#encerrarRemoto"); }))
        << "the ended session still shows";
    EXPECT_EQ(FDemo->ChamadasDe("notifyEvent").size(), 1u);
}

// Once the customer has ended the chat ("Encerrar", then Sim), the page closes the window: no
// question about leaving without the rating comes after it.
TEST_F(DemoPagina, OAtendimentoEncerradoFechaAJanelaSemPerguntarPelaAvaliacao) {
    AbrirChat();
    const auto campo = CentroNaTela("#mensagem");
    ASSERT_TRUE(campo);
    nX::Clicar(campo->first, campo->second);
    nX::Digitar(FJanela, "Era so isso, obrigado");
    nX::Teclar(FJanela, "Return");
    // The attendant opens the call: from now on the window's close asks about the rating.
    ASSERT_TRUE(FDemo->EsperarChamada("buildRemoteButton")) << "the attendant opened no call";
    ClicarEm("#encerrar");
    const auto pergunta = nX::EsperarOutraJanela(FPid, TituloChat());
    ASSERT_TRUE(pergunta) << "no question";
    if (nX::AcessibilidadeAtiva()) {
        const std::string texto = nX::TextoDaCaixa(pergunta->id);
        EXPECT_NE(texto.find("Deseja encerrar o atendimento?"), std::string::npos) << texto;
    }
    ASSERT_TRUE(nX::Responder(pergunta->id, "Return")); // Sim
    ASSERT_TRUE(FDemo->EsperarChamada("closeChat"));
    EXPECT_EQ(Cliente().EsperarFim(), 0) << "the window stayed open";
    for (const auto& j : nX::Janelas()) {
        EXPECT_NE(j.pid, FPid) << "a window stayed: " << j.titulo;
    }
}

} // namespace
} // namespace nE2e
