// The sender rule of the page bridge: which messages reach the command queue, which wait for
// the first load end, which are dropped (and what the log says of them), and which main
// frames may hear the client's answers.
#include "chat/nRegraRemetente_U.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using nPageCommands::TnRegraRemetente;
using TnVeredito = TnRegraRemetente::TnVeredito;

namespace {

const std::string kRaiz = "https://chat.example.com";
// Shares its origin with kRaiz, and its query holds a token that no expected log line contains.
const std::string kChat =
    "https://chat.example.com/api/atendimentocliente?token=s3gr3d0&isTalmiro=true";

// The document the main frame shows.
TnMensagemPagina Principal(const std::string& url, const std::string& texto) {
    // Members in order: method called, its arguments, the sender's address, whether it is the main
    // frame, the address the main frame shows now, and the origins of the frames above. Sender and
    // shown address are equal here, which is what makes the sender the current document.
    return {"Notificar", {texto}, url, true, url, {}};
}
// A document the main frame showed, while it now shows `AMostrado`.
TnMensagemPagina Deixado(const std::string& url, const std::string& mostrado,
                         const std::string& texto) {
    // Differs from Principal only in the fifth member: the message says it comes from the main
    // frame, but that frame now shows `mostrado`. The rule compares the two by origin.
    return {"Notificar", {texto}, url, true, mostrado, {}};
}
// A frame of origin `origem` inside the main frame showing `principal`, below the frames of
// origins `acima` (from its parent up; "" where it could not be read).
TnMensagemPagina SubFrame(const std::string& origem, const std::string& texto,
                          const std::vector<std::string>& acima = {},
                          const std::string& principal = kChat) {
    // The sender here is a bare origin, not a full address. An empty `acima` adds no further frame
    // to check, while {""} is an ancestor of unknown origin and gets the message refused.
    return {"Notificar", {texto}, origem, false, principal, acima};
}

// One step of a session: a message and what the rule must say of it, or a load end.
struct TnMensagemEsperada {
    TnMensagemPagina Mensagem;
    TnVeredito Veredito;
};
struct TnFimCarga {
    std::string Url;
};
using TnPasso = std::variant<TnMensagemEsperada, TnFimCarga>;

// Both callbacks capture `this`, so a session must stay where it was built: in a copy they would
// still write to the first object's vectors. Regra is also declared before those vectors, so it
// may only call back once the whole session is constructed.
struct TnSessao {
    TnRegraRemetente Regra{[this](const std::string& t) { Aceitos.push_back(t); },
                           [this](const std::string& l) { Log.push_back(l); }};
    // Texts the rule passed on, in that order. A held message appears here only when a load end
    // releases it.
    std::vector<std::string> Aceitos;
    std::vector<std::string> Log;
};

// A message from an allowed origin is accepted at once. Before the first load end a main frame of
// another origin has its messages held, since the load may still end there; afterwards they are
// refused. Each case checks the verdicts, the texts passed on and the log, because a held message
// gets its outcome after Receber has returned.
TEST(RegraRemetente, MensagensSaoAceitasRetidasOuDescartadasConformeASessaoAnda) {
    struct Case {
        const char* nome;
        std::vector<TnPasso> passos;
        std::vector<std::string> aceitos; // command texts, in the order the queue got them
        // Lines in the order written. A held message that is dropped is logged at the load end,
        // not when it arrived, so a case that sends from evil.com once before and once after the
        // load end expects the same line twice.
        std::vector<std::string> log;
    };
    // A foreign sub-frame is refused straight away, whereas a sub-frame sharing the main frame's
    // origin is held along with it. The difference is whether the load could still end at that
    // origin: only the address of the main frame can become allowed.
    const Case casos[] = {
        {"the service's main frame, before and after the load end",
         {TnMensagemEsperada{Principal(kChat, "OnOpenCall"), TnVeredito::Aceita}, TnFimCarga{kChat},
          TnMensagemEsperada{Principal("https://CHAT.example.com:443/x", "Refresh"),
                             TnVeredito::Aceita}},
         {"OnOpenCall", "Refresh"},
         {}},
        {"frames of the main frame's own origin command, at any depth; another origin's frame "
         "and whatever is inside one do not, nor a frame without an origin, and none is held",
         {TnMensagemEsperada{SubFrame("https://chat.example.com", "OnOpenCall"),
                             TnVeredito::Aceita},
          TnMensagemEsperada{SubFrame("https://chat.example.com", "Refresh",
                                      {"https://chat.example.com", "https://chat.example.com"}),
                             TnVeredito::Aceita},
          TnMensagemEsperada{SubFrame("https://evil.com", "OnOpenCall"), TnVeredito::Recusada},
          TnMensagemEsperada{SubFrame("https://chat.example.com", "OnOpenCall", {""}),
                             TnVeredito::Recusada},
          TnMensagemEsperada{SubFrame("https://chat.example.com", "OnOpenCall",
                                      {"https://chat.example.com", "https://evil.com"}),
                             TnVeredito::Recusada},
          TnMensagemEsperada{SubFrame("null", "OnOpenCall"), TnVeredito::Recusada},
          TnFimCarga{kChat}},
         {"OnOpenCall", "Refresh"},
         {"Comando da página ignorado: remetente não autorizado (https://evil.com:443, "
          "sub-frame)",
          "Comando da página ignorado: remetente não autorizado (https://chat.example.com:443, "
          "sub-frame)",
          "Comando da página ignorado: remetente não autorizado (https://chat.example.com:443, "
          "sub-frame)",
          "Comando da página ignorado: remetente não autorizado (sem origem, sub-frame)"}},
        {"a frame of the main frame's origin waits with it for the load end, and is dropped "
         "when that origin was not allowed",
         {TnMensagemEsperada{SubFrame("https://sso.example.net", "OnOpenCall", {},
                                      "https://sso.example.net/entrar"),
                             TnVeredito::Retida},
          TnMensagemEsperada{SubFrame("https://evil.com", "Refresh", {}, "https://evil.com/x"),
                             TnVeredito::Retida},
          TnFimCarga{"https://sso.example.net/entrar"},
          TnMensagemEsperada{SubFrame("https://evil.com", "Refresh", {}, "https://evil.com/x"),
                             TnVeredito::Recusada}},
         {"OnOpenCall"},
         {"Comando da página ignorado: remetente não autorizado (https://evil.com:443)",
          "Comando da página ignorado: remetente não autorizado (https://evil.com:443)"}},
        {"early messages of the redirect target wait for the load end, keep their order among "
         "themselves and run after those already accepted",
         {TnMensagemEsperada{Principal("https://sso.example.net/entrar", "OnOpenCall"),
                             TnVeredito::Retida},
          TnMensagemEsperada{Principal(kChat, "Refresh"), TnVeredito::Aceita},
          TnMensagemEsperada{Principal("https://sso.example.net/entrar", "OnReceiveMessage"),
                             TnVeredito::Retida},
          TnFimCarga{"https://sso.example.net/entrar?volta=1"},
          TnMensagemEsperada{Principal("https://sso.example.net/fim", "QueryClose|a|b"),
                             TnVeredito::Aceita}},
         {"Refresh", "OnOpenCall", "OnReceiveMessage", "QueryClose|a|b"},
         {}},
        {"held messages of an origin the load did not end at are dropped then, token unlogged",
         {TnMensagemEsperada{Principal("https://evil.com/x?token=abc", "OnOpenCall"),
                             TnVeredito::Retida},
          TnFimCarga{kChat},
          TnMensagemEsperada{Principal("https://evil.com/x?token=abc", "OnOpenCall"),
                             TnVeredito::Recusada}},
         {},
         {"Comando da página ignorado: remetente não autorizado (https://evil.com:443)",
          "Comando da página ignorado: remetente não autorizado (https://evil.com:443)"}},
        {"only the first load end adds its origin",
         {TnFimCarga{kChat}, TnFimCarga{"https://evil.com/"},
          TnMensagemEsperada{Principal("https://evil.com/", "OnOpenCall"), TnVeredito::Recusada}},
         {},
         {"Comando da página ignorado: remetente não autorizado (https://evil.com:443)"}},
        {"a load end at an opaque address adds nothing",
         {TnMensagemEsperada{Principal("about:blank", "OnOpenCall"), TnVeredito::Retida},
          TnFimCarga{"about:blank"},
          TnMensagemEsperada{Principal("about:blank", "Refresh"), TnVeredito::Recusada}},
         {},
         {"Comando da página ignorado: remetente não autorizado (sem origem)",
          "Comando da página ignorado: remetente não autorizado (sem origem)"}},
        {"the page's private world's word that it dropped messages is one line in the log",
         {TnMensagemEsperada{[] {
                                 // Built by hand because this message has no sender and no text.
                                 // FilaCheia alone must lead to the line about the full queue;
                                 // were it judged like an ordinary message, the log would speak of
                                 // a sender without origin instead.
                                 TnMensagemPagina m;
                                 m.FilaCheia = true;
                                 m.UrlPrincipal = kChat;
                                 return m;
                             }(),
                             TnVeredito::Recusada},
          TnFimCarga{kChat}, TnMensagemEsperada{Principal(kChat, "Refresh"), TnVeredito::Aceita}},
         {"Refresh"},
         {"Comandos da página descartados: fila cheia (mais de 1000 comandos ou 16 MiB à "
          "espera)"}},
        {"an accepted message that is no Notificar call with a text carries no command",
         {TnMensagemEsperada{{"Outra", {"OnOpenCall"}, kChat, true, kChat, {}}, TnVeredito::Aceita},
          TnMensagemEsperada{{"Notificar", {}, kChat, true, kChat, {}}, TnVeredito::Aceita},
          TnMensagemEsperada{{" Notificar ", {"Refresh", "x"}, kChat, true, kChat, {}},
                             TnVeredito::Aceita}},
         {"Refresh"},
         {}},
        {"a document the main frame has left is dropped, even of an allowed origin, and never "
         "held; another page of the same origin is the same document to the rule",
         {TnMensagemEsperada{Deixado(kChat, "https://evil.com/", "OnOpenCall"),
                             TnVeredito::Recusada},
          TnFimCarga{"https://sso.example.net/entrar"},
          TnMensagemEsperada{Deixado("https://sso.example.net/entrar", kChat, "OnOpenCall"),
                             TnVeredito::Recusada},
          TnMensagemEsperada{Deixado(kChat, "", "OnOpenCall"), TnVeredito::Recusada},
          TnMensagemEsperada{Deixado(kChat, "about:blank", "OnOpenCall"), TnVeredito::Recusada},
          TnMensagemEsperada{Deixado(kChat, "https://chat.example.com/outra", "Refresh"),
                             TnVeredito::Aceita}},
         {"Refresh"},
         {"Comando da página ignorado: remetente não autorizado (https://chat.example.com:443, "
          "documento substituído)",
          "Comando da página ignorado: remetente não autorizado (https://sso.example.net:443, "
          "documento substituído)",
          "Comando da página ignorado: remetente não autorizado (https://chat.example.com:443, "
          "documento substituído)",
          "Comando da página ignorado: remetente não autorizado (https://chat.example.com:443, "
          "documento substituído)"}},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new session for each case, since the allowed origins, the held messages and the first
        // load end all live in the rule.
        TnSessao s;
        // Has to come before the steps: it sets the origins that count as allowed before any page
        // has loaded.
        s.Regra.Iniciar({kRaiz, kChat});
        for (const TnPasso& passo : c.passos) {
            // The else branch takes every other step for a load end. With a third type in TnPasso,
            // std::get would throw there, so such a type needs a branch of its own.
            if (const auto* m = std::get_if<TnMensagemEsperada>(&passo)) {
                SCOPED_TRACE(m->Mensagem.UrlRemetente);
                // The verdict is about the sender, not the command. A call to "Outra" from the
                // service's page is Aceita and still puts nothing into Aceitos, which is why both
                // are compared.
                EXPECT_EQ(s.Regra.Receber(m->Mensagem), m->Veredito);
            } else {
                s.Regra.CargaTerminou(std::get<TnFimCarga>(passo).Url);
            }
        }
        EXPECT_EQ(s.Aceitos, c.aceitos);
        EXPECT_EQ(s.Log, c.log);
        // Nothing may stay held after the last step, so a case that expects Retida also needs a
        // load end later on.
        EXPECT_EQ(s.Regra.Retidas(), 0u);
    }
}

// A page whose load never ends may send without end: what waits for the load end is bounded
// as the command queue is, and what runs is a start of what was sent.
TEST(RegraRemetente, RetidasTemOLimiteDaFilaEORestoAteOFimDaCargaEhDescartado) {
    using nPageCommands::TnFilaComandos;
    // Not among the origins given to Iniciar, so its messages are held until the load ends there.
    const std::string sso = "https://sso.example.net/entrar";
    struct Case {
        const char* nome;
        // In bytes. The two rows reach different bounds: 8-byte texts run out of places long
        // before 16 MiB, and forty texts of 1 MiB pass 16 MiB with few places used.
        std::size_t tamanho; // of each command text
        std::size_t enviadas;
    };
    const Case casos[] = {
        {"by count", 8, TnFilaComandos::KMaxComandos + 50},
        {"by bytes", 1u << 20, 40},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        TnSessao s;
        s.Regra.Iniciar({kRaiz, kChat});
        std::vector<std::string> enviados;
        std::size_t retidas = 0;
        for (std::size_t i = 0; i < c.enviadas; ++i) {
            std::string texto = "OnReceiveMessage|" + std::to_string(i) + "|";
            // For the row by bytes this pads the text with "x" up to 1 MiB and the number in it
            // still tells the messages apart. For the row by count it shortens the text to
            // "OnReceiv", which is held all the same: the rule does not look at command names.
            texto.resize(c.tamanho, 'x');
            enviados.push_back(texto);
            const TnVeredito v = s.Regra.Receber(Principal(sso, texto));
            // Counted from the verdicts, so that the number Retidas() reports and the number
            // released later can both be checked against it.
            if (v == TnVeredito::Retida) {
                ++retidas;
            } else {
                EXPECT_EQ(v, TnVeredito::Recusada) << i;
            }
            // Past the bound even an allowed origin's message is dropped: it would run before
            // those held.
            if (i == c.enviadas - 1) {
                // Sent while the load is still open. The same message is accepted further down, so
                // it is the full hold and not the sender that gets it refused here.
                EXPECT_EQ(s.Regra.Receber(Principal(kChat, "Refresh")), TnVeredito::Recusada);
            }
        }
        // Makes sure that the bound was reached; without a dropped message the checks below would
        // prove little.
        EXPECT_LT(retidas, c.enviadas);
        EXPECT_LE(retidas, TnFilaComandos::KMaxComandos);
        // Every text in a row has the same size, so count times size is the total held.
        EXPECT_LE(retidas * c.tamanho, TnFilaComandos::KMaxBytes);
        EXPECT_EQ(s.Regra.Retidas(), retidas);
        // One line for the whole overflow, though many messages were dropped, the one from the
        // allowed origin included. A line for each would let the page fill the log.
        EXPECT_EQ(s.Log, std::vector<std::string>{TnFilaComandos::LinhaFilaCheia()});

        // The load ends at the origin of the held messages, which makes it allowed and releases
        // them in order.
        s.Regra.CargaTerminou(sso);
        // Keeps the first `retidas` texts. If the rule had skipped one and held a later one, the
        // numbers in the 1 MiB texts would no longer match.
        enviados.resize(retidas);
        EXPECT_EQ(s.Aceitos, enviados) << "not a start of what was sent";
        // After the load end the page is heard again.
        EXPECT_EQ(s.Regra.Receber(Principal(kChat, "Refresh")), TnVeredito::Aceita);
        // Neither the release nor the new message adds a line, so the overflow stays logged once.
        EXPECT_EQ(s.Log.size(), 1u);
    }
}

// The list is compared as a whole, so a repeated or wrongly parsed address would show as an extra
// entry.
TEST(RegraRemetente, CadaOrigemEhPermitidaUmaVezEIniciarComecaDeNovo) {
    TnSessao s;
    // An empty root gives the chat address no host, so no origin: nothing is guessed from its
    // path.
    s.Regra.Iniciar({"https://chat.example.com", kChat, "http://",
                     "http:///api/atendimentocliente?token=x", "https://chat.example.com:443/"});
    // Five addresses leave one origin: two have no host, and the other three agree once https is
    // given its port 443.
    EXPECT_EQ(s.Regra.Origens(),
              (std::vector<nPlatform::TnOrigem>{{"https", "chat.example.com", 443}}));
    // The origin of this load end is already allowed, so the list does not grow. It still counts
    // as the first load end, which is why the next foreign message is refused and not held.
    s.Regra.CargaTerminou("https://chat.example.com/outra");
    EXPECT_EQ(s.Regra.Origens().size(), 1u);

    EXPECT_EQ(s.Regra.Receber(Principal("https://sso.example.net/", "OnOpenCall")),
              TnVeredito::Recusada);
    // Starting again replaces the origins and forgets the load end. The chat host, allowed a
    // moment ago, is now a stranger whose message waits.
    s.Regra.Iniciar({"http://127.0.0.1:8080"});
    EXPECT_FALSE(s.Regra.CarregouPrimeiraVez());
    EXPECT_EQ(s.Regra.Receber(Principal("https://chat.example.com/", "Refresh")),
              TnVeredito::Retida);
    EXPECT_EQ(s.Regra.Receber(Principal("http://127.0.0.1:8080/x", "OnOpenCall")),
              TnVeredito::Aceita);
    // "Refresh" is still held, so only the message from the new origin has been passed on.
    EXPECT_EQ(s.Aceitos, (std::vector<std::string>{"OnOpenCall"}));
}

// Answers follow the same list of origins as commands. Scheme, host and port must all match, while
// path and fragment do not matter.
TEST(RegraRemetente, RespostasSoVaoAUmFramePrincipalDasOrigensDoServico) {
    TnSessao s;
    s.Regra.Iniciar({kRaiz, kChat});
    // Adds the sign-on origin with its port 8443, so this host may hear answers although Iniciar
    // did not name it.
    s.Regra.CargaTerminou("https://sso.example.net:8443/entrar");
    struct Case {
        std::string principal;
        bool responde;
    };
    const Case casos[] = {
        {kChat, true},
        {"https://chat.example.com/outra#x", true},
        {"https://sso.example.net:8443/fim", true},
        {"https://evil.com/demo/foreign", false},
        {"http://chat.example.com/", false},
        {"https://chat.example.com.evil.com/", false},
        {"chrome-error://chromewebdata/", false},
        {"about:blank", false},
        {"", false},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.principal);
        // Emptied for each row, so that the count below belongs to this address alone.
        s.Log.clear();
        EXPECT_EQ(s.Regra.PodeResponder(c.principal), c.responde);
        // A refusal writes exactly one line and a permitted answer writes none.
        EXPECT_EQ(s.Log.size(), c.responde ? 0u : 1u);
    }
    s.Log.clear();
    s.Regra.PodeResponder("https://evil.com/x?token=abc");
    // The address asked about carries a token, and the line keeps only scheme, host and port.
    EXPECT_EQ(s.Log,
              (std::vector<std::string>{
                  "Resposta à página não enviada: origem não autorizada (https://evil.com:443)"}));
}

// The verdict must not depend on the log. If the callback's exception got out of Receber or
// PodeResponder, the test would fail at that call.
TEST(RegraRemetente, LogQueFalhaDescartaAMensagemDoMesmoJeito) {
    std::vector<std::string> aceitos;
    TnRegraRemetente regra([&](const std::string& t) { aceitos.push_back(t); },
                           [](const std::string&) { throw std::runtime_error("disco cheio"); });
    regra.Iniciar({kRaiz});
    // Needed before the foreign message: without a load end it would be held, and the failing log
    // would not be reached in Receber.
    regra.CargaTerminou(kChat);
    EXPECT_EQ(regra.Receber(Principal("https://evil.com/", "OnOpenCall")), TnVeredito::Recusada);
    EXPECT_FALSE(regra.PodeResponder("https://evil.com/"));
    // The rule still works after two failed log calls, and this message from an allowed origin
    // needs no log line.
    EXPECT_EQ(regra.Receber(Principal(kChat, "Refresh")), TnVeredito::Aceita);
    EXPECT_EQ(aceitos, (std::vector<std::string>{"Refresh"}));
}

} // namespace
