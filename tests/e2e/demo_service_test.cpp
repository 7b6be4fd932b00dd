// The demo service's upload endpoint, which the client's upload tests rely on: names made
// safe, the reply in the service's key order, the stored bytes served back, a forced status.
#include "support/nE2eHarness.h"

#include <fstream>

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

class DemoPagina : public TE2eTeste {};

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

} // namespace
} // namespace nE2e
