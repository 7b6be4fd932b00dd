// The page policy: where frames may go, what the default browser gets, which downloads are
// offered and under what name, and who may ask the user for a name and password, and with
// what text.
#include "politica/nPoliticaPagina_U.h"

#include "texto/nTexto_U.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nPoliticaPagina;

namespace {

// Written without a trailing slash because the tests append paths to it: kServico + "/outra" gives
// one slash, and kServico alone still parses as an origin.
const std::string kServico = "https://chat.example.com";
// The token in the query is there for the refusal line: the download test passes this address to
// DescreverRecusa and expects only an origin in the text.
const std::string kChat = "https://chat.example.com/api/atendimentocliente?token=s3gr3d0";
const std::string kFora = "https://evil.example.net";

// The allowed list of these tests holds one origin, so every other host, scheme or port counts as
// foreign. The result of PegarOrigem is dereferenced without a check, so kServico has to stay an
// address that parses.
std::vector<nPlatform::TnOrigem> Origens() {
    return {*nPlatform::PegarOrigem(kServico)};
}

// The verdict depends on the scheme, the kind of navigation and the frame together. "about:blank"
// loads in the main frame when Digitada and is refused as a Link; "about:srcdoc" is refused in the
// main frame even when Digitada, yet loads in a sub-frame.
TEST(PoliticaPagina, NavegacaoPorEsquemaFrameETipo) {
    using T = TnTipoNavegacao;
    using N = TnNavegacao;
    // `principal` is true for the main frame and false for a frame inside it.
    struct Caso {
        const char* url;
        T tipo;
        bool principal;
        N esperado;
    };
    const Caso casos[] = {
        {"https://chat.example.com/x", T::Link, true, N::Carregar},
        {"HTTP://chat.example.com/x", T::Redirecionamento, true, N::Carregar},
        {"chrome-error://chromewebdata/", T::Outra, true, N::Carregar},
        // The main frame shows web pages; the client alone may put a blank or data page there.
        {"data:text/html,oi", T::Link, true, N::Recusar},
        {"data:text/html,oi", T::Digitada, true, N::Carregar},
        {"about:blank", T::Digitada, true, N::Carregar},
        {"about:blank", T::Link, true, N::Recusar},
        {"about:srcdoc", T::Digitada, true, N::Recusar},
        {"file:///etc/hostname", T::Link, true, N::Recusar},
        {"qrc:/qtwebchannel/qwebchannel.js", T::Link, true, N::Recusar},
        {"javascript:alert(1)", T::Link, true, N::Recusar},
        // What a page may embed.
        {"data:text/html,oi", T::Link, false, N::Carregar},
        {"about:srcdoc", T::Outra, false, N::Carregar},
        {"blob:https://chat.example.com/1", T::Outra, false, N::Carregar},
        {"ftp://127.0.0.1/x", T::Link, false, N::Recusar},
        {"orvane-teste:abrir?x=1", T::Link, false, N::Recusar},
        {"", T::Link, false, N::Recusar},
        // Mail goes out when it names someone.
        {"mailto:suporte@example.com.br?subject=Ajuda", T::Link, true, N::AbrirNoNavegador},
        {"MAILTO:vendas@example.com.br", T::Link, false, N::AbrirNoNavegador},
        {"mailto:", T::Link, true, N::Recusar},
        {"mailto:?subject=x", T::Link, true, N::Recusar},
        // The client's page for a failed load asks for a new try from the main frame only.
        {"orvane:tentar-novamente?", T::Formulario, true, N::TentarNovamente},
        {"orvane:tentar-novamente", T::Formulario, false, N::Recusar},
        {"orvane:outra-coisa", T::Formulario, true, N::Recusar},
    };
    // Some rows share an address and differ only in kind or frame, so after a failure the trace
    // has to be read together with the expected value to find the row.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DecidirNavegacao(c.url, c.tipo, c.principal), c.esperado);
    }
}

TEST(PoliticaPagina, NovaJanelaVaiAoNavegadorPadraoSoPeloUsuarioEComEnderecoDaWebOuEmail) {
    struct Caso {
        const char* url;
        bool peloUsuario;
        bool abre;
    };
    const Caso casos[] = {
        {"https://127.0.0.1:9/artigo", true, true},
        {"http://ajuda.example.com/a?id=7", true, true},
        {"mailto:suporte@example.com.br", true, true},
        {"https://127.0.0.1:9/artigo", false, false},
        {"http:///sem-host", true, false},
        {"ftp://127.0.0.1/pub/x.txt", true, false},
        {"file:///etc/hostname", true, false},
        {"data:text/html,<p>oi</p>", true, false},
        {"orvane-teste:abrir?x=1", true, false},
        {"mailto:", true, false},
        {"nada", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AbrirNovaJanela(c.url, c.peloUsuario), c.abre);
    }
    // Even the service's own origin is granted no permission, so being on the allowed list for
    // downloads and passwords does not carry over to this.
    EXPECT_FALSE(ConcederPermissao(kServico));
}

// A request as the engine saw it.
TnPedido Pedido(TnTipoPedido tipo, const std::string& url, const std::string& iniciador,
                const std::string& pagina = kChat) {
    // Aggregate order: address, kind, whether the client itself started it, initiator, page shown
    // in the main frame. Three of the five are strings, so swapping them still compiles and
    // quietly tests another rule.
    return {url, tipo, false, iniciador, pagina};
}
// A navigation the client started has no initiator, and its page is the address itself. With an
// empty initiator it is the third field, true here, that lets such a request pass where a page's
// request would need an allowed initiator.
TnPedido DoCliente(const std::string& url) {
    return {url, TnTipoPedido::FramePrincipal, true, "", url};
}

// Each refusal has its own reason, so the rows also fix which check speaks first. With a foreign
// page in the main frame and a foreign initiator the answer is PaginaDeFora, not IniciadorDeFora:
// the page is judged before the initiator.
TEST(PoliticaPagina, DownloadSoDoFramePrincipalDoServicoEUmDeCadaVez) {
    using P = TnTipoPedido;
    using R = TnRecusa;
    struct Caso {
        const char* nome;
        // Empty stands for a download with no known request behind it. It is refused as
        // Desconhecido, since there is no page or initiator to judge.
        std::optional<TnPedido> pedido;
        // Three states, not two: true and empty both let the download go on to R::Nenhuma, while
        // false gives SemGesto. Treating empty as false would refuse the ordinary link in the
        // first row.
        std::optional<bool> peloUsuario;
        // True when the request left before the question about another download was answered. It
        // refuses even a request that would pass on origin, as the last row shows.
        bool daRajada;
        R esperado;
    };
    // Most rows reuse this one address, so what changes between them is who asked and from where,
    // not the file.
    const std::string anexo = kServico + "/demo/download?name=a.pdf";
    const Caso casos[] = {
        {"a link of the service's page", Pedido(P::FramePrincipal, anexo, kServico + "/"),
         std::nullopt, false, R::Nenhuma},
        {"an attachment kept on another host, linked by the service",
         Pedido(P::FramePrincipal, "https://arquivos.example.org/a.pdf", kServico), std::nullopt,
         false, R::Nenhuma},
        {"the client's own navigation became a download", DoCliente(kChat), std::nullopt, false,
         R::Nenhuma},
        {"the engine tells a user's click", Pedido(P::FramePrincipal, anexo, kServico), true, false,
         R::Nenhuma},
        {"the engine tells no user's act", Pedido(P::FramePrincipal, anexo, kServico), false, false,
         R::SemGesto},
        {"a frame of another origin clicks its own <a download>",
         Pedido(P::FramePrincipal, kFora + "/boleto.pdf.exe", kFora), std::nullopt, false,
         R::IniciadorDeFora},
        {"a frame of another origin clicks a link to the service's file",
         Pedido(P::FramePrincipal, anexo, kFora), std::nullopt, false, R::IniciadorDeFora},
        {"a frame's navigation became a download, even of the service's origin",
         Pedido(P::SubFrame, anexo, kServico), std::nullopt, false, R::SubFrame},
        {"the main frame shows another origin's page",
         Pedido(P::FramePrincipal, kFora + "/x.exe", kFora, kFora + "/"), std::nullopt, false,
         R::PaginaDeFora},
        {"the main frame shows a page without origin",
         Pedido(P::FramePrincipal, anexo, kServico, "about:blank"), std::nullopt, false,
         R::PaginaDeFora},
        {"a request the engine never saw", std::nullopt, std::nullopt, false, R::Desconhecido},
        {"it went out before another one's question was answered",
         Pedido(P::FramePrincipal, anexo, kServico), std::nullopt, true, R::MesmaRajada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The allowed origins judge the page and the initiator, not the host of the file: an
        // attachment on arquivos.example.org passes because the service linked it.
        EXPECT_EQ(AvaliarDownload(c.pedido, c.peloUsuario, c.daRajada, Origens()), c.esperado);
    }
    // The log names the origin, never the address with its token.
    const std::string linha =
        DescreverRecusa(R::IniciadorDeFora, Pedido(P::FramePrincipal, kChat, kFora));
    // The origin printed is the initiator's, not that of the address asked for. The port comes
    // from the scheme: kFora names none, and https gives 443.
    EXPECT_EQ(linha, "Download recusado: origem não autorizada (https://evil.example.net:443)");
    // Without a refusal the text is empty, and the missing request does no harm.
    EXPECT_EQ(DescreverRecusa(R::Nenhuma, std::nullopt), "");
}

TEST(PoliticaPagina, NomeDoDownloadSemInvisiveisNemDispositivosEmAte255Bytes) {
    // 304 bytes in all. The 4 bytes of ".pdf" are reserved first, which leaves 251 for the stem:
    // 251 + 4 = 255.
    const std::string longo = std::string(300, 'a') + ".pdf";
    std::string ee; // 130 "é" (2 bytes each): a cut must not split one
    // 130 times 2 bytes makes 260. Beside ".pdf" 251 bytes are free, but the 251st is the first
    // half of an "é", so the stem stops at 250 and the name has 254 bytes.
    for (int i = 0; i < 130; ++i) {
        ee += "\xC3\xA9";
    }
    struct Caso {
        std::string nome;
        std::string proposto;
    };
    // Some literals are split in two because a hex escape swallows every hex digit after it:
    // "\x01b" would be one character, not a control byte followed by "b". The row "a." plus 300
    // "x" shows that an ending too long to keep is cut like the rest of the name.
    const Caso casos[] = {
        {"relatório final.pdf", "relatório final.pdf"},
        {"a\x01"
         "b\x1B[31mc.txt",
         "a_b_[31mc.txt"},
        {".bashrc", "bashrc"},
        {"..\u202Efdp.exe", "_fdp.exe"},
        {"a\xFF"
         "b.txt",
         "a_b.txt"},
        // Zero-width, format and separator characters go.
        {"bo\u200Bleto\u2060.pdf\uFEFF.exe", "boleto.pdf.exe"},
        {"linha\u2028outra\u2029.txt", "linhaoutra.txt"},
        {"so\u00ADft.txt", "soft.txt"},
        // Windows' device names, whatever their case and extension.
        {"CON", "_CON"},
        {"NUL.txt", "_NUL.txt"},
        {"aux.txt", "_aux.txt"},
        {"com1.tar.gz", "_com1.tar.gz"},
        {"LPT9", "_LPT9"},
        {"prn .txt", "_prn .txt"},
        {"nome...   ", "nome"},
        {"con...", "_con"},
        {"COM0.txt", "COM0.txt"},
        {"LPT10.txt", "LPT10.txt"},
        {"console.txt", "console.txt"},
        {"aux\u200B.txt", "_aux.txt"},
        // Too long: cut to 255 bytes, the extension kept, never inside a character.
        {longo, std::string(251, 'a') + ".pdf"},
        {std::string(300, 'b'), std::string(255, 'b')},
        {ee + ".pdf", ee.substr(0, 250) + ".pdf"},
        {"a." + std::string(300, 'x'), ("a." + std::string(300, 'x')).substr(0, 255)},
        // Nothing left.
        {"", "arquivo"},
        {"...", "arquivo"},
        {"\u200B\uFEFF", "arquivo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome.substr(0, 40));
        const std::string proposto = NomeDownload(c.nome);
        EXPECT_EQ(proposto, c.proposto);
        // size() counts bytes, which is the unit of the limit, so accented letters use it up
        // faster than plain ones.
        EXPECT_LE(proposto.size(), KMaxNomeDownload);
    }
}

// A page's request passes only if target, initiator and main-frame page all belong to the service.
// The refused rows mostly break one of these at a time, so a dropped check shows up in its own
// row.
TEST(PoliticaPagina, SoOProxyOuOFramePrincipalDoServicoPerguntamASenha) {
    using P = TnTipoPedido;
    struct Caso {
        const char* nome;
        // The first member says that a proxy asks. The proxy row has no request and is still
        // answered, while the last row, equally without one, is refused because no proxy asks.
        TnPedidoCredenciais pedido;
        bool pergunta;
    };
    const Caso casos[] = {
        {"the proxy", {true, std::nullopt}, true},
        {"the service's own front, on the client's navigation", {false, DoCliente(kChat)}, true},
        {"a sign-on host the service's redirect led the client's navigation to",
         {false, DoCliente("https://sso.example.org/entrar")},
         true},
        {"the main frame goes to another page of the service",
         {false, Pedido(P::FramePrincipal, kServico + "/outra", kServico)},
         true},
        {"the service's page fetches from its own origin",
         {false, Pedido(P::Recurso, kServico + "/api/dados", kServico)},
         true},
        {"a frame of another origin that answers 401",
         {false, Pedido(P::SubFrame, kFora + "/senha", kServico)},
         false},
        {"a frame of the service's own origin",
         {false, Pedido(P::SubFrame, kChat, kServico)},
         false},
        {"a frame of another origin fetches from its own origin",
         {false, Pedido(P::Recurso, kFora + "/api", kFora)},
         false},
        {"a frame of another origin fetches from the service",
         {false, Pedido(P::Recurso, kServico + "/api", kFora)},
         false},
        {"the service's page fetches from another host",
         {false, Pedido(P::Recurso, kFora + "/img.png", kServico)},
         false},
        {"the main frame went to another origin's page, which asks",
         {false, Pedido(P::FramePrincipal, kFora + "/", kServico)},
         false},
        {"a page of another origin in the main frame fetches from the service",
         {false, Pedido(P::Recurso, kServico + "/api", kServico, kFora + "/")},
         false},
        {"a request the engine never saw", {false, std::nullopt}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The sign-on host is not in Origens(): it passes because the client started that
        // navigation. Requiring an allowed origin there would stop a login the service redirects
        // to.
        EXPECT_EQ(PodePerguntarCredenciais(c.pedido, Origens()), c.pergunta);
    }
}

TEST(PoliticaPagina, PerguntaDeSenhaDizQuemPedeEmTextoSimplesCortado) {
    // The realm goes on a second line behind "O site diz:", so the site's words cannot be taken
    // for the client's own.
    EXPECT_EQ(TextoPerguntaCredenciais(false, "127.0.0.1", 8080, "Atendimento"),
              "O site 127.0.0.1, porta 8080, pede usuário e senha.\nO site diz: Atendimento");
    // Port 0 means that no port is shown, and an empty realm leaves out the second line
    // altogether.
    EXPECT_EQ(TextoPerguntaCredenciais(true, "proxy.corp", 0, ""),
              "O proxy proxy.corp pede usuário e senha.");
    // What the site says is one run of plain text: no line of its own that looks like the box's.
    EXPECT_EQ(TextoPerguntaCredenciais(false, "h", 80, "  Rede\nda\u2028empresa\u200B \t"),
              "O site h, porta 80, pede usuário e senha.\nO site diz: Rede da empresa");
    // A realm that floods the box is cut as every box text is; who asks stays in front.
    const std::string enorme = TextoPerguntaCredenciais(false, "h", 80, std::string(90000, 'r'));
    // rfind with position 0 tries a match only at the start, so this is a "starts with" test.
    EXPECT_EQ(enorme.rfind("O site h, porta 80, pede usuário e senha.\nO site diz: rrr", 0), 0u);
    // The text is already shorter than 3000 bytes, so substr returns it whole. The check is that
    // cutting it a second time changes nothing.
    EXPECT_EQ(enorme, nTexto::TextoDeCaixa(enorme.substr(0, 3000)));
    // The ellipsis takes three bytes in UTF-8, hence the 3.
    EXPECT_EQ(enorme.substr(enorme.size() - 3), "\u2026");
    EXPECT_LT(enorme.size(), 2100u);

    const auto site = SiteDoPedido("HTTPS://Chat.Example.COM/api?x=1");
    // ASSERT ends the test here if nothing came back, before the lines below dereference it.
    ASSERT_TRUE(site);
    EXPECT_EQ(site->Esquema, "https");
    EXPECT_EQ(site->Host, "chat.example.com");
    // The address names no port, so this one comes from the https scheme.
    EXPECT_EQ(site->Porta, 443);
    // The brackets belong to the address syntax and are not part of the host.
    EXPECT_EQ(SiteDoPedido("http://[::1]:8080/")->Host, "::1");
    // A data address has no host, so there is no site to name.
    EXPECT_FALSE(SiteDoPedido("data:text/html,oi"));
}

TEST(PoliticaPagina, TextoDeCaixaCortaComoAsCaixas) {
    // A text exactly at the limit is left alone. The ellipsis is added on top of the limit, not
    // inside it, so a cut text is one character longer than KMaxTextoCaixa.
    const std::string limite(nTexto::KMaxTextoCaixa, 'a');
    EXPECT_EQ(nTexto::TextoDeCaixa(limite), limite);
    EXPECT_EQ(nTexto::TextoDeCaixa(limite + "b"), limite + "\u2026");
    // A character beyond the BMP counts two, and is never split.
    const std::string quase(nTexto::KMaxTextoCaixa - 1, 'a');
    // One place is free and the emoji needs two (a surrogate pair in UTF-16), so it goes as a
    // whole and the ellipsis follows.
    EXPECT_EQ(nTexto::TextoDeCaixa(quase + "\U0001F600"), quase + "\u2026");
    // The "é" has two bytes but counts as one, so it fills the last place and nothing is cut.
    // Counting bytes here would cut it.
    EXPECT_EQ(nTexto::TextoDeCaixa(quase + "\u00E9"), quase + "\u00E9");
}

} // namespace
