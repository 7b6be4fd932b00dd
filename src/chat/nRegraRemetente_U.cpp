#include "chat/nRegraRemetente_U.h"

#include "support/nTexto_U.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace nPageCommands {

namespace {

std::string DescreverOrigem(std::string_view AUrl) {
    const auto origem = nPlatform::PegarOrigem(AUrl);
    return origem ? nPlatform::OrigemParaTexto(*origem) : std::string("sem origem");
}

// Whether the sender's document is the one the main frame shows, as far as origins tell. A
// main frame at an address without an origin (none known, about:blank) shows no document of
// the sender's origin; a sender without one is refused by its origin alone.
bool DoDocumentoMostrado(const TnMensagemPagina& AMensagem) {
    const auto remetente = nPlatform::PegarOrigem(AMensagem.UrlRemetente);
    return !remetente || remetente == nPlatform::PegarOrigem(AMensagem.UrlPrincipal);
}

} // namespace

TnRegraRemetente::TnRegraRemetente(std::function<void(const std::string&)> AAceitar,
                                   std::function<void(const std::string&)> ALogar)
    : FAceitar(std::move(AAceitar)), FLogar(std::move(ALogar)) {}

void TnRegraRemetente::Iniciar(const std::vector<std::string>& AEnderecos) {
    FOrigens.clear();
    FRetidas.clear();
    FCarregouPrimeiraVez = false;
    for (const std::string& endereco : AEnderecos)
        Permitir(endereco);
}

void TnRegraRemetente::Permitir(std::string_view AUrl) {
    if (auto origem = nPlatform::PegarOrigem(AUrl))
        if (std::find(FOrigens.begin(), FOrigens.end(), *origem) == FOrigens.end())
            FOrigens.push_back(std::move(*origem));
}

bool TnRegraRemetente::Valida(const TnMensagemPagina& AMensagem) const {
    return DoDocumentoMostrado(AMensagem) &&
           ValidarRemetente(AMensagem.DoFramePrincipal, AMensagem.UrlRemetente, FOrigens);
}

TnRegraRemetente::TnVeredito TnRegraRemetente::Receber(const TnMensagemPagina& AMensagem) {
    if (Valida(AMensagem)) {
        Aceitar(AMensagem);
        return TnVeredito::Aceita;
    }
    // Only an origin that may still be allowed waits: a sub-frame or a document the main
    // frame has left never will be.
    if (!FCarregouPrimeiraVez && AMensagem.DoFramePrincipal && DoDocumentoMostrado(AMensagem)) {
        FRetidas.push_back(AMensagem);
        return TnVeredito::Retida;
    }
    Recusar(AMensagem);
    return TnVeredito::Recusada;
}

void TnRegraRemetente::CargaTerminou(std::string_view AUrlAtual) {
    if (FCarregouPrimeiraVez)
        return;
    FCarregouPrimeiraVez = true;
    Permitir(AUrlAtual);
    std::vector<TnMensagemPagina> retidas;
    retidas.swap(FRetidas);
    for (const TnMensagemPagina& m : retidas) {
        if (Valida(m))
            Aceitar(m);
        else
            Recusar(m);
    }
}

bool TnRegraRemetente::PodeResponder(std::string_view AUrlPrincipal) const {
    const auto origem = nPlatform::PegarOrigem(AUrlPrincipal);
    if (origem && std::find(FOrigens.begin(), FOrigens.end(), *origem) != FOrigens.end())
        return true;
    Logar("Resposta à página não enviada: origem não autorizada (" +
          DescreverOrigem(AUrlPrincipal) + ")");
    return false;
}

void TnRegraRemetente::Aceitar(const TnMensagemPagina& AMensagem) {
    if (TnOrvaneUtils::Aparar(AMensagem.Nome) != "Notificar" || AMensagem.Argumentos.empty())
        return;
    FAceitar(AMensagem.Argumentos.front());
}

void TnRegraRemetente::Recusar(const TnMensagemPagina& AMensagem) {
    const char* motivo = !AMensagem.DoFramePrincipal       ? ", sub-frame)"
                         : !DoDocumentoMostrado(AMensagem) ? ", documento substituído)"
                                                           : ")";
    Logar("Comando da página ignorado: remetente não autorizado (" +
          DescreverOrigem(AMensagem.UrlRemetente) + motivo);
}

void TnRegraRemetente::Logar(const std::string& ALinha) const {
    try {
        FLogar(ALinha);
    } catch (const std::exception&) {
        // The log is a diagnostic aid; a dropped command or answer stays dropped either way.
    }
}

} // namespace nPageCommands
