// The HTTP upload: one multipart form post of one file to the support service.
#pragma once

#include <cstddef>
#include <string>

namespace TnOrvaneUtils {

// Posts the file `APath` to `AUrl` as a multipart form with the single part "File1"
// (file name: the last component of the path, as raw UTF-8 bytes; content type
// application/octet-stream; the file's bytes unchanged) and returns the reply body, its bytes
// read as characters of the ANSI code page. Blocks until the reply has been read. Redirects
// are not followed. Throws std::runtime_error: before any name lookup when the address names
// no server ("https:///arquivo/upload"), the file error before any connection when the
// file cannot be opened, the client's error text when the transfer fails, the reply's status
// line when the status is outside 200 to 299. Called on a TThreadHttpPost worker, it gives up
// at once when that worker is abandoned, and reports the bytes of the request body sent so far
// as the worker's progress. The connection goes through the proxy the system's settings give
// for `AUrl` (nPlatform::ProxyParaUrl), the one the chat page takes; its sockets are never
// inherited by programs started meanwhile. A proxy (or the service) that asks for a name and
// password gets the ones its setting carries or the user gave the chat page
// (nCredenciais_U.h), by whatever scheme it asks; a proxy that refuses them fails the call with
// its own status line ("HTTP/1.1 407 Proxy Authentication Required"), a tunnel's included.
// A reply body longer than nUpload::KMaxRespostaUpload bytes fails the call
// (nUpload::KRespostaGrandeDemais) as soon as it crosses the bound: what the service describes a
// stored file with is short, and the body is held in memory whole.
std::string SendPostData(const std::string& AUrl, const std::string& APath);

} // namespace TnOrvaneUtils

namespace nUpload {
inline constexpr std::size_t KMaxRespostaUpload = 1048576;
inline constexpr const char* KRespostaGrandeDemais =
    "A resposta do serviço ao envio passa de 1 MiB.";

// An attachment's upload: SendPostData, and then the reply must describe the stored file,
// its name and its address each between their markers (RetornoTemArquivo); a reply without
// them fails the call with KRetornoSemArquivo, as a failed upload does, so that nothing of it
// reaches the page.
std::string EnviarAnexo(const std::string& AUrl, const std::string& APath);

} // namespace nUpload
