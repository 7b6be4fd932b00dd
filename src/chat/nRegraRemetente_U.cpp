#include "chat/nRegraRemetente_U.h"

#include "support/nTexto_U.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace nPageCommands {

namespace {

std::string DescreverOrigem(std::string_view _AUrl) {
    const auto origem = nPlatform::PegarOrigem(_AUrl);
    return origem ? nPlatform::OrigemParaTexto(*origem) : std::string("sem origem");
}

// Whether the sender's document is the one the main frame shows, as far as origins tell. A
// main frame at an address without an origin (none known, about:blank) shows no document of
// the sender's origin; a sender without one is refused by its origin alone.
bool DoDocumentoMostrado(const TnMensagemPagina& _AMensagem) {
    const auto remetente = nPlatform::PegarOrigem(_AMensagem.UrlRemetente);
    return !remetente || remetente == nPlatform::PegarOrigem(_AMensagem.UrlPrincipal);
}

} // namespace

TnRegraRemetente::TnRegraRemetente(std::function<void(const std::string&)> _AAceitar,
                                   std::function<void(const std::string&)> _ALogar)
    : FAceitar(std::move(_AAceitar)), FLogar(std::move(_ALogar)) {}

void TnRegraRemetente::Iniciar(const std::vector<std::string>& _AEnderecos) {
    FOrigens.clear();
    FRetidas.clear();
    FCarregouPrimeiraVez = false;
    for (const std::string& endereco : _AEnderecos)
        Permitir(endereco);
}

void TnRegraRemetente::Permitir(std::string_view _AUrl) {
    if (auto origem = nPlatform::PegarOrigem(_AUrl))
        if (std::find(FOrigens.begin(), FOrigens.end(), *origem) == FOrigens.end())
            FOrigens.push_back(std::move(*origem));
}

bool TnRegraRemetente::Valida(const TnMensagemPagina& _AMensagem) const {
    return DoDocumentoMostrado(_AMensagem) &&
           ValidarRemetente(_AMensagem.DoFramePrincipal, _AMensagem.UrlRemetente, FOrigens);
}

TnRegraRemetente::TnVeredito TnRegraRemetente::Receber(const TnMensagemPagina& _AMensagem) {
    if (Valida(_AMensagem)) {
        Aceitar(_AMensagem);
        return TnVeredito::Aceita;
    }
    // Only an origin that may still be allowed waits: a sub-frame or a document the main
    // frame has left never will be.
    if (!FCarregouPrimeiraVez && _AMensagem.DoFramePrincipal && DoDocumentoMostrado(_AMensagem)) {
        FRetidas.push_back(_AMensagem);
        return TnVeredito::Retida;
    }
    Recusar(_AMensagem);
    return TnVeredito::Recusada;
}

void TnRegraRemetente::CargaTerminou(std::string_view _AUrlAtual) {
    if (FCarregouPrimeiraVez)
        return;
    FCarregouPrimeiraVez = true;
    Permitir(_AUrlAtual);
    std::vector<TnMensagemPagina> retidas;
    retidas.swap(FRetidas);
    for (const TnMensagemPagina& m : retidas) {
        if (Valida(m))
            Aceitar(m);
        else
            Recusar(m);
    }
}

bool TnRegraRemetente::PodeResponder(std::string_view _AUrlPrincipal) const {
    const auto origem = nPlatform::PegarOrigem(_AUrlPrincipal);
    if (origem && std::find(FOrigens.begin(), FOrigens.end(), *origem) != FOrigens.end())
        return true;
    Logar("Resposta à página não enviada: origem não autorizada (" +
          DescreverOrigem(_AUrlPrincipal) + ")");
    return false;
}

void TnRegraRemetente::Aceitar(const TnMensagemPagina& _AMensagem) {
    if (TnOrvaneUtils::Aparar(_AMensagem.Nome) != "Notificar" || _AMensagem.Argumentos.empty())
        return;
    FAceitar(_AMensagem.Argumentos.front());
}

void TnRegraRemetente::Recusar(const TnMensagemPagina& _AMensagem) {
    const char* motivo = !_AMensagem.DoFramePrincipal       ? ", sub-frame)"
                         : !DoDocumentoMostrado(_AMensagem) ? ", documento substituído)"
                                                            : ")";
    Logar("Comando da página ignorado: remetente não autorizado (" +
          DescreverOrigem(_AMensagem.UrlRemetente) + motivo);
}

void TnRegraRemetente::Logar(const std::string& _ALinha) const {
    try {
        FLogar(_ALinha);
    } catch (const std::exception&) {
        // The log is a diagnostic aid; a dropped command or answer stays dropped either way.
    }
}

} // namespace nPageCommands
