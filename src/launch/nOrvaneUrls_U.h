// The access token and the service addresses, built anew from the launch parameters at
// every call.
#pragma once

#include "platform/nPlatform_U.h"

#include <chrono>
#include <string>

namespace nLancamento {

// Marks an address loaded by this client's own windows rather than by a browser.
inline constexpr const char* KFlagEhTalmiro = "&isTalmiro=true";
// The six launch parameters that identify the customer when no token is given.
inline constexpr const char* KParametrosIdentificacao =
    "Url;CodigoProduto;NomeProdutoEVersao;CnpjCliente;EmailUsuario;NomeUsuario";

// The address without its first KFlagEhTalmiro, for a browser.
std::string RemoverFlagEhTalmiro(std::string AUrl);

// The root of the upload endpoint: the "Url" parameter trimmed, with "https://" in front
// unless it already has an http or https scheme.
std::string GetUrlRoot();

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string CodificarBase64(const std::string& ABytes);

} // namespace nLancamento

namespace TnOrvaneUtils {

// "<root>/api/atendimentocliente?token=<token>", plus "&isTalmiro=true" for the addresses
// this client's own windows load. The token is "token" when given, else a built one whose
// eighth field is the trimmed "Sala" when that is not empty.
std::string MontarUrlChat(bool AEhTalmiro);
// The token of the service-request pages: "token" when given, else a built one without room.
std::string ResolverToken();
// "<root>/api/servicos/<AServico>?token=<token>"; fails with "Operação inválida" unless all
// six identifying parameters are given.
std::string ValidarMontarUrlOrvaneServico(const std::string& AServico);
// Base64 of the ANSI bytes of the date prefix, "|" and AText.
std::string OrvaneEncode(const std::string& AText);
// The address trimmed, with "http://" in front unless it already has an http or https scheme.
std::string AjustarUrlHttp(const std::string& AUrl);
// "VersaoIEMinima" as an integer, 11 when absent; a value that is not an integer fails with
// "'<value>' is not a valid integer value".
int GetVersaoIEMinima();

} // namespace TnOrvaneUtils

// The date prefix of the token for the local date of that moment, in the user's short date
// format: day, month and year pieces padded to 2, 2 and 4 digits and joined by "/".
std::string MontarDataToken(std::chrono::system_clock::time_point AMomento);
// The same for a calendar date and a given format. A format without "/" between its fields,
// or with month or weekday names, gives DD/MM/YYYY.
std::string MontarDataToken(int AAno, int AMes, int ADia, const nPlatform::TFormatoData& AFormato);
// AText with AFiller put in front while the result stays within AWidth characters.
std::string PreencherEsquerda(const std::string& AText, int AWidth, const std::string& AFiller);
