#include "start/nProgramEntry_U.h"

#include "launch/nOrvaneUrls_U.h"
#include "launch/nParserParameters_U.h"
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"
#include "texto/nTexto_U.h"

namespace nInicio {

bool VersaoWindowsSuportada(const std::string& ANomeSistema) {
    const std::string nome = nTexto::MinusculasAscii(ANomeSistema);
    return nome.find("xp") == std::string::npos && nome.find("vista") == std::string::npos;
}

namespace {

// Windows 10, version 1809: the oldest system Qt 6's DLLs load on.
constexpr unsigned kBuildMinimo = 17763;

std::string TextoRecusa(const char* AMinimo) {
    return std::string("Este aplicativo não pode ser executado pois necessita do ") + AMinimo +
           " ou superior.\r\nDeseja abrir o atendimento diretamente em seu navegador padrão?";
}

std::string TextoRecusaSistemaSemNumeros(const std::string& ANomeSistema) {
    return VersaoWindowsSuportada(ANomeSistema) ? std::string() : TextoRecusa("Windows 7");
}

} // namespace

std::string TextoRecusaSistema(const std::string& ANomeSistema, unsigned AMajor, unsigned AMinor,
                               unsigned ABuild) {
    if (!VersaoWindowsSuportada(ANomeSistema)) {
        return TextoRecusa("Windows 7");
    }
    if (AMajor < 10) {
        return TextoRecusa("Windows 10");
    }
    if (AMajor == 10 && AMinor == 0 && ABuild < kBuildMinimo) {
        return TextoRecusa("Windows 10 versão 1809");
    }
    return std::string();
}

std::string TextoRecusaSistema() {
    const std::string nome = nPlatform::NomeSistemaOperacional();
    if (const std::optional<nPlatform::TVersaoWindows> v = nPlatform::VersaoWindows()) {
        return TextoRecusaSistema(nome, v->major, v->minor, v->build);
    }
    return TextoRecusaSistemaSemNumeros(nome);
}

bool VersaoWindowsSuportada() {
    return TextoRecusaSistema().empty();
}

std::string MontarUrlAtendimentoNoBrowser() {
    if (!TnParserParameters::GetValue("servico_tipo").empty()) {
        return TnOrvaneUtils::AjustarUrlHttp(TnParserParameters::GetValue("Url"));
    }
    return TnOrvaneUtils::MontarUrlChat(true);
}

void AbrirAtendimentoNoBrowser() {
    TnOrvaneUtils::AbrirUrlNoBrowser(MontarUrlAtendimentoNoBrowser());
}

} // namespace nInicio
