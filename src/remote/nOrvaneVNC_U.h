// VNC servers driven from the command line: the connector describes an operation as command
// templates with {key} placeholders, filled from the parameter string and run one after the
// other in the server's folder.
#pragma once

#include "remote/nOrvaneRemoteConnection_U.h"

#include <string>
#include <vector>

class TnOrvaneVNC : public TnOrvaneRemoteConnection {
public:
    void Conectar(const std::string& AParameters) override;
    void Desconectar(const std::string& AParameters) override;

    virtual std::vector<std::string> GetComandosConectar() = 0;
    virtual std::vector<std::string> GetComandosDesconectar() = 0;

private:
    void ExecutarComandos(const std::vector<std::string>& AComandos);
    std::string SubstituirParametros(const std::string& AComando) const;

    std::string FPathPastaVNC;
    std::string FParameters;
};

// RealVNC Server: connects with its own command (the server reads "host::port"), keeps the
// server's answer in "logvnc.txt" beside the program and tells the attendant.
class TnOrvaneVNCRealVNC : public TnOrvaneVNC {
public:
    std::vector<std::string> GetPathsPossiveis() override;
    std::string GetNomeArqCache() override { return "pathvnc.txt"; }
    std::string GetNome() override { return "Real VNC"; }
    std::string GetExeObrigatorio() override { return "vncserver.exe"; }
    void Conectar(const std::string& AParameters) override;
    void Desconectar(const std::string& AParameters) override;
    // The connect is not template-driven, so there are no connect templates.
    std::vector<std::string> GetComandosConectar() override { return {}; }
    std::vector<std::string> GetComandosDesconectar() override;
};

class TnOrvaneVNCTightVNC : public TnOrvaneVNC {
public:
    std::vector<std::string> GetPathsPossiveis() override;
    std::string GetNomeArqCache() override { return "pathtightvnc.txt"; }
    std::string GetNome() override { return "Tight VNC"; }
    std::string GetExeObrigatorio() override { return "tvnserver.exe"; }
    std::vector<std::string> GetComandosConectar() override;
    std::vector<std::string> GetComandosDesconectar() override;
};
