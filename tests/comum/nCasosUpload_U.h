// How the service's answer decides an upload's result, the same on every system: a 2xx status
// gives the answer's body, any other fails with the status line, and a redirect is not
// followed. One table for the unit tier's peer (cpp-httplib) and the Windows tier's (Winsock).
#pragma once

#include <cstddef>
#include <string>

namespace nCasosUpload {

// The body every peer answers with.
inline const char KCorpo[] = "corpo";

struct TCasoStatus {
    int codigo;
    const char* razao; // as the peer words it
    bool sucesso;      // the body comes back; else the status line is the error
    std::string Linha() const { return "HTTP/1.1 " + std::to_string(codigo) + " " + razao; }
    std::string RetornoEsperado() const { return sucesso ? KCorpo : ""; }
    std::string ErroEsperado() const { return sucesso ? "" : Linha(); }
};

inline const TCasoStatus KCasosStatus[] = {
    {200, "OK", true},
    {201, "Created", true},
    {299, "Fim", true},
    {302, "Found", false}, // with a Location that leads elsewhere
    {401, "Unauthorized", false},
    {404, "Not Found", false},
    {500, "Internal Server Error", false},
};

// What an attachment's upload (EnviarAnexo) makes of a 2xx reply: the reply when it describes
// the stored file, else the error that it does not, and nothing of it for the page.
struct TCasoRetorno {
    const char* nome;
    std::string corpo;
    bool aceito;
};

inline const std::string KRetornoReal =
    R"({"files":[{"name":"ScreenShot_05032023143009.jpg","size":48213,)"
    R"("url":"https:\/\/servico.example\/f\/ScreenShot_05032023143009.jpg",)"
    R"("thumbnailUrl":"https:\/\/servico.example\/t\/1.jpg","deleteType":"DELETE"}]})";

inline const TCasoRetorno KCasosRetorno[] = {
    {"the service's reply", KRetornoReal, true},
    {"an empty name and address", R"({"name":"","size":0,"url":"","thumbnailUrl":""})", true},
    {"no markers", R"({"ok":true})", false},
    {"an empty body", "", false},
    {"a name and no address", R"({"name":"a.jpg","size":1})", false},
    {"an address and no name", R"({"url":"u","thumbnailUrl":"t"})", false},
    // The first end marker of the whole reply stands before its start marker.
    {"the markers out of order", R"({"a":"","size":1,"name":"a.jpg","url":"u","thumbnailUrl":""})",
     false},
    // The start marker's own closing quote is no end marker's.
    {"markers that overlap", R"({"name":","size":1,"url":"u","thumbnailUrl":""})", false},
    // A page of the service's that is no reply of the upload (a login page behind a proxy).
    {"an HTML page", "<html><body>Entre com seu usu\xE1rio</body></html>", false},
};

// A reply body of `tamanho` bytes that describes a stored file: the bound counts the body's
// bytes, whatever they hold.
inline std::string RetornoDeTamanho(std::size_t tamanho) {
    const std::string cabeca = R"({"name":"a.jpg","size":1,"url":"u","thumbnailUrl":"")";
    std::string corpo = cabeca + ",\"x\":\"";
    corpo.append(tamanho - corpo.size() - 2, 'x');
    return corpo + "\"}";
}

} // namespace nCasosUpload
