#include "chat/nEstadoJanela_U.h"

#include <algorithm>
#include <utility>

namespace nEstadoJanela {

TnEstadoJanela::TnEstadoJanela(const TnPolitica& APolitica, TnSaida ASaida,
                               std::function<bool()> AModalAberto)
    : FPolitica(APolitica), FSaida(std::move(ASaida)), FModalAberto(std::move(AModalAberto)) {}

namespace {

bool EhFasePagina(TnEstado AEstado) {
    switch (AEstado) {
    case TnEstado::Carregando:
    case TnEstado::Chat:
    case TnEstado::Recarregada:
    case TnEstado::PaginaPerdida:
        return true;
    case TnEstado::OferecendoNavegador:
    case TnEstado::ErrosEmEspera:
    case TnEstado::FechamentoPedido:
    case TnEstado::FechamentoAceito:
        return false;
    }
    return false;
}

} // namespace

void TnEstadoJanela::Emitir(TnAcao::TnTipo ATipo) {
    FSaida(TnAcao{ATipo});
}

bool TnEstadoJanela::Esperando() const {
    return EmPasso() || FModalAberto();
}

void TnEstadoJanela::Adiar(TnEvento::TnTipo ATipo) {
    // Each load error takes a turn of its own; the others wait once.
    if (ATipo == TnEvento::ErroCarga || !Adiado(ATipo))
        FAdiados.push_back(ATipo);
    if (ATipo == TnEvento::ErroCarga && EhFasePagina(FEstado))
        FEstado = TnEstado::ErrosEmEspera;
    if (ATipo == TnEvento::FecharPelaPagina)
        FEstado = TnEstado::FechamentoPedido;
}

bool TnEstadoJanela::Adiado(TnEvento::TnTipo ATipo) const {
    return std::find(FAdiados.begin(), FAdiados.end(), ATipo) != FAdiados.end();
}

bool TnEstadoJanela::Retirar(TnEvento::TnTipo ATipo) {
    const auto i = std::find(FAdiados.begin(), FAdiados.end(), ATipo);
    if (i == FAdiados.end())
        return false;
    FAdiados.erase(i);
    if (ATipo == TnEvento::ErroCarga && FEstado == TnEstado::ErrosEmEspera &&
        !Adiado(TnEvento::ErroCarga))
        FEstado = FPagina;
    return true;
}

void TnEstadoJanela::MudarPagina(TnEstado APagina) {
    FPagina = APagina;
    if (EhFasePagina(FEstado))
        FEstado = APagina;
}

TnEstado TnEstadoJanela::Seguinte() const {
    if (Adiado(TnEvento::FecharPelaPagina))
        return TnEstado::FechamentoPedido;
    if (Adiado(TnEvento::ErroCarga))
        return TnEstado::ErrosEmEspera;
    return FPagina;
}

void TnEstadoJanela::Tratar(const TnEvento& AEvento) {
    // Final: what is queued or arrives later for this window never runs.
    if (Encerrada())
        return;
    switch (AEvento.Tipo) {
    case TnEvento::BrowserCriado:
        if (!FPaginaVista)
            Emitir(TnAcao::IniciarLimite);
        return;
    case TnEvento::FimCarga:
        FimCarga(AEvento.Valor);
        return;
    case TnEvento::ErroCarga:
        ErroCarga(AEvento.Valor);
        return;
    case TnEvento::FimRenderer:
        FimRenderer();
        return;
    case TnEvento::LimiteExpirou:
        LimiteExpirou();
        return;
    case TnEvento::CaixaFechou:
    case TnEvento::Prosseguir:
        ContinuarPendentes();
        return;
    case TnEvento::PassoDevido:
        PassoDevido(AEvento.Passo);
        return;
    case TnEvento::IniciarCaptura:
        FPassoCaptura = true;
        FSaida(TnAcao{TnAcao::AgendarPasso, TnPasso::Captura, KMsCaptura});
        return;
    case TnEvento::Rearmar:
        FArmado = true;
        return;
    case TnEvento::ConfirmarSair:
        FPerguntarAoFechar = AEvento.Valor;
        return;
    case TnEvento::FecharPelaPagina:
        FPerguntarAoFechar = false;
        // What the page sends after this never runs; the close itself comes once the command
        // that asked for it has returned, and after any open box.
        Adiar(TnEvento::FecharPelaPagina);
        Emitir(TnAcao::EncerrarComandos);
        Emitir(TnAcao::Retomar);
        return;
    case TnEvento::FecharSemPergunta:
        FPerguntarAoFechar = false;
        Emitir(TnAcao::Fechar);
        return;
    case TnEvento::TentarNovamente:
        Emitir(TnAcao::Recarregar);
        return;
    case TnEvento::PedidoFechamento:
        PedidoFechamento();
        return;
    case TnEvento::RespostaFechamento:
        if (AEvento.Valor)
            Aceitar();
        else
            Recusado();
        return;
    case TnEvento::RespostaOferta:
        FEstado = Seguinte();
        if (Adiado(TnEvento::ErroCarga))
            Emitir(TnAcao::Retomar);
        if (AEvento.Valor) {
            Emitir(TnAcao::AbrirNavegador);
            return;
        }
        // Declined: the ordinary close, which asks during a call; a user who stays gets the
        // page again.
        FFecharDaOferta = true;
        Emitir(TnAcao::Fechar);
        return;
    case TnEvento::NavegadorAberto:
        if (AEvento.Valor)
            FPerguntarAoFechar = false;
        else
            FFecharDaOferta = true; // not opened: the offer still ends the window, the ordinary way
        Emitir(TnAcao::Fechar);
        return;
    }
}

void TnEstadoJanela::FimCarga(bool AEspera) {
    // The waiting page's own load end: the page itself is still on its way.
    if (AEspera)
        return;
    FPaginaVista = true;
    MudarPagina(TnEstado::Chat);
    Retirar(TnEvento::LimiteExpirou);
    Emitir(TnAcao::PararLimite);
    if (!FPolitica.Modos)
        return;
    Emitir(TnAcao::MostrarPagina);
    // Every load end, a later one too, gives the page its moment before chat mode.
    FPassoModoChat = true;
    FSaida(TnAcao{TnAcao::AgendarPasso, TnPasso::ModoChat, KMsModoChat});
}

void TnEstadoJanela::ErroCarga(bool AAbortada) {
    if (AAbortada && FPaginaVista && FPolitica.AbortadaComPaginaNaoEErro)
        return;
    if (FEstado == TnEstado::OferecendoNavegador || Esperando()) {
        // One box at a time: this error gets its own turn once the open one has gone. Whether
        // it offers the browser is decided then (chat mode may have come meanwhile).
        Adiar(TnEvento::ErroCarga);
        if (FModalAberto())
            Emitir(TnAcao::ObservarCaixa);
        return;
    }
    if (!FArmado)
        return;
    FEstado = TnEstado::OferecendoNavegador;
    Emitir(TnAcao::MostrarOferta);
}

void TnEstadoJanela::FimRenderer() {
    if (FEstado == TnEstado::OferecendoNavegador || Esperando()) {
        Adiar(TnEvento::FimRenderer);
        if (FModalAberto())
            Emitir(TnAcao::ObservarCaixa);
        return;
    }
    PerderPagina();
}

void TnEstadoJanela::PerderPagina() {
    if (FPolitica.Modos) {
        // Nothing is left to show: the loading picture again, with the offer armed.
        Emitir(TnAcao::EsconderPagina);
        Emitir(TnAcao::ModoCarregando);
        FArmado = true;
    }
    if (!FRecarregou) {
        // Once in the window's life the page loads again by itself (a page that ran out of
        // memory after a day's use); a second loss offers the default browser.
        FRecarregou = true;
        MudarPagina(TnEstado::Recarregada);
        Emitir(TnAcao::Recarregar);
        if (FPolitica.LimiteNaRecarga)
            Emitir(TnAcao::IniciarLimite);
        return;
    }
    MudarPagina(TnEstado::PaginaPerdida);
    Emitir(TnAcao::AdiarErroCarga);
}

void TnEstadoJanela::LimiteExpirou() {
    if (Esperando()) {
        // The load waits for the user (a proxy's password, a page's dialog), not for the
        // service: the bound starts afresh once the box has gone.
        Adiar(TnEvento::LimiteExpirou);
        if (FModalAberto())
            Emitir(TnAcao::ObservarCaixa);
        return;
    }
    Emitir(TnAcao::AdiarErroCarga);
}

void TnEstadoJanela::PassoDevido(TnPasso APasso) {
    if (APasso == TnPasso::ModoChat) {
        if (!FPassoModoChat)
            return;
        FPassoModoChat = false;
        FArmado = false;
        Emitir(TnAcao::ModoChat);
    } else if (APasso == TnPasso::Captura) {
        if (!FPassoCaptura)
            return;
        FPassoCaptura = false;
        Emitir(TnAcao::Capturar);
    }
    ContinuarPendentes();
}

void TnEstadoJanela::ContinuarPendentes() {
    // An action may have ended the window (a box's answer, from inside it).
    if (Encerrada())
        return;
    if (Esperando()) {
        if (FModalAberto())
            Emitir(TnAcao::ObservarCaixa);
        return;
    }
    if (Adiado(TnEvento::FecharPelaPagina)) {
        Emitir(TnAcao::Fechar);
        return;
    }
    if (Retirar(TnEvento::FimRenderer))
        PerderPagina();
    if (Retirar(TnEvento::LimiteExpirou))
        Emitir(TnAcao::IniciarLimite);
    if (FEstado != TnEstado::OferecendoNavegador && Retirar(TnEvento::ErroCarga))
        Emitir(TnAcao::AdiarErroCarga);
    if (FPolitica.Comandos)
        Emitir(TnAcao::DrenarComandos);
}

void TnEstadoJanela::PedidoFechamento() {
    if (FPerguntarAoFechar) {
        FEstado = TnEstado::FechamentoPedido;
        Emitir(TnAcao::PerguntarSair);
        return;
    }
    Aceitar();
}

void TnEstadoJanela::Aceitar() {
    // Final: what is queued or arrives later for this window never runs.
    FEstado = TnEstado::FechamentoAceito;
    FAdiados.clear();
    FFecharDaOferta = false;
    Emitir(TnAcao::PararLimite);
    Emitir(TnAcao::Encerrar);
}

void TnEstadoJanela::Recusado() {
    const bool daOferta = std::exchange(FFecharDaOferta, false);
    // The user chose to stay with no page left: the page loads again.
    const bool semPagina =
        daOferta && (FPagina == TnEstado::PaginaPerdida || FPagina == TnEstado::Recarregada);
    if (semPagina)
        FPagina = TnEstado::Recarregada;
    FEstado = Seguinte();
    if (semPagina) {
        Emitir(TnAcao::Recarregar);
        Emitir(TnAcao::IniciarLimite);
    }
}

const char* Nome(TnAcao::TnTipo ATipo) {
    switch (ATipo) {
    case TnAcao::ModoCarregando:
        return "ModoCarregando";
    case TnAcao::ModoChat:
        return "ModoChat";
    case TnAcao::MostrarPagina:
        return "MostrarPagina";
    case TnAcao::EsconderPagina:
        return "EsconderPagina";
    case TnAcao::Recarregar:
        return "Recarregar";
    case TnAcao::IniciarLimite:
        return "IniciarLimite";
    case TnAcao::PararLimite:
        return "PararLimite";
    case TnAcao::AgendarPasso:
        return "AgendarPasso";
    case TnAcao::Capturar:
        return "Capturar";
    case TnAcao::ObservarCaixa:
        return "ObservarCaixa";
    case TnAcao::Retomar:
        return "Retomar";
    case TnAcao::AdiarErroCarga:
        return "AdiarErroCarga";
    case TnAcao::DrenarComandos:
        return "DrenarComandos";
    case TnAcao::EncerrarComandos:
        return "EncerrarComandos";
    case TnAcao::MostrarOferta:
        return "MostrarOferta";
    case TnAcao::AbrirNavegador:
        return "AbrirNavegador";
    case TnAcao::PerguntarSair:
        return "PerguntarSair";
    case TnAcao::Fechar:
        return "Fechar";
    case TnAcao::Encerrar:
        return "Encerrar";
    }
    return "?";
}

const char* Nome(TnEvento::TnTipo ATipo) {
    switch (ATipo) {
    case TnEvento::BrowserCriado:
        return "BrowserCriado";
    case TnEvento::FimCarga:
        return "FimCarga";
    case TnEvento::ErroCarga:
        return "ErroCarga";
    case TnEvento::FimRenderer:
        return "FimRenderer";
    case TnEvento::LimiteExpirou:
        return "LimiteExpirou";
    case TnEvento::CaixaFechou:
        return "CaixaFechou";
    case TnEvento::Prosseguir:
        return "Prosseguir";
    case TnEvento::PassoDevido:
        return "PassoDevido";
    case TnEvento::IniciarCaptura:
        return "IniciarCaptura";
    case TnEvento::Rearmar:
        return "Rearmar";
    case TnEvento::ConfirmarSair:
        return "ConfirmarSair";
    case TnEvento::FecharPelaPagina:
        return "FecharPelaPagina";
    case TnEvento::FecharSemPergunta:
        return "FecharSemPergunta";
    case TnEvento::TentarNovamente:
        return "TentarNovamente";
    case TnEvento::PedidoFechamento:
        return "PedidoFechamento";
    case TnEvento::RespostaFechamento:
        return "RespostaFechamento";
    case TnEvento::RespostaOferta:
        return "RespostaOferta";
    case TnEvento::NavegadorAberto:
        return "NavegadorAberto";
    }
    return "?";
}

const char* Nome(TnEstado AEstado) {
    switch (AEstado) {
    case TnEstado::Carregando:
        return "Carregando";
    case TnEstado::Chat:
        return "Chat";
    case TnEstado::PaginaPerdida:
        return "PaginaPerdida";
    case TnEstado::Recarregada:
        return "Recarregada";
    case TnEstado::OferecendoNavegador:
        return "OferecendoNavegador";
    case TnEstado::ErrosEmEspera:
        return "ErrosEmEspera";
    case TnEstado::FechamentoPedido:
        return "FechamentoPedido";
    case TnEstado::FechamentoAceito:
        return "FechamentoAceito";
    }
    return "?";
}

std::ostream& operator<<(std::ostream& AOs, const TnAcao& AAcao) {
    AOs << Nome(AAcao.Tipo);
    if (AAcao.Tipo == TnAcao::AgendarPasso)
        AOs << "(" << (AAcao.Passo == TnPasso::ModoChat ? "ModoChat" : "Captura") << ", "
            << AAcao.Ms << " ms)";
    return AOs;
}

} // namespace nEstadoJanela
