#include "remote/nOrvaneRemoteUtils_U.h"

#include "platform/nPlatform_U.h"
#include "remote/nOrvaneAnyDesk_U.h"
#include "remote/nOrvaneVNC_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nTexto_U.h"
#include "support/nUserInterface_U.h"

namespace TnOrvaneUtils {

namespace {

bool CaractereEndereco(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':';
}

} // namespace

std::unique_ptr<TnOrvaneRemoteConnection> CriarObjVNC(const std::string& _ATipo) {
    if (_ATipo == "real") {
        return std::make_unique<TnOrvaneVNCRealVNC>();
    }
    if (_ATipo == "tight") {
        return std::make_unique<TnOrvaneVNCTightVNC>();
    }
    if (_ATipo == "anydesk") {
        return std::make_unique<TnOrvaneAnyDesk>();
    }
    return nullptr;
}

void ConectarVNC(const std::string& _ATipo, const std::string& _AParameters) {
    if (auto conexao = CriarObjVNC(_ATipo)) {
        conexao->Conectar(_AParameters);
    }
}

void DesconectarVNC(const std::string& _ATipo, const std::string& _AParameters) {
    if (auto conexao = CriarObjVNC(_ATipo)) {
        conexao->Desconectar(_AParameters);
    }
}

std::string PegarPathPasta(std::vector<std::string> _APathsPossiveis,
                           const std::string& _APathArqCache, const std::string& _ANome,
                           const std::string& _AExeObrigatorio) {
    return PegarPathPasta(std::move(_APathsPossiveis), {_APathArqCache}, _APathArqCache, _ANome,
                          _AExeObrigatorio);
}

std::string PegarPathPasta(std::vector<std::string> _APathsPossiveis,
                           const std::vector<std::string>& _ACachesLidos,
                           const std::string& _ACacheGravado, const std::string& _ANome,
                           const std::string& _AExeObrigatorio) {
    // The tools' fixed folders are written for Windows ("c:\\Program Files\\..."); on another
    // system they would name folders below the current one.
    std::erase_if(_APathsPossiveis,
                  [](const std::string& pasta) { return !nPlatform::CaminhoAbsoluto(pasta); });
    for (const std::string& cache : _ACachesLidos) {
        if (nPlatform::ArquivoExiste(cache)) {
            // The cache holds one line; its folder part also drops the line break after it.
            _APathsPossiveis.push_back(nPlatform::PastaDoCaminho(PegarConteudoArquivo(cache)));
        }
    }
    for (const std::string& pasta : _APathsPossiveis) {
        if (!pasta.empty() && nPlatform::PastaExiste(pasta) &&
            nPlatform::ArquivoExiste(pasta + _AExeObrigatorio)) {
            return pasta;
        }
    }

    auto& ui = nUserInterface::UserInterface();
    ui.MensagemAvisoOk("Será necessário informar a localização do aplicativo \"" + _ANome +
                       "\" em seu computador.");
    const std::string escolhido =
        ui.AbrirArquivo("Selecione o executável do software \"" + _ANome + "\"", ".exe", "exe");
    if (escolhido.empty()) {
        return {};
    }
    // Whatever file was picked, its folder is what counts.
    const std::string pasta = nPlatform::PastaDoCaminho(escolhido);
    if (pasta.empty() || !nPlatform::ArquivoExiste(pasta + _AExeObrigatorio)) {
        return {};
    }
    GravarArquivo(pasta, _ACacheGravado, false);
    return pasta;
}

std::string GetValorParametro(const std::string& _AChave, const std::string& _ADic) {
    const std::string chave = MaiusculasAscii(Aparar(_AChave));
    for (const std::string& item : StrToStrArray(_ADic, ';')) {
        const std::vector<std::string> par = StrToStrArray(item, '=');
        if (par.size() == 2 && MaiusculasAscii(Aparar(par[0])) == chave) {
            return par[1];
        }
    }
    return {};
}

bool ValidarEnderecoAtendente(const std::string& _AEndereco) {
    // A host name never begins with "-"; the tools would read such an address as an option.
    if (_AEndereco.empty() || _AEndereco.front() == '-') {
        return false;
    }
    for (char c : _AEndereco) {
        if (!CaractereEndereco(c)) {
            return false;
        }
    }
    return true;
}

void ConectarAtendente(const std::vector<std::string>& _ACampos,
                       const TnNotificacao& _ANotificacao) {
    // The address goes into a command line run by the command interpreter; only the
    // characters of a host name and port keep it from becoming more than one argument.
    if (_ACampos.size() < 2 || !ValidarEnderecoAtendente(_ACampos[1])) {
        return;
    }
    const std::string parametros = "ip=" + _ACampos[1];
    if (_ACampos.size() == 2) {
        ConectarVNC("real", parametros);
        return;
    }
    auto conexao = CriarObjVNC(_ACampos[2]);
    if (!conexao) {
        return;
    }
    conexao->SetDoNotificacao(_ANotificacao);
    conexao->Conectar(parametros);
}

void DesconectarAtendente() {
    DesconectarVNC("real", "");
}

std::vector<std::string> MontarScriptsNotificacao(const std::string& _ATexto) {
    return {"notifyEvent(\"Solicitação de conexão remota enviada ao atendente\", false);",
            "sendInteractionToAttendant(" + TextoParaJavaScript(_ATexto) + ")"};
}

} // namespace TnOrvaneUtils
