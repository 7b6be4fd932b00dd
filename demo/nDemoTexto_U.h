// Small text helpers of the demo service: decoding the access token the client sends,
// reading a raw query, escaping text for HTML and for JSON, and making upload names safe.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nDemoTexto {

// Standard Base64 (RFC 4648, "=" padding). Blanks are skipped; nullopt on any other character
// outside the alphabet.
std::optional<std::string> DecodificarBase64(std::string_view texto);

// Windows-1252 bytes to UTF-8 (the code page the client writes the token in).
std::string DeWindows1252(std::string_view bytes);

// The fields of a decoded token, in their order; an eighth field (the room) only when sent.
struct TCampoToken {
    std::string nome;      // the launch parameter's name, or "data"
    std::string descricao; // what the field means, for the page
    std::string valor;
};
// Splits the token's plain text at "|" (the client does not escape "|" in values, so a value
// holding one shifts the later fields, as the service sees it too).
std::vector<TCampoToken> LerCamposToken(const std::string& textoPlano);

// The query of a raw request target ("/path?a=b&c=d"), without turning "+" into a blank:
// the client puts the Base64 token into the address unchanged, and "+" is one of its letters.
// Only %XX sequences are decoded. The first occurrence of a name wins.
std::map<std::string, std::string> LerQueryBruta(const std::string& alvo);

std::string EscaparHtml(std::string_view texto);
// A JSON string literal, quotes included; UTF-8 kept as it is, "/" not escaped.
std::string TextoJson(std::string_view texto);
// Percent-encoding of every byte outside the unreserved set.
std::string CodificarUrl(std::string_view texto);

// A file name that is safe to store under the upload folder: the last component of what the
// client sent (either separator), without control characters, quotes, backslashes or
// characters that a URL or a JavaScript literal would read differently; "arquivo" when nothing
// usable is left ("." and ".." included).
std::string NomeArquivoSeguro(std::string_view enviado);

// Byte `i` of the demo's downloadable files, a fixed pattern a reader can check.
inline unsigned char ByteDemo(size_t i) {
    return static_cast<unsigned char>((i * 7 + 3) % 251);
}

} // namespace nDemoTexto
