// The file checks and reply reading of the attachment flows: size limit, extension list, and
// the name and address cut out of the upload reply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nUpload {

// The file's size in bytes from its attributes (the file is not opened); -1 when they cannot
// be read.
int64_t GetFileSize(const std::string& AFileName);
// AMb × 1,048,576.
int64_t ConvertMbToBytes(int AMb);

// Removes leading and trailing blanks and control characters, lower-cases the rest (ASCII
// letters; other characters are kept as they are).
std::string PadronizarString(const std::string& AText);

// The extension of a path without its dot: the part of the file name from its last dot on,
// first dot removed; empty when the name has no dot.
std::string ExtensaoSemPonto(const std::string& AFileName);

// The slice of ASource from the first AStart to the end of the first AEnd (searched in
// the whole text), both markers included. Positions count from 1, an absent marker has
// position 0; the slice begins at the start marker (at the text's start when it is absent)
// and is posEnd − posStart + length(AEnd) characters long, cut at the end of the text; a
// length of 0 or less gives an empty text.
std::string ExtrairTextoEntre(const std::string& ASource, const std::string& AStart,
                              const std::string& AEnd);

// What the upload reply tells the page about the stored file.
struct TnRetornoUpload {
    std::string Nome;
    std::string Url;
};

// Whether the upload reply (as SendPostData returned it) describes the stored file: the name
// start marker, then the first name end marker of the whole reply after it, and the same for
// the address. A reply the service sent for a stored file always has them.
bool RetornoTemArquivo(const std::string& ARetorno);
inline constexpr const char* KRetornoSemArquivo =
    "A resposta do serviço não traz o nome e o endereço do arquivo enviado.";

// Reads the upload reply as SendPostData returned it (its bytes taken through the ANSI code
// page): the name between "name":" and ","size", the address between "url":" and
// ","thumbnailUrl", each turned back into the reply's bytes, read as UTF-8 (invalid
// sequences become U+FFFD) and then as the body of a JSON string (its escapes decoded; a
// backslash that begins no valid escape stays). A reply without the markers gives whatever
// the slices give.
TnRetornoUpload LerRetornoUpload(const std::string& ARetorno);

// The page calls of the attachment flows. uploadFile gets the name and the address as
// JavaScript string literals: whatever the reply holds reaches the page as data.
std::string MontarEnabledButton(const std::string& ASelector);
std::string MontarUploadFile(const TnRetornoUpload& ARetorno);

} // namespace nUpload

// The attachment checks the chat window makes, in the class of stateless operations.
namespace TnOrvaneUtils {

// Whether the file is larger than AMbLimit megabytes (nUpload::GetFileSize); a file whose size
// cannot be read (-1) counts as not too large.
bool FileSizeGreaterThanMbSize(const std::string& AFileName, int AMbLimit);

// Whether some item equals AText once both are normalised by nUpload::PadronizarString.
bool InArrayIgnoreCase(const std::string& AText, const std::vector<std::string>& AArray);

} // namespace TnOrvaneUtils
