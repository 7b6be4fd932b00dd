#include "remote/nOrvaneRemoteConnection_U.h"

#include "platform/nPlatform_U.h"
#include "remote/nOrvaneRemoteUtils_U.h"

std::string TnOrvaneRemoteConnection::GetPathPasta() {
    const std::string nome = GetNome();
    const std::string exe = GetExeObrigatorio();
    const std::string cache = nPlatform::PegarPastaPrograma() + GetNomeArqCache();
    return TnOrvaneUtils::PegarPathPasta(GetPathsPossiveis(), cache, nome, exe);
}
