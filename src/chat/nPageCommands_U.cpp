#include "chat/nPageCommands_U.h"

#include "support/nOrvaneClasses_U.h"
#include "support/nTexto_U.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <functional>
#include <utility>

namespace nPageCommands {

namespace {

struct TnComando {
    const char* Nome;
    std::function<void(TnPageCommandHost&, const TnCampos&)> Executar;
};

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

void Notificar(TnPageCommandHost& _AHost, const std::string& Tipo) {
    std::string mensagem;
    try {
        const TnCampos campos = TnOrvaneUtils::StrToStrArray(Tipo, '|');
        if (campos.empty())
            return;
        for (const auto& comando : Comandos()) {
            if (campos[0] == comando.Nome) {
                comando.Executar(_AHost, campos);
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
    _AHost.MostrarErro(mensagem);
}

void TnFilaComandos::Receber(std::string _ATexto) {
    if (FEncerrada)
        return;
    if (FTransbordou || FFila.size() >= KMaxComandos || _ATexto.size() > KMaxBytes - FBytes) {
        if (!FTransbordou) {
            FTransbordou = true;
            if (FLogar) {
                try {
                    FLogar("Comandos da página descartados: fila cheia (mais de " +
                           std::to_string(KMaxComandos) + " comandos ou " +
                           std::to_string(KMaxBytes >> 20) + " MiB à espera)");
                } catch (const std::exception&) {
                    // The log is a diagnostic aid; the commands stay dropped either way.
                }
            }
        }
        return;
    }
    FBytes += _ATexto.size();
    FFila.push_back(std::move(_ATexto));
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
    while (!FEncerrada && !FFila.empty() && !FHost.ModalAberto()) {
        std::string texto = std::move(FFila.front());
        FFila.pop_front();
        FBytes -= texto.size();
        Notificar(FHost, texto);
    }
    if (FFila.empty())
        FTransbordou = false;
}

std::optional<TnOrigem> PegarOrigem(std::string_view _AUrl) {
    // Browsers drop leading and trailing C0 controls and spaces before parsing.
    auto ehBranco = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!_AUrl.empty() && ehBranco(_AUrl.front()))
        _AUrl.remove_prefix(1);
    while (!_AUrl.empty() && ehBranco(_AUrl.back()))
        _AUrl.remove_suffix(1);

    const auto doisPontos = _AUrl.find(':');
    if (doisPontos == std::string_view::npos)
        return std::nullopt;
    TnOrigem origem;
    origem.Esquema = TnOrvaneUtils::MinusculasAscii(std::string(_AUrl.substr(0, doisPontos)));
    if (origem.Esquema == "http")
        origem.Porta = 80;
    else if (origem.Esquema == "https")
        origem.Porta = 443;
    else
        return std::nullopt;

    std::string_view resto = _AUrl.substr(doisPontos + 1);
    // For http(s) any run of slashes or backslashes after the scheme introduces the host.
    while (!resto.empty() && (resto.front() == '/' || resto.front() == '\\'))
        resto.remove_prefix(1);
    const auto fim = resto.find_first_of("/\\?#");
    std::string_view autoridade = resto.substr(0, fim);
    if (const auto arroba = autoridade.rfind('@'); arroba != std::string_view::npos)
        autoridade.remove_prefix(arroba + 1);

    std::string_view host = autoridade;
    std::string_view porta;
    if (!autoridade.empty() && autoridade.front() == '[') {
        const auto fecha = autoridade.find(']');
        if (fecha == std::string_view::npos)
            return std::nullopt;
        host = autoridade.substr(0, fecha + 1);
        std::string_view depois = autoridade.substr(fecha + 1);
        if (!depois.empty()) {
            if (depois.front() != ':')
                return std::nullopt;
            porta = depois.substr(1);
        }
    } else if (const auto p = autoridade.rfind(':'); p != std::string_view::npos) {
        host = autoridade.substr(0, p);
        porta = autoridade.substr(p + 1);
    }
    if (host.empty())
        return std::nullopt;
    if (!porta.empty()) {
        int valor = 0;
        const auto [ptr, erro] = std::from_chars(porta.data(), porta.data() + porta.size(), valor);
        if (erro != std::errc() || ptr != porta.data() + porta.size() || valor < 0 || valor > 65535)
            return std::nullopt;
        origem.Porta = valor;
    }
    origem.Host = TnOrvaneUtils::MinusculasAscii(std::string(host));
    return origem;
}

std::string OrigemParaTexto(const TnOrigem& _AOrigem) {
    return _AOrigem.Esquema + "://" + _AOrigem.Host + ":" + std::to_string(_AOrigem.Porta);
}

bool ValidarRemetente(bool _ADoFramePrincipal, std::string_view _AUrlRemetente,
                      const std::vector<TnOrigem>& _AOrigensPermitidas) {
    if (!_ADoFramePrincipal)
        return false;
    const auto origem = PegarOrigem(_AUrlRemetente);
    if (!origem)
        return false;
    return std::find(_AOrigensPermitidas.begin(), _AOrigensPermitidas.end(), *origem) !=
           _AOrigensPermitidas.end();
}

} // namespace nPageCommands
