#include "launch/nOrvaneIE_U.h"

#include "launch/nOrvaneUrls_U.h"
#include "texto/nTexto_U.h"

namespace TnOrvaneUtils {

std::string GetIEVersion(const nPlatform::TLeitorRegistroIE& ALeitor) {
    std::string versao;
    if (ALeitor) {
        if (const std::optional<std::string> svc = ALeitor("svcVersion")) {
            versao = nTexto::Aparar(*svc);
            if (versao.empty()) {
                versao = nTexto::Aparar(ALeitor("Version").value_or(""));
            }
        }
    }
    return versao.empty() ? "0" : versao;
}

std::string GetIEVersion() {
    return GetIEVersion(nPlatform::LeitorRegistroIE());
}

int GetIEVersionPrincipal(const nPlatform::TLeitorRegistroIE& ALeitor) {
    const std::string versao = GetIEVersion(ALeitor);
    return nTexto::ParaInteiro(versao.substr(0, versao.find('.'))).value_or(0);
}

int GetIEVersionPrincipal() {
    return GetIEVersionPrincipal(nPlatform::LeitorRegistroIE());
}

bool EhNavegadorInternetExplorerVersaoInferior(const nPlatform::TLeitorRegistroIE& ALeitor) {
    // Read first, so that a bad launch parameter is reported the same way everywhere.
    const int minima = GetVersaoIEMinima();
    if (!ALeitor) {
        return false;
    }
    return GetIEVersionPrincipal(ALeitor) < minima;
}

bool EhNavegadorInternetExplorerVersaoInferior() {
    return EhNavegadorInternetExplorerVersaoInferior(nPlatform::LeitorRegistroIE());
}

} // namespace TnOrvaneUtils

namespace nLancamento {

std::string MontarTextoIEVersaoInferior(const nPlatform::TLeitorRegistroIE& ALeitor) {
    std::string texto = "Este aplicativo não pode ser executado pois necessita do software "
                        "Internet Explorer (versão " +
                        std::to_string(TnOrvaneUtils::GetVersaoIEMinima()) +
                        " ou superior).\r\n"
                        "Deseja abrir o atendimento diretamente em seu navegador padrão?"
                        "\r\n";
    if (TnOrvaneUtils::GetIEVersionPrincipal(ALeitor) > 0) {
        texto += "Versão IE atual: " + TnOrvaneUtils::GetIEVersion(ALeitor);
    }
    return texto;
}

std::string MontarTextoIEVersaoInferior() {
    return MontarTextoIEVersaoInferior(nPlatform::LeitorRegistroIE());
}

} // namespace nLancamento
