// AnyDesk works the other way round from VNC: the attendant connects to this machine, so
// the connector makes sure AnyDesk runs, asks it for this machine's address and sends the
// address to the attendant.
#pragma once

#include "remote/nOrvaneRemoteConnection_U.h"

#include <string>
#include <vector>

class TnOrvaneAnyDesk : public TnOrvaneRemoteConnection {
public:
    std::vector<std::string> GetPathsPossiveis() override;
    std::string GetNomeArqCache() override { return "pathanydesk.txt"; }
    std::string GetNome() override { return "AnyDesk"; }
    std::string GetExeObrigatorio() override { return "AnyDesk.exe"; }
    // The attendant's address in the parameters is not needed.
    void Conectar(const std::string& AParameters) override;
    // AnyDesk keeps running; the attendant ends the session from the other side.
    void Desconectar(const std::string&) override {}
};
