#include "chat/nPageCommands_U.h"

#include "support/nOrvaneClasses_U.h"
#include "texto/nTexto_U.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

namespace nPageCommands {

namespace {

struct TnComando {
    const char* Nome;
    std::function<void(TnPageCommandHost&, const TnCampos&)> Executar;
};

// Built on the first call and shared by NomesComandos and Notificar, so the listed names and the
// dispatched ones cannot drift apart.
const std::vector<TnComando>& Comandos() {
    static const std::vector<TnComando> tabela = {
        {"PrintScreenClient", [](TnPageCommandHost& h, const TnCampos&) { h.PrintScreenClient(); }},
        {"CloseChatWindow", [](TnPageCommandHost& h, const TnCampos& c) { h.CloseChatWindow(c); }},
        {"CloseChatWindowWithQuery",
         [](TnPageCommandHost& h, const TnCampos& c) { h.CloseChatWindowWithQuery(c); }},
        {"OnOpenCall", [](TnPageCommandHost& h, const TnCampos&) { h.OnOpenCall(); }},
        {"ConnectRemoteAttendantListening",
         [](TnPageCommandHost& h, const TnCampos& c) { h.ConectarAtendenteVNC(c); }},
        {"QueryClose", [](TnPageCommandHost& h, const TnCampos& c) { h.QueryClose(c); }},
        {"CloseVNCConnection",
         [](TnPageCommandHost& h, const TnCampos&) { h.DesconectarAtendenteVNC(); }},
        {"FileUploadClient",
         [](TnPageCommandHost& h, const TnCampos& c) { h.FileUploadClient(c); }},
        {"OnReceiveMessage", [](TnPageCommandHost& h, const TnCampos&) { h.OnReceiveMessage(); }},
        {"Refresh", [](TnPageCommandHost& h, const TnCampos&) { h.RefreshChat(); }},
        {"RedirectToBrowserAndClose",
         [](TnPageCommandHost& h, const TnCampos&) { h.AbrirUrlNoBrowser(true); }},
    };
    return tabela;
}

} // namespace

const std::vector<std::string>& NomesComandos() {
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> r;
        for (const auto& c : Comandos())
            r.emplace_back(c.Nome);
        return r;
    }();
    return nomes;
}

void Notificar(TnPageCommandHost& AHost, const std::string& Tipo) {
    std::string mensagem;
    try {
        const TnCampos campos = TnOrvaneUtils::StrToStrArray(Tipo, '|');
        if (campos.empty())
            return;
        for (const auto& comando : Comandos()) {
            if (campos[0] == comando.Nome) {
                comando.Executar(AHost, campos);
                return;
            }
        }
        return;
    } catch (const std::exception& e) {
        mensagem = e.what();
    } catch (...) {
        mensagem = "Erro desconhecido";
    }
    // Shown outside the handler's frames so that the box never runs inside a half-unwound
    // command.
    AHost.MostrarErro(mensagem);
}

std::string TnFilaComandos::LinhaFilaCheia() {
    return "Comandos da página descartados: fila cheia (mais de " + std::to_string(KMaxComandos) +
           " comandos ou " + std::to_string(KMaxBytes >> 20) + " MiB à espera)";
}

void TnFilaComandos::Receber(std::string ATexto) {
    if (FEncerrada)
        return;
    if (FTransbordou || FFila.size() >= KMaxComandos || ATexto.size() > KMaxBytes - FBytes) {
        if (!FTransbordou) {
            FTransbordou = true;
            if (FLogar) {
                try {
                    FLogar(LinhaFilaCheia());
                } catch (const std::exception&) {
                    // The log is a diagnostic aid; the commands stay dropped either way.
                }
            }
        }
        return;
    }
    FBytes += ATexto.size();
    FFila.push_back(std::move(ATexto));
}

void TnFilaComandos::Encerrar() {
    FEncerrada = true;
    FFila.clear();
    FBytes = 0;
}

void TnFilaComandos::Drenar() {
    if (FExecutando)
        return;
    struct TnMarca {
        bool& FFlag;
        explicit TnMarca(bool& f) : FFlag(f) { FFlag = true; }
        ~TnMarca() { FFlag = false; }
    } marca(FExecutando);
    while (!FEncerrada && !FFila.empty() && !FHost.ComandosEsperam()) {
        std::string texto = std::move(FFila.front());
        FFila.pop_front();
        FBytes -= texto.size();
        Notificar(FHost, texto);
    }
    if (FFila.empty())
        FTransbordou = false;
}

bool ValidarRemetente(bool ADoFramePrincipal, std::string_view AUrlRemetente,
                      const std::vector<nPlatform::TnOrigem>& AOrigensPermitidas) {
    if (!ADoFramePrincipal)
        return false;
    const auto origem = nPlatform::PegarOrigem(AUrlRemetente);
    if (!origem)
        return false;
    return std::find(AOrigensPermitidas.begin(), AOrigensPermitidas.end(), *origem) !=
           AOrigensPermitidas.end();
}

} // namespace nPageCommands
