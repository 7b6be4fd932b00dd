#include "chat/nRegraRemetente_U.h"

#include "texto/nTexto_U.h"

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

// Whether a sub-frame and every frame above it are of the main frame's origin.
bool FramesDaOrigemPrincipal(const TnMensagemPagina& AMensagem) {
    const auto principal = nPlatform::PegarOrigem(AMensagem.UrlPrincipal);
    if (!principal || nPlatform::PegarOrigem(AMensagem.UrlRemetente) != principal)
        return false;
    return std::all_of(
        AMensagem.FramesAcima.begin(), AMensagem.FramesAcima.end(),
        [&](const std::string& AOrigem) { return nPlatform::PegarOrigem(AOrigem) == principal; });
}

// Whether the sender is a frame that may command once its origin is allowed.
bool FrameQuePodeComandar(const TnMensagemPagina& AMensagem) {
    return AMensagem.DoFramePrincipal ? DoDocumentoMostrado(AMensagem)
                                      : FramesDaOrigemPrincipal(AMensagem);
}

// What a held message takes in memory, counted as the command queue counts its texts.
std::size_t Tamanho(const TnMensagemPagina& AMensagem) {
    std::size_t n =
        AMensagem.Nome.size() + AMensagem.UrlRemetente.size() + AMensagem.UrlPrincipal.size();
    for (const std::string& a : AMensagem.Argumentos)
        n += a.size();
    for (const std::string& f : AMensagem.FramesAcima)
        n += f.size();
    return n;
}

} // namespace

TnRegraRemetente::TnRegraRemetente(std::function<void(const std::string&)> AAceitar,
                                   std::function<void(const std::string&)> ALogar)
    : FAceitar(std::move(AAceitar)), FLogar(std::move(ALogar)) {}

void TnRegraRemetente::Iniciar(const std::vector<std::string>& AEnderecos) {
    FOrigens.clear();
    FRetidas.clear();
    FBytesRetidos = 0;
    FTransbordou = false;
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
    return FrameQuePodeComandar(AMensagem) &&
           ValidarRemetente(true, AMensagem.UrlRemetente, FOrigens);
}

TnRegraRemetente::TnVeredito TnRegraRemetente::Receber(const TnMensagemPagina& AMensagem) {
    // Past the bound, nothing more runs before the first load end: what runs is a start of
    // what the page sent.
    if (FTransbordou)
        return TnVeredito::Recusada;
    if (AMensagem.FilaCheia) {
        Logar(TnFilaComandos::LinhaFilaCheia());
        return TnVeredito::Recusada;
    }
    if (Valida(AMensagem)) {
        Aceitar(AMensagem);
        return TnVeredito::Aceita;
    }
    // Only an origin that may still be allowed waits: a frame of another origin, or a
    // document the main frame has left, never will be.
    if (!FCarregouPrimeiraVez && FrameQuePodeComandar(AMensagem)) {
        Reter(AMensagem);
        return FTransbordou ? TnVeredito::Recusada : TnVeredito::Retida;
    }
    Recusar(AMensagem);
    return TnVeredito::Recusada;
}

void TnRegraRemetente::Reter(const TnMensagemPagina& AMensagem) {
    const std::size_t tamanho = Tamanho(AMensagem);
    if (FRetidas.size() >= TnFilaComandos::KMaxComandos ||
        tamanho > TnFilaComandos::KMaxBytes - FBytesRetidos) {
        FTransbordou = true;
        Logar(TnFilaComandos::LinhaFilaCheia());
        return;
    }
    FBytesRetidos += tamanho;
    FRetidas.push_back(AMensagem);
}

void TnRegraRemetente::CargaTerminou(std::string_view AUrlAtual) {
    if (FCarregouPrimeiraVez)
        return;
    FCarregouPrimeiraVez = true;
    FTransbordou = false;
    Permitir(AUrlAtual);
    std::vector<TnMensagemPagina> retidas;
    retidas.swap(FRetidas);
    FBytesRetidos = 0;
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
    if (nTexto::Aparar(AMensagem.Nome) != "Notificar" || AMensagem.Argumentos.empty())
        return;
    FAceitar(AMensagem.Argumentos.front());
}

void TnRegraRemetente::Recusar(const TnMensagemPagina& AMensagem) {
    const char* motivo =
        !FrameQuePodeComandar(AMensagem)
            ? (AMensagem.DoFramePrincipal ? ", documento substituído)" : ", sub-frame)")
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
