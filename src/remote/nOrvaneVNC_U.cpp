#include "remote/nOrvaneVNC_U.h"

#include "platform/nPlatform_U.h"
#include "remote/nOrvaneRemoteUtils_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nUserInterface_U.h"

#include <exception>

void TnOrvaneVNC::Conectar(const std::string& AParameters) {
    FParameters = AParameters;
    ExecutarComandos(GetComandosConectar());
}

void TnOrvaneVNC::Desconectar(const std::string& AParameters) {
    FParameters = AParameters;
    ExecutarComandos(GetComandosDesconectar());
}

void TnOrvaneVNC::ExecutarComandos(const std::vector<std::string>& AComandos) {
    FPathPastaVNC = GetPathPasta();
    if (FPathPastaVNC.empty()) {
        return;
    }
    std::vector<std::string> comandos;
    comandos.reserve(AComandos.size());
    for (const std::string& modelo : AComandos) {
        comandos.push_back(SubstituirParametros(modelo));
    }
    // The commands name the executable without a folder: run in the tool's folder, the
    // interpreter finds it there. Servers report nothing we could act on, so the output
    // is dropped.
    for (const std::string& comando : comandos) {
        TnOrvaneUtils::GetDosOutput(comando, FPathPastaVNC);
    }
}

std::string TnOrvaneVNC::SubstituirParametros(const std::string& AComando) const {
    std::string comando = AComando;
    for (const std::string& item : TnOrvaneUtils::StrToStrArray(FParameters, ';')) {
        const std::vector<std::string> par = TnOrvaneUtils::StrToStrArray(item, '=');
        if (par.size() != 2) {
            continue;
        }
        const std::string marcador = "{" + par[0] + "}";
        const std::size_t pos = comando.find(marcador);
        if (pos != std::string::npos) {
            comando.replace(pos, marcador.size(), par[1]);
        }
    }
    return comando;
}

std::vector<std::string> TnOrvaneVNCRealVNC::GetPathsPossiveis() {
    return {"c:\\Program Files\\RealVNC\\VNC Server\\",
            "c:\\Program Files (x86)\\RealVNC\\VNC Server\\",
            "c:\\Arquivos de Programas\\RealVNC\\VNC Server\\",
            "c:\\Arquivos de Programas (x86)\\RealVNC\\VNC Server\\",
            "d:\\RealVNC\\VNC Server\\",
            "d:\\Program Files\\RealVNC\\VNC Server\\"};
}

void TnOrvaneVNCRealVNC::Conectar(const std::string& AParameters) {
    const std::string pasta = GetPathPasta();
    if (pasta.empty()) {
        return;
    }
    std::string endereco = TnOrvaneUtils::GetValorParametro("ip", AParameters);
    // RealVNC Server reads "host::port" as host and port; a single colon would be a display
    // number.
    if (const std::size_t pos = endereco.find(':'); pos != std::string::npos) {
        endereco.replace(pos, 1, "::");
    }
    const std::string comando = GetExeObrigatorio() + " -iconnect " + endereco;
    std::string log = "\r\n" + comando;
    const std::string saida = TnOrvaneUtils::GetDosOutput(comando, pasta);
    log += "\r\n" + saida;
    if (FDoNotificacao) {
        FDoNotificacao("Cliente tentando conectar via VNC...");
    }
    try {
        TnOrvaneUtils::GravarArquivo(log, nSuporte::PegarPastaDados() + "logvnc.txt", false);
    } catch (const std::exception& e) {
        nUserInterface::UserInterface().ShowMessage(e.what());
    }
}

void TnOrvaneVNCRealVNC::Desconectar(const std::string& AParameters) {
    TnOrvaneVNC::Desconectar(AParameters);
}

std::vector<std::string> TnOrvaneVNCRealVNC::GetComandosDesconectar() {
    // There is no mark to fill here, so an empty parameter string is enough.
    return {GetExeObrigatorio() + " -disconnect"};
}

std::vector<std::string> TnOrvaneVNCTightVNC::GetPathsPossiveis() {
    return {"c:\\Program Files\\TightVNC\\", "c:\\Program Files (x86)\\TightVNC\\",
            "d:\\TightVNC\\", "d:\\Arquivos de Programas\\TightVNC\\"};
}

std::vector<std::string> TnOrvaneVNCTightVNC::GetComandosConectar() {
    const std::string exe = GetExeObrigatorio();
    // The order matters: -controlservice talks to the running service, which must be registered
    // and started first.
    return {exe + " -reinstall -silent", exe + " -start -silent",
            exe + " -controlservice -connect {ip}"};
}

std::vector<std::string> TnOrvaneVNCTightVNC::GetComandosDesconectar() {
    return {GetExeObrigatorio() + " -controlservice -disconnectall -silent"};
}
