// A loopback HTTP peer on Winsock for the Windows tests: accepts connections on 127.0.0.1 one
// after another, reads each request (answering "Expect: 100-continue"), records it and writes
// the answer its responder gives. An empty answer holds the connection unanswered until the
// client lets go of it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nWinTest {

struct TPedidoHttp {
    std::string linha;     // "POST /arquivo/upload HTTP/1.1"
    std::string cabecalho; // the header lines, without the request line
    std::string corpo;     // the body's bytes
    // Whether the client closed its end after this request was answered (or held).
    bool clienteFechou = false;
};

class TPeerHttp {
public:
    // The full answer's bytes for a request; empty holds the connection.
    using TResponder = std::function<std::string(const TPedidoHttp&)>;
    explicit TPeerHttp(TResponder responder);
    ~TPeerHttp();
    TPeerHttp(const TPeerHttp&) = delete;
    TPeerHttp& operator=(const TPeerHttp&) = delete;

    int Porta() const { return FPorta; }
    // "http://127.0.0.1:<port>" + caminho.
    std::string Url(const std::string& caminho) const;
    // The requests read so far (each is recorded before its answer is written).
    std::vector<TPedidoHttp> Pedidos();
    // Waits up to `limiteMs` for `n` requests; true when they came.
    bool EsperarPedidos(size_t n, unsigned limiteMs);
    // Waits up to `limiteMs` until the client has closed the connection of request `indice`.
    bool EsperarFechamento(size_t indice, unsigned limiteMs);

    // "HTTP/1.1 <status>" with the body and its length, the connection closed after it.
    static std::string Resposta(const std::string& status, const std::string& corpo,
                                const std::string& tipo = "text/plain");

private:
    void Servir();
    TResponder FResponder;
    unsigned long long FEscuta;
    int FPorta = 0;
    bool FParar = false;
    std::mutex FTrava;
    std::condition_variable FMudou;
    std::vector<TPedidoHttp> FPedidos;
    std::thread FThread;
};

} // namespace nWinTest
