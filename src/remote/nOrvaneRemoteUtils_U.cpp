#include "remote/nOrvaneRemoteUtils_U.h"

#include "platform/nPlatform_U.h"
#include "remote/nOrvaneAnyDesk_U.h"
#include "remote/nOrvaneVNC_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nUserInterface_U.h"
#include "texto/nTexto_U.h"

namespace nRemoto {

namespace {

bool CaractereEndereco(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':';
}

} // namespace

std::unique_ptr<TnOrvaneRemoteConnection> CriarObjVNC(const std::string& ATipo) {
    if (ATipo == "real") {
        return std::make_unique<TnOrvaneVNCRealVNC>();
    }
    if (ATipo == "tight") {
        return std::make_unique<TnOrvaneVNCTightVNC>();
    }
    if (ATipo == "anydesk") {
        return std::make_unique<TnOrvaneAnyDesk>();
    }
    return nullptr;
}

void ConectarVNC(const std::string& ATipo, const std::string& AParameters) {
    if (auto conexao = CriarObjVNC(ATipo)) {
        conexao->Conectar(AParameters);
    }
}

void DesconectarVNC(const std::string& ATipo, const std::string& AParameters) {
    if (auto conexao = CriarObjVNC(ATipo)) {
        conexao->Desconectar(AParameters);
    }
}

} // namespace nRemoto

namespace TnOrvaneUtils {

std::string PegarPathPasta(std::vector<std::string> APathsPossiveis,
                           const std::string& APathArqCache, const std::string& ANome,
                           const std::string& AExeObrigatorio) {
    return PegarPathPasta(std::move(APathsPossiveis), {APathArqCache}, APathArqCache, ANome,
                          AExeObrigatorio);
}

std::string PegarPathPasta(std::vector<std::string> APathsPossiveis,
                           const std::vector<std::string>& ACachesLidos,
                           const std::string& ACacheGravado, const std::string& ANome,
                           const std::string& AExeObrigatorio) {
    // The tools' fixed folders are written for Windows ("c:\\Program Files\\..."); on another
    // system they would name folders below the current one.
    std::erase_if(APathsPossiveis,
                  [](const std::string& pasta) { return !nPlatform::CaminhoAbsoluto(pasta); });
    for (const std::string& cache : ACachesLidos) {
        if (nPlatform::ArquivoExiste(cache)) {
            // The cache holds one line; its folder part also drops the line break after it.
            APathsPossiveis.push_back(nPlatform::PastaDoCaminho(PegarConteudoArquivo(cache)));
        }
    }
    for (const std::string& pasta : APathsPossiveis) {
        if (!pasta.empty() && nPlatform::PastaExiste(pasta) &&
            nPlatform::ArquivoExiste(pasta + AExeObrigatorio)) {
            return pasta;
        }
    }

    auto& ui = nUserInterface::UserInterface();
    ui.MensagemAvisoOk("Será necessário informar a localização do aplicativo \"" + ANome +
                       "\" em seu computador.");
    const std::string escolhido =
        ui.AbrirArquivo("Selecione o executável do software \"" + ANome + "\"", ".exe", "exe");
    if (escolhido.empty()) {
        return {};
    }
    // Whatever file was picked, its folder is what counts.
    const std::string pasta = nPlatform::PastaDoCaminho(escolhido);
    if (pasta.empty() || !nPlatform::ArquivoExiste(pasta + AExeObrigatorio)) {
        return {};
    }
    GravarArquivo(pasta, ACacheGravado, false);
    return pasta;
}

std::string GetValorParametro(const std::string& AChave, const std::string& ADic) {
    const std::string chave = nTexto::MaiusculasAscii(nTexto::Aparar(AChave));
    for (const std::string& item : StrToStrArray(ADic, ';')) {
        const std::vector<std::string> par = StrToStrArray(item, '=');
        if (par.size() == 2 && nTexto::MaiusculasAscii(nTexto::Aparar(par[0])) == chave) {
            return par[1];
        }
    }
    return {};
}

} // namespace TnOrvaneUtils

namespace nRemoto {

bool ValidarEnderecoAtendente(const std::string& AEndereco) {
    // A host name never begins with "-"; the tools would read such an address as an option.
    if (AEndereco.empty() || AEndereco.front() == '-') {
        return false;
    }
    for (char c : AEndereco) {
        if (!CaractereEndereco(c)) {
            return false;
        }
    }
    return true;
}

void ConectarAtendente(const std::vector<std::string>& ACampos, const TnNotificacao& ANotificacao) {
    // The address goes into a command line run by the command interpreter; only the
    // characters of a host name and port keep it from becoming more than one argument.
    if (ACampos.size() < 2 || !ValidarEnderecoAtendente(ACampos[1])) {
        return;
    }
    const std::string parametros = "ip=" + ACampos[1];
    if (ACampos.size() == 2) {
        ConectarVNC("real", parametros);
        return;
    }
    auto conexao = CriarObjVNC(ACampos[2]);
    if (!conexao) {
        return;
    }
    conexao->SetDoNotificacao(ANotificacao);
    conexao->Conectar(parametros);
}

void DesconectarAtendente() {
    DesconectarVNC("real", "");
}

std::vector<std::string> MontarScriptsNotificacao(const std::string& ATexto) {
    return {"notifyEvent(\"Solicitação de conexão remota enviada ao atendente\", false);",
            "sendInteractionToAttendant(" + nTexto::TextoParaJavaScript(ATexto) + ")"};
}

} // namespace nRemoto
