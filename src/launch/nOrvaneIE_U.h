// The installed Internet Explorer version against the accepted minimum, for the
// service-request window. The registry reader is a parameter so that the rules can be
// checked with a fake; an empty reader means a platform without Internet Explorer.
#pragma once

#include "platform/nPlatform_U.h"

#include <string>

namespace TnOrvaneUtils {

// "svcVersion", else "Version", trimmed; "0" when the key is missing or both are empty.
std::string GetIEVersion(const nPlatform::TLeitorRegistroIE& ALeitor);
std::string GetIEVersion();
// The number before the first "." of GetIEVersion; 0 when it is not an integer.
int GetIEVersionPrincipal(const nPlatform::TLeitorRegistroIE& ALeitor);
int GetIEVersionPrincipal();
// Whether the major version is below GetVersaoIEMinima. An invalid "VersaoIEMinima" fails
// on every platform; with no registry at all nothing is outdated.
bool EhNavegadorInternetExplorerVersaoInferior(const nPlatform::TLeitorRegistroIE& ALeitor);
bool EhNavegadorInternetExplorerVersaoInferior();

} // namespace TnOrvaneUtils

namespace nLancamento {

// The question shown when the version is too old.
std::string MontarTextoIEVersaoInferior(const nPlatform::TLeitorRegistroIE& ALeitor);
std::string MontarTextoIEVersaoInferior();

} // namespace nLancamento
