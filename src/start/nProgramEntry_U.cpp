#include "start/nProgramEntry_U.h"

#include "launch/nOrvaneUrls_U.h"
#include "launch/nParserParameters_U.h"
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nTexto_U.h"

namespace TnOrvaneUtils {

bool VersaoWindowsSuportada(const std::string& _ANomeSistema) {
    const std::string nome = MinusculasAscii(_ANomeSistema);
    return nome.find("xp") == std::string::npos && nome.find("vista") == std::string::npos;
}

bool VersaoWindowsSuportada() {
    return VersaoWindowsSuportada(nPlatform::NomeSistemaOperacional());
}

std::string MontarUrlAtendimentoNoBrowser() {
    if (!TnParserParameters::GetValue("servico_tipo").empty()) {
        return AjustarUrlHttp(TnParserParameters::GetValue("Url"));
    }
    return MontarUrlChat(true);
}

void AbrirAtendimentoNoBrowser() {
    AbrirUrlNoBrowser(MontarUrlAtendimentoNoBrowser());
}

} // namespace TnOrvaneUtils
