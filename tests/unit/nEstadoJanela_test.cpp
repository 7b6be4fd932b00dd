// The engine windows' life without a window: which actions each sequence of events asks for,
// in the chat window's policy and in the service browser window's, the boxes answered after
// their action has returned and, as the windows answer them, from inside it.
#include "chat/nEstadoJanela_U.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nEstadoJanela;
using A = TnAcao;
using E = TnEvento;

namespace {

// One step of a session: an event and the actions it must give, or a box of someone else's
// (a page's dialog, a command's question) that opens.
struct TnPassoTeste {
    // The event's flag changes meaning with its type: an aborted load for ErroCarga, the waiting
    // page's load end for FimCarga, Yes for RespostaOferta, and whether closing must ask for
    // ConfirmarSair.
    TnEvento Evento;
    // Order matters: the list is compared element by element with what the machine asked for. An
    // empty list says that the event must cause nothing.
    std::vector<TnAcao> Acoes;
    // When set, Evento is not given to the machine. Only the session's count of open boxes rises,
    // and the machine learns of it by asking.
    bool AbreCaixa = false;
};

// Prosseguir merely fills the event's place here; TnSessao::Dar looks at the flag first and never
// delivers it.
TnPassoTeste AbreCaixa() {
    return {E::Prosseguir, {}, true};
}
TnEvento Devido(TnPasso APasso) {
    return {E::PassoDevido, false, APasso};
}
// The machine runs no timer itself. It asks for a timed step with AgendarPasso and carries it out
// only when the same step comes back as PassoDevido, the event that Devido builds.
const TnAcao KAgendarModoChat{A::AgendarPasso, TnPasso::ModoChat, 200};
const TnAcao KAgendarCaptura{A::AgendarPasso, TnPasso::Captura, 500};

// AA is taken by value, so shared scripts such as KCarregou stay unchanged and calls can be nested
// to chain several of them.
std::vector<TnPassoTeste> Mais(std::vector<TnPassoTeste> AA, const std::vector<TnPassoTeste>& AB) {
    AA.insert(AA.end(), AB.begin(), AB.end());
    return AA;
}

// The chat's first load, up to chat mode.
const std::vector<TnPassoTeste> KCarregou = {
    {E::BrowserCriado, {A::IniciarLimite}},
    {E::FimCarga, {A::PararLimite, A::MostrarPagina, KAgendarModoChat}},
    {Devido(TnPasso::ModoChat), {A::ModoChat, A::DrenarComandos}},
};
// Meant to follow KCarregou: the first lost page is reloaded under a new time limit and reaches
// chat mode again. The loss stays counted after that successful load, so scripts that append
// another FimRenderer expect the offer, not a second reload.
const std::vector<TnPassoTeste> KPrimeiraPerda = {
    {E::FimRenderer, {A::EsconderPagina, A::ModoCarregando, A::Recarregar, A::IniciarLimite}},
    {E::FimCarga, {A::PararLimite, A::MostrarPagina, KAgendarModoChat}},
    {Devido(TnPasso::ModoChat), {A::ModoChat, A::DrenarComandos}},
};

// Pairs each action with the event that answers it. Only these pairs may be nested; the end of a
// load, for example, is never delivered from inside Recarregar.
bool Responde(A::TnTipo AAcao, E::TnTipo AEvento) {
    return (AAcao == A::MostrarOferta && AEvento == E::RespostaOferta) ||
           (AAcao == A::PerguntarSair && AEvento == E::RespostaFechamento) ||
           (AAcao == A::AbrirNavegador && AEvento == E::NavegadorAberto) ||
           (AAcao == A::Fechar && AEvento == E::PedidoFechamento);
}

// Runs the steps against a machine. The offer and the close confirmation are modal boxes from
// their action to their answer. Nested, an answer that comes right after the action that asks
// for it is given from inside that action, as the windows give it.
class TnSessao {
public:
    // APassos is kept by reference, so the script must outlive the session. In Verificar it
    // belongs to the case, which does.
    TnSessao(const TnPolitica& APolitica, const std::vector<TnPassoTeste>& APassos, bool AAninhado)
        : FPassos(APassos), FAninhado(AAninhado),
          FMaquina(
              APolitica, [this](const TnAcao& a) { Receber(a); }, [this] { return FCaixas > 0; }) {}

    // Gives the next step; the actions it gave, nested answers' included.
    std::vector<TnAcao> Dar() {
        // Nested calls append to the same FRecebidas, so everything from this position on includes
        // the actions caused by answers given inside this step.
        const std::size_t antes = FRecebidas.size();
        // The index moves on before the event is handled. Receber, called from within Tratar, must
        // see the following step there; otherwise it could never find the answer to the current
        // action.
        const TnPassoTeste& p = FPassos[FProximo++];
        if (p.AbreCaixa) {
            ++FCaixas;
        } else {
            // These three events mean that a box has closed, so the count drops before the machine
            // handles them. Left for later, the machine would still see a box open and hold back
            // what the answer should release.
            if (p.Evento.Tipo == E::CaixaFechou || p.Evento.Tipo == E::RespostaOferta ||
                p.Evento.Tipo == E::RespostaFechamento)
                --FCaixas;
            FMaquina.Tratar(p.Evento);
        }
        return {FRecebidas.begin() + static_cast<std::ptrdiff_t>(antes), FRecebidas.end()};
    }
    bool Acabou() const { return FProximo == FPassos.size(); }
    const TnEstadoJanela& Maquina() const { return FMaquina; }

private:
    void Receber(const TnAcao& AAcao) {
        // Recorded before any nested answer, so the question stands ahead of the actions its
        // answer brings.
        FRecebidas.push_back(AAcao);
        // The box counts as open from its action on. With a nested answer the count goes 0, 1 and
        // back to 0 before the action returns.
        if (AAcao.Tipo == A::MostrarOferta || AAcao.Tipo == A::PerguntarSair)
            ++FCaixas;
        // Answers from inside the action only if the script's very next step is its answer. One
        // ErroCarga can thus run several steps deep: MostrarOferta takes RespostaOferta, whose
        // AbrirNavegador takes NavegadorAberto, whose Fechar takes PedidoFechamento. If something
        // else comes first, such as an error behind the offer, the answer waits for the outer
        // loop.
        if (FAninhado && !Acabou() && !FPassos[FProximo].AbreCaixa &&
            Responde(AAcao.Tipo, FPassos[FProximo].Evento.Tipo))
            Dar();
    }

    const std::vector<TnPassoTeste>& FPassos;
    bool FAninhado;
    std::size_t FProximo = 0;
    // Counts both the boxes opened by a script step and those opened by the machine's own
    // questions; above zero, the machine is told that a box is open.
    int FCaixas = 0;
    std::vector<TnAcao> FRecebidas;
    // Declared last so that it is built last: its callbacks use the count, the index and the
    // recorded actions, which must be initialized before it can call them.
    TnEstadoJanela FMaquina;
};

struct TnCaso {
    const char* Nome;
    const TnPolitica* Politica;
    std::vector<TnPassoTeste> Passos;
    // The state expected after the last step, the same for the plain and the nested run.
    TnEstado Final;
};

// Plays the script twice, with answers arriving after their action has returned and then from
// inside it. Both runs must give the same actions in the same order and end in the same state, so
// a machine that changes its state only after sending an action would be caught by the second run.
void Verificar(const TnCaso& ACaso) {
    SCOPED_TRACE(ACaso.Nome);
    {
        TnSessao sessao(*ACaso.Politica, ACaso.Passos, false);
        // In this run each call to Dar takes exactly one step, which keeps i aligned with the
        // session's own index.
        for (std::size_t i = 0; !sessao.Acabou(); ++i) {
            SCOPED_TRACE(
                "step " + std::to_string(i) + ": " +
                (ACaso.Passos[i].AbreCaixa ? "a box opens" : Nome(ACaso.Passos[i].Evento.Tipo)));
            EXPECT_EQ(sessao.Dar(), ACaso.Passos[i].Acoes);
        }
        // States are compared by name so that a failure prints words; the std::string makes it a
        // comparison of text, not of pointers.
        EXPECT_EQ(Nome(sessao.Maquina().Estado()), std::string(Nome(ACaso.Final)));
    }
    {
        SCOPED_TRACE("answers given inside the actions that ask for them");
        TnSessao sessao(*ACaso.Politica, ACaso.Passos, true);
        std::vector<TnAcao> todas, esperadas;
        // One call may consume several steps here, so actions cannot be matched step by step. They
        // are gathered and compared with the whole script's actions joined together.
        while (!sessao.Acabou()) {
            const auto dadas = sessao.Dar();
            todas.insert(todas.end(), dadas.begin(), dadas.end());
        }
        for (const auto& p : ACaso.Passos)
            esperadas.insert(esperadas.end(), p.Acoes.begin(), p.Acoes.end());
        EXPECT_EQ(todas, esperadas);
        EXPECT_EQ(Nome(sessao.Maquina().Estado()), std::string(Nome(ACaso.Final)));
    }
}

const TnPolitica* const KChat = &KPoliticaChat;
const TnPolitica* const KServico = &KPoliticaServico;

TEST(EstadoJanela, OChatCarregaDepoisIgnoraErrosDeCargaAteAPaginaRearmarOs) {
    // In chat mode a load error gives no action until Rearmar, and the next load end disarms it
    // again. In the last case two load ends schedule the step twice, but chat mode is entered
    // once: the second PassoDevido finds nothing left to do.
    const TnCaso casos[] = {
        {"chat mode a moment after the load end; a later failing frame shows nothing", KChat,
         Mais(KCarregou, {{E::ErroCarga, {}}, {{E::ErroCarga, true}, {}}}), TnEstado::Chat},
        {"Refresh arms the offer again, an aborted load too, until the next load end", KChat,
         Mais(KCarregou, {{E::Rearmar, {}},
                          {E::FimCarga, {A::PararLimite, A::MostrarPagina, KAgendarModoChat}},
                          {Devido(TnPasso::ModoChat), {A::ModoChat, A::DrenarComandos}},
                          {E::ErroCarga, {}},
                          {E::Rearmar, {}},
                          {{E::ErroCarga, true}, {A::MostrarOferta}}}),
         TnEstado::OferecendoNavegador},
        {"every load end gives the page its moment again, and only the last one counts",
         KChat,
         {{E::FimCarga, {A::PararLimite, A::MostrarPagina, KAgendarModoChat}},
          {E::FimCarga, {A::PararLimite, A::MostrarPagina, KAgendarModoChat}},
          {Devido(TnPasso::ModoChat), {A::ModoChat, A::DrenarComandos}},
          {Devido(TnPasso::ModoChat), {}}},
         TnEstado::Chat},
    };
    for (const auto& c : casos)
        Verificar(c);
}

TEST(EstadoJanela, AOfertaDoNavegadorPadraoEncerraAJanelaSalvoSeOUsuarioFica) {
    // Fechar only asks the window to close; Encerrar comes once PedidoFechamento has arrived and
    // no question stands in the way. After Yes that question is skipped even with ConfirmarSair
    // set, while after No it is asked. Once the close is accepted, late errors, losses, time
    // limits and further close requests all give empty lists.
    const TnCaso casos[] = {
        {"Yes: the browser takes the chat and the window closes without a question",
         KChat,
         {{{E::ConfirmarSair, true}, {}},
          {E::BrowserCriado, {A::IniciarLimite}},
          {E::ErroCarga, {A::MostrarOferta}},
          {{E::RespostaOferta, true}, {A::AbrirNavegador}},
          {{E::NavegadorAberto, true}, {A::Fechar}},
          {E::PedidoFechamento, {A::PararLimite, A::Encerrar}},
          {E::ErroCarga, {}},
          {E::FimRenderer, {}},
          {E::LimiteExpirou, {}},
          {E::Prosseguir, {}},
          {E::TentarNovamente, {}},
          {E::PedidoFechamento, {}}},
         TnEstado::FechamentoAceito},
        {"No: the ordinary close asks during a call, and who stays keeps the picture",
         KChat,
         {{{E::ConfirmarSair, true}, {}},
          {E::ErroCarga, {A::MostrarOferta}},
          {{E::RespostaOferta, false}, {A::Fechar}},
          {E::PedidoFechamento, {A::PerguntarSair}},
          {{E::RespostaFechamento, false}, {}}},
         TnEstado::Carregando},
        {"a default browser that cannot be started still ends the window the ordinary way",
         KChat,
         {{E::ErroCarga, {A::MostrarOferta}},
          {{E::RespostaOferta, true}, {A::AbrirNavegador}},
          {{E::NavegadorAberto, false}, {A::Fechar}},
          {E::PedidoFechamento, {A::PararLimite, A::Encerrar}}},
         TnEstado::FechamentoAceito},
        {"the page's own way to the browser closes without the question", KChat,
         Mais(KCarregou, {{{E::ConfirmarSair, true}, {}},
                          {E::FecharSemPergunta, {A::Fechar}},
                          {E::PedidoFechamento, {A::PararLimite, A::Encerrar}}}),
         TnEstado::FechamentoAceito},
        {"the request page: any answer closes; the waiting page's load end is not the page's",
         KServico,
         {{E::BrowserCriado, {A::IniciarLimite}},
          {{E::FimCarga, true}, {}},
          {{E::ErroCarga, true}, {A::MostrarOferta}},
          {{E::RespostaOferta, true}, {A::AbrirNavegador}},
          {{E::NavegadorAberto, false}, {A::Fechar}},
          {E::PedidoFechamento, {A::PararLimite, A::Encerrar}}},
         TnEstado::FechamentoAceito},
        {"the request page once shown: an aborted load is none, a failing frame offers",
         KServico,
         {{E::BrowserCriado, {A::IniciarLimite}},
          {{E::FimCarga, true}, {}},
          {E::FimCarga, {A::PararLimite}},
          {{E::ErroCarga, true}, {}},
          {E::ErroCarga, {A::MostrarOferta}},
          {{E::RespostaOferta, false}, {A::Fechar}},
          {E::PedidoFechamento, {A::PararLimite, A::Encerrar}}},
         TnEstado::FechamentoAceito},
    };
    for (const auto& c : casos)
        Verificar(c);
}

TEST(EstadoJanela, PaginaPerdidaCarregaDeNovoUmaVezDepoisOfereceONavegador) {
    // A second loss does not open the offer directly: AdiarErroCarga makes it return as an
    // ErroCarga event, which does. By then the chat page is hidden, so a user who answers No and
    // then refuses to close needs a reload to have a page again. That reload is owed once, which
    // is why a later refused close gives no action. The service policy reloads with Recarregar
    // alone, while the chat also hides the page and starts a time limit.
    const TnCaso casos[] = {
        {"the chat: the picture and a reload under the bound, then the offer", KChat,
         Mais(Mais(KCarregou, KPrimeiraPerda),
              {{E::FimRenderer, {A::EsconderPagina, A::ModoCarregando, A::AdiarErroCarga}},
               {E::ErroCarga, {A::MostrarOferta}}}),
         TnEstado::OferecendoNavegador},
        {"a user who stays in the call after the second loss gets the chat again", KChat,
         Mais(Mais(KCarregou, KPrimeiraPerda),
              {{{E::ConfirmarSair, true}, {}},
               {E::FimRenderer, {A::EsconderPagina, A::ModoCarregando, A::AdiarErroCarga}},
               {E::ErroCarga, {A::MostrarOferta}},
               {{E::RespostaOferta, false}, {A::Fechar}},
               {E::PedidoFechamento, {A::PerguntarSair}},
               {{E::RespostaFechamento, false}, {A::Recarregar, A::IniciarLimite}},
               // A title-bar close refused later reloads nothing more.
               {E::PedidoFechamento, {A::PerguntarSair}},
               {{E::RespostaFechamento, false}, {}}}),
         TnEstado::Recarregada},
        {"a reload that fails offers the browser, and who stays gets another", KChat,
         Mais(KCarregou, {{{E::ConfirmarSair, true}, {}},
                          {E::FimRenderer,
                           {A::EsconderPagina, A::ModoCarregando, A::Recarregar, A::IniciarLimite}},
                          {E::LimiteExpirou, {A::AdiarErroCarga}},
                          {E::ErroCarga, {A::MostrarOferta}},
                          {{E::RespostaOferta, false}, {A::Fechar}},
                          {E::PedidoFechamento, {A::PerguntarSair}},
                          {{E::RespostaFechamento, false}, {A::Recarregar, A::IniciarLimite}}}),
         TnEstado::Recarregada},
        {"the request page reloads behind the waiting page, without picture or bound",
         KServico,
         {{E::FimCarga, {A::PararLimite}},
          {E::FimRenderer, {A::Recarregar}},
          {{E::FimCarga, true}, {}},
          {E::FimCarga, {A::PararLimite}},
          {E::FimRenderer, {A::AdiarErroCarga}},
          {E::ErroCarga, {A::MostrarOferta}}},
         TnEstado::OferecendoNavegador},
        {"the user's own try again reloads, with no bound", KChat,
         Mais(KCarregou, {{E::TentarNovamente, {A::Recarregar}}}), TnEstado::Chat},
    };
    for (const auto& c : casos)
        Verificar(c);
}

TEST(EstadoJanela, OQueMostrariaAlgoEsperaACaixaAberta) {
    // Behind a box, an event that would show something asks for ObservarCaixa and is held until
    // CaixaFechou. Held work comes out before DrenarComandos, so commands never run ahead of it,
    // and chat mode entered behind a box does not drain them either. A close by the page is the
    // exception: EncerrarComandos goes out at once, and when the box closes only Fechar follows,
    // with no draining. A held error is judged again on its return, so it gives nothing if chat
    // mode has come meanwhile.
    const TnCaso casos[] = {
        {"load errors behind a box each get their own turn, in their own box",
         KChat,
         {{{E::ConfirmarSair, true}, {}},
          AbreCaixa(),
          {E::ErroCarga, {A::ObservarCaixa}},
          {E::ErroCarga, {A::ObservarCaixa}},
          {E::CaixaFechou, {A::AdiarErroCarga, A::DrenarComandos}},
          {E::ErroCarga, {A::MostrarOferta}},
          {E::ErroCarga, {A::ObservarCaixa}}, // behind the offer now
          {{E::RespostaOferta, false}, {A::Retomar, A::Fechar}},
          {E::PedidoFechamento, {A::PerguntarSair}},
          {{E::RespostaFechamento, false}, {}},
          {E::Prosseguir, {A::AdiarErroCarga, A::DrenarComandos}},
          {E::ErroCarga, {A::MostrarOferta}}},
         TnEstado::OferecendoNavegador},
        {"errors that waited are dropped when chat mode came meanwhile",
         KChat,
         {AbreCaixa(),
          {E::ErroCarga, {A::ObservarCaixa}},
          {E::FimCarga, {A::PararLimite, A::MostrarPagina, KAgendarModoChat}},
          {Devido(TnPasso::ModoChat), {A::ModoChat, A::ObservarCaixa}},
          {E::CaixaFechou, {A::AdiarErroCarga, A::DrenarComandos}},
          {E::ErroCarga, {}}},
         TnEstado::Chat},
        {"a lost page waits for the box, then the picture and the reload", KChat,
         Mais(KCarregou, {AbreCaixa(),
                          {E::FimRenderer, {A::ObservarCaixa}},
                          {E::Prosseguir, {A::ObservarCaixa}},
                          {E::CaixaFechou,
                           {A::EsconderPagina, A::ModoCarregando, A::Recarregar, A::IniciarLimite,
                            A::DrenarComandos}}}),
         TnEstado::Recarregada},
        {"the page's close waits for the box, asks nothing and drops later commands", KChat,
         Mais(KCarregou, {{{E::ConfirmarSair, true}, {}},
                          AbreCaixa(),
                          {E::FecharPelaPagina, {A::EncerrarComandos, A::Retomar}},
                          {E::Prosseguir, {A::ObservarCaixa}},
                          {E::CaixaFechou, {A::Fechar}},
                          {E::PedidoFechamento, {A::PararLimite, A::Encerrar}}}),
         TnEstado::FechamentoAceito},
        {"the bound that ran out behind a box starts afresh; in the open it is a load error",
         KChat,
         {{E::BrowserCriado, {A::IniciarLimite}},
          AbreCaixa(),
          {E::LimiteExpirou, {A::ObservarCaixa}},
          {E::CaixaFechou, {A::IniciarLimite, A::DrenarComandos}},
          {E::LimiteExpirou, {A::AdiarErroCarga}},
          {E::ErroCarga, {A::MostrarOferta}}},
         TnEstado::OferecendoNavegador},
        {"a load end while the bound waits for the box stops it for good",
         KServico,
         {{E::BrowserCriado, {A::IniciarLimite}},
          AbreCaixa(),
          {E::LimiteExpirou, {A::ObservarCaixa}},
          {E::FimCarga, {A::PararLimite}},
          {E::CaixaFechou, {}}},
         TnEstado::Chat},
    };
    for (const auto& c : casos)
        Verificar(c);
}

// The window's thread never sleeps: the page's moment before chat mode and the screenshot's
// pause are timed steps, and what arrives during one waits for it as behind a box.
TEST(EstadoJanela, OQueChegaDuranteUmPassoTemporizadoEsperaPorEleEmOrdem) {
    // Events held by a timed step give empty lists, not ObservarCaixa, because the step's own
    // PassoDevido will release them. The step's action comes first, then a lost page, then the
    // error, and commands last, whatever order they arrived in. A held close replaces the rest:
    // after Capturar comes Fechar, and the waiting error is never offered. With both steps
    // pending, ModoChat comes without DrenarComandos, which follows Capturar. Once the window's
    // close is accepted, a step that falls due does nothing.
    const TnCaso casos[] = {
        {"a lost page and an error during the page's moment come after chat mode",
         KChat,
         {{E::FimCarga, {A::PararLimite, A::MostrarPagina, KAgendarModoChat}},
          {E::FimRenderer, {}},
          {E::ErroCarga, {}},
          {E::Prosseguir, {}},
          {Devido(TnPasso::ModoChat),
           {A::ModoChat, A::EsconderPagina, A::ModoCarregando, A::Recarregar, A::IniciarLimite,
            A::AdiarErroCarga, A::DrenarComandos}},
          {E::ErroCarga, {A::MostrarOferta}}},
         TnEstado::OferecendoNavegador},
        {"an error and the page's close during the screenshot's pause wait for it; the close goes "
         "first",
         KChat,
         Mais(KCarregou, {{E::Rearmar, {}},
                          {E::IniciarCaptura, {KAgendarCaptura}},
                          {E::ErroCarga, {}},
                          {E::FecharPelaPagina, {A::EncerrarComandos, A::Retomar}},
                          {E::Prosseguir, {}},
                          {Devido(TnPasso::Captura), {A::Capturar, A::Fechar}},
                          {E::PedidoFechamento, {A::PararLimite, A::Encerrar}}}),
         TnEstado::FechamentoAceito},
        {"both steps at once: commands wait for the later one",
         KChat,
         {{E::IniciarCaptura, {KAgendarCaptura}},
          {E::FimCarga, {A::PararLimite, A::MostrarPagina, KAgendarModoChat}},
          {Devido(TnPasso::ModoChat), {A::ModoChat}},
          {Devido(TnPasso::Captura), {A::Capturar, A::DrenarComandos}}},
         TnEstado::Chat},
        {"a window closed during the pause takes no screenshot", KChat,
         Mais(KCarregou, {{E::IniciarCaptura, {KAgendarCaptura}},
                          {E::PedidoFechamento, {A::PararLimite, A::Encerrar}},
                          {Devido(TnPasso::Captura), {}},
                          {E::IniciarCaptura, {}}}),
         TnEstado::FechamentoAceito},
    };
    for (const auto& c : casos)
        Verificar(c);
}

} // namespace
