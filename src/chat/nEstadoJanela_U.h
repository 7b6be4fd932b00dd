// The life of an engine window (the chat window, the service browser window) in one object,
// without Qt: what the window shows, when a failed load offers the default browser, the one
// reload after a lost page, the close protocol, what waits behind an open box or a timed step.
// The window is a view over it: it turns the engine's and the toolkit's signals into events
// (Tratar) and carries out the actions that come out, the way a browser client's hooks keep a
// browser's life in one place.
//
// Ordering contract. Actions go to the sink at once, inside Tratar, in the order listed. An
// action that runs an event loop or closes the window (a box, Fechar, AbrirNavegador, Capturar,
// DrenarComandos) may feed further events into the machine before it returns; the machine's
// state is complete before it emits one, and nothing it emits after one relies on what it saw
// before. So a window may answer a box from inside the action (the close query must answer
// synchronously) or later: the actions come out the same.
//
// Waiting. While a modal box is open (whoever opened it) or a timed step is under way, what
// would show something or end the page waits: a load error (each one gets its own turn), a
// lost page, the close the page asked for, the end of the load bound (which then starts
// afresh). It goes on at the next CaixaFechou, Prosseguir or step end, in that order.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

namespace nEstadoJanela {

enum class TnEstado {
    Carregando,          // the page is on its way (the chat: loading picture, errors offer)
    Chat,                // the page has loaded (the chat in chat mode, or the request page)
    PaginaPerdida,       // the page's renderer ended again: the offer of the default browser
    Recarregada,         // the page was lost and is loading again, once in the window's life
    OferecendoNavegador, // the offer of the default browser is open
    ErrosEmEspera,       // load errors wait behind a box or a step, each for its own turn
    FechamentoPedido,    // the page asked to close (waiting for boxes), or the close asks
    FechamentoAceito,    // final: nothing of the page, no box, no load any more
};

// A pause the window's thread must not sleep through.
enum class TnPasso {
    Nenhum,
    ModoChat, // after the first load end, a moment for the page to paint before chat mode
    Captura,  // after hiding the window for a screenshot, for it to leave the screen
};

struct TnEvento {
    enum TnTipo {
        BrowserCriado,      // the browser exists and loads its first address
        FimCarga,           // Valor: the load end of the waiting page, not of the page itself
        ErroCarga,          // Valor: an aborted load (a 204 answer, a download, a stop)
        FimRenderer,        // the page's renderer process ended
        LimiteExpirou,      // the bound on the load ran out
        CaixaFechou,        // the box the window watched went
        Prosseguir,         // a page command arrived, or the machine asked to go on (Retomar)
        PassoDevido,        // Passo: a timed step's time has come
        IniciarCaptura,     // the screenshot command hid the window
        Rearmar,            // the page asked for load errors to offer the browser again
        ConfirmarSair,      // Valor: a close asks first from now on (the page opened a call)
        FecharPelaPagina,   // the page closes the window without a question, after any box
        FecharSemPergunta,  // the chat went to the default browser: close now, no question
        TentarNovamente,    // the user asked the client's error page to load again
        PedidoFechamento,   // the window's close query
        RespostaFechamento, // Valor: the user confirmed the close
        RespostaOferta,     // Valor: the user took the default browser
        NavegadorAberto,    // Valor: the default browser took the address
    };
    TnEvento(TnTipo ATipo, bool AValor = false, TnPasso APasso = TnPasso::Nenhum)
        : Tipo(ATipo), Valor(AValor), Passo(APasso) {}
    TnTipo Tipo;
    bool Valor;
    TnPasso Passo;
    bool operator==(const TnEvento&) const = default;
};

struct TnAcao {
    enum TnTipo {
        ModoCarregando,   // the chat: loading picture, no maximise button
        ModoChat,         // the chat: the page, the maximise button, the keyboard to the page
        MostrarPagina,    // the chat: the browser area over the picture (a page has loaded)
        EsconderPagina,   // the chat: the browser area hidden (nothing left to show)
        Recarregar,       // load the window's address again
        IniciarLimite,    // start the bound on the load (afresh)
        PararLimite,      // stop it
        AgendarPasso,     // Passo, Ms: call back with PassoDevido once the time has come
        Capturar,         // the screenshot itself, then the window shows again
        ObservarCaixa,    // something waits: send CaixaFechou once the open modal box goes
        Retomar,          // post Prosseguir: go on once the running call has returned
        AdiarErroCarga,   // post a load error: it takes its turn behind what is queued
        DrenarComandos,   // run the waiting page commands
        EncerrarComandos, // drop the waiting page commands and every later one
        MostrarOferta,    // the offer of the default browser; answer with RespostaOferta
        AbrirNavegador,   // open the address in the default browser; answer NavegadorAberto
        PerguntarSair,    // the close confirmation; answer with RespostaFechamento
        Fechar,           // close the window the ordinary way (its close query runs)
        Encerrar,         // the close was accepted: drop uploads, files and the browser
    };
    TnAcao(TnTipo ATipo, TnPasso APasso = TnPasso::Nenhum, int AMs = 0)
        : Tipo(ATipo), Passo(APasso), Ms(AMs) {}
    TnTipo Tipo;
    TnPasso Passo;
    int Ms;
    bool operator==(const TnAcao&) const = default;
};

// What differs between the windows, written once each.
struct TnPolitica {
    // The chat's two modes: a loading picture until the page's load end (load errors offer
    // the browser), chat mode a moment later (load errors are ignored until the page asks
    // with Rearmar or the page is lost).
    bool Modos = false;
    // The reload after a lost page runs under the load bound.
    bool LimiteNaRecarga = false;
    // An aborted load once the page itself has been shown leaves it in place: no error.
    bool AbortadaComPaginaNaoEErro = false;
    // The window has page commands waiting in a queue.
    bool Comandos = false;
};

inline constexpr TnPolitica KPoliticaChat{
    .Modos = true, .LimiteNaRecarga = true, .AbortadaComPaginaNaoEErro = false, .Comandos = true};
inline constexpr TnPolitica KPoliticaServico{
    .Modos = false, .LimiteNaRecarga = false, .AbortadaComPaginaNaoEErro = true, .Comandos = false};

inline constexpr int KMsModoChat = 200;
inline constexpr int KMsCaptura = 500;

class TnEstadoJanela {
public:
    using TnSaida = std::function<void(const TnAcao&)>;

    // `AModalAberto` says whether a modal box is open now.
    TnEstadoJanela(const TnPolitica& APolitica, TnSaida ASaida, std::function<bool()> AModalAberto);

    void Tratar(const TnEvento& AEvento);

    // The state of the diagram the window is in, as the machine keeps it.
    TnEstado Estado() const { return FEstado; }
    // Load errors lead to the offer of the default browser now.
    bool Armado() const { return FArmado; }
    // A close asks the user first (a call is open).
    bool PerguntarAoFechar() const { return FPerguntarAoFechar; }
    bool Encerrada() const { return FEstado == TnEstado::FechamentoAceito; }
    // A timed step is under way: page commands wait for it, as behind a box.
    bool EmPasso() const { return FPassoModoChat || FPassoCaptura; }

private:
    void Emitir(TnAcao::TnTipo ATipo);
    bool Esperando() const;
    // Waiting events: a load error (each one its own), a lost page, the end of the load
    // bound, the close the page asked for.
    void Adiar(TnEvento::TnTipo ATipo);
    bool Adiado(TnEvento::TnTipo ATipo) const;
    bool Retirar(TnEvento::TnTipo ATipo);
    // The page's phase, and the state with it unless a box of the machine's is in front.
    void MudarPagina(TnEstado APagina);
    // The state once a box of the machine's (the offer, the close question) has gone.
    TnEstado Seguinte() const;
    void FimCarga(bool AEspera);
    void ErroCarga(bool AAbortada);
    void FimRenderer();
    void PerderPagina();
    void LimiteExpirou();
    void PassoDevido(TnPasso APasso);
    void ContinuarPendentes();
    void PedidoFechamento();
    void Aceitar();
    void Recusado();

    TnPolitica FPolitica;
    TnSaida FSaida;
    std::function<bool()> FModalAberto;

    // The diagram's state; the page's own phase (Carregando, Chat, Recarregada or
    // PaginaPerdida) that it comes back to; what waits for its turn, in arrival order.
    TnEstado FEstado = TnEstado::Carregando;
    TnEstado FPagina = TnEstado::Carregando;
    std::vector<TnEvento::TnTipo> FAdiados;
    // Load errors offer the browser now (the chat: until chat mode, again after Rearmar).
    bool FArmado = true;
    // The page has loaded once; it reloaded by itself once.
    bool FPaginaVista = false;
    bool FRecarregou = false;
    bool FPerguntarAoFechar = false;
    // The close under way came from the declined offer: a user who stays gets the page again.
    bool FFecharDaOferta = false;
    // The timed steps under way.
    bool FPassoModoChat = false;
    bool FPassoCaptura = false;
};

const char* Nome(TnAcao::TnTipo ATipo);
const char* Nome(TnEvento::TnTipo ATipo);
const char* Nome(TnEstado AEstado);
std::ostream& operator<<(std::ostream& AOs, const TnAcao& AAcao);

} // namespace nEstadoJanela
