#include "remote/nOrvaneRemoteConnection_U.h"

#include "platform/nPlatform_U.h"
#include "remote/nOrvaneRemoteUtils_U.h"
#include "support/nOrvaneClasses_U.h"

std::string TnOrvaneRemoteConnection::GetPathPasta() {
    const std::string nome = GetNome();
    const std::string exe = GetExeObrigatorio();
    // A cache an administrator put beside the program counts first; what this user picks is
    // kept where the client may write.
    const std::string cachePrograma = nPlatform::PegarPastaPrograma() + GetNomeArqCache();
    const std::string cacheDados = nSuporte::PegarPastaDados() + GetNomeArqCache();
    std::vector<std::string> lidos{cachePrograma};
    if (cacheDados != cachePrograma) {
        lidos.push_back(cacheDados);
    }
    return TnOrvaneUtils::PegarPathPasta(GetPathsPossiveis(), lidos, cacheDados, nome, exe);
}
