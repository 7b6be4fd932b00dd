// The remote-assistance connectors' common base. A connector drives one remote-control
// program installed on the customer's machine (RealVNC Server, TightVNC Server, AnyDesk)
// only through its executables; it lives for exactly one operation and is freed by whoever
// made it.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Hands a sentence meant for the attendant to the chat window. May be empty; a connector
// never calls an empty one.
using TnNotificacao = std::function<void(const std::string&)>;

class TnOrvaneRemoteConnection {
public:
    virtual ~TnOrvaneRemoteConnection() = default;

    // The tool's installation folder (ending with the native separator), or empty when it
    // was not found and the user did not supply it. Located afresh on every call.
    virtual std::string GetPathPasta();
    // Fixed folders to try, in order.
    virtual std::vector<std::string> GetPathsPossiveis() = 0;
    // File name, without folder, of the cache that keeps the user's choice (beside the program,
    // or in the user's own folder where the program folder cannot be written).
    virtual std::string GetNomeArqCache() = 0;
    // The name shown in the questions to the user.
    virtual std::string GetNome() = 0;
    // The executable a folder must hold to count as the tool's folder.
    virtual std::string GetExeObrigatorio() = 0;
    virtual void Conectar(const std::string& AParameters) = 0;
    virtual void Desconectar(const std::string& AParameters) = 0;

    const TnNotificacao& DoNotificacao() const { return FDoNotificacao; }
    void SetDoNotificacao(TnNotificacao AValor) { FDoNotificacao = std::move(AValor); }

protected:
    TnNotificacao FDoNotificacao;
};
