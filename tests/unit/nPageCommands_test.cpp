// The page command dispatcher without a browser: which handler a command text reaches with
// which fields, error recovery, arrival order, waiting while a box is open, and the check of
// who sent a command.
#include "chat/nPageCommands_U.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using nPageCommands::TnCampos;
using nPageCommands::TnFilaComandos;
using nPlatform::TnOrigem;

namespace {

struct TnChamada {
    std::string Handler;
    TnCampos Campos;
    bool operator==(const TnChamada&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TnChamada& c) {
    os << c.Handler << "(";
    for (const auto& f : c.Campos)
        os << "[" << f << "]";
    return os << ")";
}

// Records what the dispatcher asked for; a handler may be given an action to run inside it.
class TnHostGravador : public nPageCommands::TnPageCommandHost {
public:
    std::vector<TnChamada> Chamadas;
    std::vector<std::string> Erros;
    bool Modal = false;
    // A timed step holds the commands (the window's state machine says so).
    bool Passo = false;
    std::function<void(const std::string&)> Dentro;

    void PrintScreenClient() override { Gravar("PrintScreenClient", {}); }
    void CloseChatWindow(const TnCampos& c) override { Gravar("CloseChatWindow", c); }
    void CloseChatWindowWithQuery(const TnCampos& c) override {
        Gravar("CloseChatWindowWithQuery", c);
    }
    void OnOpenCall() override { Gravar("OnOpenCall", {}); }
    void ConectarAtendenteVNC(const TnCampos& c) override { Gravar("ConectarAtendenteVNC", c); }
    void QueryClose(const TnCampos& c) override { Gravar("QueryClose", c); }
    void DesconectarAtendenteVNC() override { Gravar("DesconectarAtendenteVNC", {}); }
    void FileUploadClient(const TnCampos& c) override { Gravar("FileUploadClient", c); }
    void OnReceiveMessage() override { Gravar("OnReceiveMessage", {}); }
    void RefreshChat() override { Gravar("RefreshChat", {}); }
    void AbrirUrlNoBrowser(bool f) override { Gravar("AbrirUrlNoBrowser", {f ? "true" : "false"}); }
    void MostrarErro(const std::string& m) override { Erros.push_back(m); }
    bool ComandosEsperam() const override { return Modal || Passo; }

private:
    void Gravar(const std::string& h, const TnCampos& c) {
        Chamadas.push_back({h, c});
        if (Dentro)
            Dentro(h);
    }
};

TEST(ComandosDaPagina, CadaComandoChegaAoSeuTratadorComTodosOsCampos) {
    struct Case {
        std::string texto;
        TnChamada esperada;
    };
    const Case casos[] = {
        {"PrintScreenClient", {"PrintScreenClient", {}}},
        {"CloseChatWindow|Título|Texto|x",
         {"CloseChatWindow", {"CloseChatWindow", "Título", "Texto", "x"}}},
        {"CloseChatWindowWithQuery", {"CloseChatWindowWithQuery", {"CloseChatWindowWithQuery"}}},
        {"OnOpenCall|ignored", {"OnOpenCall", {}}},
        {"ConnectRemoteAttendantListening|10.0.0.5:5500|real",
         {"ConectarAtendenteVNC", {"ConnectRemoteAttendantListening", "10.0.0.5:5500", "real"}}},
        {"QueryClose|Sair?|closeChat()", {"QueryClose", {"QueryClose", "Sair?", "closeChat()"}}},
        {"CloseVNCConnection", {"DesconectarAtendenteVNC", {}}},
        {"FileUploadClient|pdf;png;", {"FileUploadClient", {"FileUploadClient", "pdf;png;"}}},
        {"OnReceiveMessage", {"OnReceiveMessage", {}}},
        {"Refresh", {"RefreshChat", {}}},
        {"RedirectToBrowserAndClose", {"AbrirUrlNoBrowser", {"true"}}},
        // Fields keep their blanks; empty fields stay, also a trailing one.
        {"CloseChatWindow| T ||", {"CloseChatWindow", {"CloseChatWindow", " T ", "", ""}}},
        // A quoted field carries a bar as an ordinary character.
        {"QueryClose|\"A|B\"|closeChat()", {"QueryClose", {"QueryClose", "A|B", "closeChat()"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        TnHostGravador host;
        nPageCommands::Notificar(host, c.texto);
        ASSERT_EQ(host.Chamadas.size(), 1u);
        EXPECT_EQ(host.Chamadas[0], c.esperada);
        EXPECT_TRUE(host.Erros.empty());
    }
}

TEST(ComandosDaPagina, NomesSaoExatosEntaoQuaseIguaisETextoVazioNaoFazemNada) {
    for (const std::string texto : {"", "refresh", " Refresh", "Refresh ", "REFRESH", "|Refresh",
                                    "Unknown", "PrintScreen", "closeChatWindow|a|b|c", "|"}) {
        SCOPED_TRACE("[" + texto + "]");
        TnHostGravador host;
        nPageCommands::Notificar(host, texto);
        EXPECT_TRUE(host.Chamadas.empty());
        EXPECT_TRUE(host.Erros.empty());
    }
    // A quoted name is the name itself once the quotes are read.
    TnHostGravador host;
    nPageCommands::Notificar(host, "\"Refresh\"");
    EXPECT_EQ(host.Chamadas, (std::vector<TnChamada>{{"RefreshChat", {}}}));
}

TEST(ComandosDaPagina, ComandoQueFalhaMostraAMensagemUmaVezEOProximoRoda) {
    TnHostGravador host;
    host.Dentro = [](const std::string& h) {
        if (h == "PrintScreenClient")
            throw std::runtime_error("Não foi possível salvar a imagem");
    };
    TnFilaComandos fila(host);
    fila.Receber("PrintScreenClient");
    fila.Receber("Refresh");
    fila.Drenar();
    EXPECT_EQ(host.Erros, (std::vector<std::string>{"Não foi possível salvar a imagem"}));
    EXPECT_EQ(host.Chamadas,
              (std::vector<TnChamada>{{"PrintScreenClient", {}}, {"RefreshChat", {}}}));
    EXPECT_TRUE(fila.Vazia());
}

TEST(ComandosDaPagina, ComandoQueChegaDuranteACaixaDeOutroRodaDepoisDele) {
    TnHostGravador host;
    TnFilaComandos fila(host);
    host.Dentro = [&](const std::string& h) {
        if (h != "QueryClose")
            return;
        // The box's own event loop delivers the next page command and the window's drain.
        host.Modal = true;
        fila.Receber("OnOpenCall");
        fila.Drenar();
        EXPECT_EQ(host.Chamadas.size(), 1u) << "ran inside the box of QueryClose";
        host.Modal = false;
    };
    fila.Receber("QueryClose|Sair?|closeChat()");
    fila.Drenar();
    EXPECT_EQ(host.Chamadas,
              (std::vector<TnChamada>{{"QueryClose", {"QueryClose", "Sair?", "closeChat()"}},
                                      {"OnOpenCall", {}}}));
}

TEST(ComandosDaPagina, ComandosEsperamEnquantoHaCaixaAbertaEMantemAOrdem) {
    TnHostGravador host;
    TnFilaComandos fila(host);
    host.Modal = true; // e.g. the load-error question or the close confirmation
    for (const char* t : {"OnOpenCall", "Refresh", "OnReceiveMessage"})
        fila.Receber(t);
    fila.Drenar();
    EXPECT_TRUE(host.Chamadas.empty());
    EXPECT_EQ(fila.Pendentes(), 3u);

    host.Modal = false;
    fila.Drenar();
    EXPECT_EQ(host.Chamadas,
              (std::vector<TnChamada>{
                  {"OnOpenCall", {}}, {"RefreshChat", {}}, {"OnReceiveMessage", {}}}));
    EXPECT_TRUE(fila.Vazia());
}

// A command whose work goes on after a timed step (the screenshot's pause while the window
// leaves the screen) holds the queue from inside it: what the page sent behind it, and what
// arrives during the step, runs after the step in the order sent.
TEST(ComandosDaPagina, ComandosAtrasDeUmPassoTemporizadoRodamDepoisDeleEmOrdem) {
    TnHostGravador host;
    TnFilaComandos fila(host);
    host.Dentro = [&](const std::string& h) {
        if (h == "PrintScreenClient")
            host.Passo = true;
    };
    for (const char* t : {"OnOpenCall", "PrintScreenClient", "QueryClose|a|b", "Refresh"})
        fila.Receber(t);
    fila.Drenar();
    EXPECT_EQ(host.Chamadas,
              (std::vector<TnChamada>{{"OnOpenCall", {}}, {"PrintScreenClient", {}}}));

    fila.Receber("OnReceiveMessage");
    fila.Drenar();
    EXPECT_EQ(host.Chamadas.size(), 2u) << "ran while the step held the queue";

    host.Passo = false; // the screenshot is done
    fila.Drenar();
    EXPECT_EQ(host.Chamadas, (std::vector<TnChamada>{{"OnOpenCall", {}},
                                                     {"PrintScreenClient", {}},
                                                     {"QueryClose", {"QueryClose", "a", "b"}},
                                                     {"RefreshChat", {}},
                                                     {"OnReceiveMessage", {}}}));
}

// What waits behind an open box is bounded in commands and in bytes: a page that keeps
// sending while the user reads a question cannot grow the client without end. What goes over
// is dropped with one log line per overflow; what was queued keeps its order and runs.
TEST(ComandosDaPagina, AFilaAtrasDeUmaCaixaTemLimiteDeComandosEBytes) {
    struct Case {
        const char* nome;
        std::vector<std::string> textos; // arrive while a box is open
        std::size_t guardados;           // how many of them, the first ones, wait and run
    };
    const std::string umMiB(1024 * 1024, 'x');
    std::vector<std::string> muitos;
    for (int i = 0; i < 1500; ++i)
        muitos.push_back("QueryClose|" + std::to_string(i));
    std::vector<std::string> grandes(20, "QueryClose|" + umMiB);
    std::vector<std::string> depoisDoGrande = {"QueryClose|" + std::string(17 << 20, 'y'),
                                               "QueryClose|pequeno"};
    const Case casos[] = {
        {"1,500 small commands", muitos, TnFilaComandos::KMaxComandos},
        // 16 MiB: fifteen commands of 1 MiB and their names fit, the sixteenth does not.
        {"twenty commands of 1 MiB", grandes, 15},
        {"one command over the bound, then a small one", depoisDoGrande, 0},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        TnHostGravador host;
        std::vector<std::string> log;
        TnFilaComandos fila(host, [&](const std::string& l) { log.push_back(l); });
        host.Modal = true;
        for (const std::string& t : c.textos)
            fila.Receber(t);
        EXPECT_EQ(fila.Pendentes(), c.guardados);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "Comandos da página descartados: fila cheia (mais de 1000 comandos "
                          "ou 16 MiB à espera)");

        host.Modal = false;
        fila.Drenar();
        ASSERT_EQ(host.Chamadas.size(), c.guardados);
        for (std::size_t i = 0; i < c.guardados; ++i)
            EXPECT_EQ(host.Chamadas[i].Campos.at(1), c.textos[i].substr(11)) << i;

        // Once the queue has room again, commands are taken, and a new overflow is logged
        // again.
        fila.Receber("Refresh");
        fila.Drenar();
        EXPECT_EQ(host.Chamadas.back().Handler, "RefreshChat");
        host.Modal = true;
        for (const std::string& t : c.textos)
            fila.Receber(t);
        EXPECT_EQ(log.size(), 2u);
    }
}

TEST(ComandosDaPagina, FilaEncerradaNaoRodaMaisNadaNemDoComandoQueAEncerrou) {
    TnHostGravador host;
    TnFilaComandos fila(host);
    // A command whose box lets the window's close pass: the queue ends inside it.
    host.Dentro = [&](const std::string& h) {
        if (h == "CloseChatWindow")
            fila.Encerrar();
    };
    for (const char* t : {"OnOpenCall", "CloseChatWindow", "PrintScreenClient", "Refresh"})
        fila.Receber(t);
    fila.Drenar();
    fila.Receber("QueryClose|Sair?|closeChat()");
    fila.Drenar();
    EXPECT_EQ(host.Chamadas, (std::vector<TnChamada>{{"OnOpenCall", {}},
                                                     {"CloseChatWindow", {"CloseChatWindow"}}}));
    EXPECT_TRUE(fila.Encerrada());
    EXPECT_TRUE(fila.Vazia());
}

TEST(ComandosDaPagina, SoOFramePrincipalDoServicoPodeMandarComandos) {
    // The root's origin and the one the chat address was redirected to.
    const std::vector<TnOrigem> permitidas = {{"https", "chat.example.com", 443},
                                              {"https", "sso.example.net", 8443}};
    struct Case {
        bool principal;
        std::string url;
        bool aceito;
    };
    const Case casos[] = {
        {true, "https://chat.example.com/api/atendimentocliente?token=x&isTalmiro=true", true},
        {true, "https://CHAT.example.com:443/outra", true},
        {true, "https://sso.example.net:8443/fim", true},
        {true, "https://evil.com@chat.example.com/", true},
        {false, "https://chat.example.com/api/atendimentocliente", false},
        {true, "http://chat.example.com/", false},
        {true, "https://chat.example.com:444/", false},
        {true, "https://sso.example.net/fim", false},
        {true, "https://chat.example.com.evil.com/", false},
        {true, "https://chat.example.com@evil.com/", false},
        {true, "https://evil.com/?volta=https://chat.example.com/", false},
        {true, "about:blank", false},
        {true, "data:text/html,x", false},
        {true, "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.principal ? "main " : "sub-frame ") + c.url);
        EXPECT_EQ(nPageCommands::ValidarRemetente(c.principal, c.url, permitidas), c.aceito);
    }
    EXPECT_FALSE(nPageCommands::ValidarRemetente(true, "https://chat.example.com/", {}));
}

} // namespace
