// How the service's answer decides an upload's result, the same on every system: a 2xx status
// gives the answer's body, any other fails with the status line, and a redirect is not
// followed. One table for the unit tier's peer (cpp-httplib) and the Windows tier's (Winsock).
#pragma once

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

} // namespace nCasosUpload
