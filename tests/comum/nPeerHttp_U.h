// A loopback HTTP peer for the upload's tests on every system (BSD sockets here, Winsock on
// Windows): accepts connections on 127.0.0.1 one after another, reads each request (answering
// "Expect: 100-continue"), records it and writes the bytes its responder gives, verbatim. An
// empty answer holds the connection unanswered until the client lets go of it.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nTeste {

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

    explicit TPeerHttp(TResponder AResponder) : FResponder(std::move(AResponder)) {
#ifdef _WIN32
        static const bool winsock = [] {
            WSADATA d;
            return WSAStartup(MAKEWORD(2, 2), &d) == 0;
        }();
        (void)winsock;
        // Programs the tests start must not hold our listening socket.
        const TSoquete s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                      WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
        using TTamanho = int;
#else
        const TSoquete s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        using TTamanho = socklen_t;
#endif
        if (s == KSemSoquete) {
            throw std::runtime_error("socket failed");
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        TTamanho tamanho = sizeof a;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 8) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &tamanho) != 0) {
            Fechar(s);
            throw std::runtime_error("bind/listen failed");
        }
        FEscuta = s;
        FPorta = ntohs(a.sin_port);
        FThread = std::thread([this] { Servir(); });
    }
    ~TPeerHttp() {
        {
            std::lock_guard<std::mutex> trava(FTrava);
            FParar = true;
        }
        FThread.join();
        Fechar(FEscuta);
    }
    TPeerHttp(const TPeerHttp&) = delete;
    TPeerHttp& operator=(const TPeerHttp&) = delete;

    int Porta() const {
        return FPorta;
    }
    // "http://127.0.0.1:<port>" + caminho.
    std::string Url(const std::string& ACaminho) const {
        return "http://127.0.0.1:" + std::to_string(FPorta) + ACaminho;
    }
    // The requests read so far (each is recorded before its answer is written).
    std::vector<TPedidoHttp> Pedidos() {
        std::lock_guard<std::mutex> trava(FTrava);
        return FPedidos;
    }
    // Waits up to `ALimiteMs` for `AQuantos` requests; true when they came.
    bool EsperarPedidos(std::size_t AQuantos, unsigned ALimiteMs) {
        std::unique_lock<std::mutex> trava(FTrava);
        return FMudou.wait_for(trava, std::chrono::milliseconds(ALimiteMs),
                               [&] { return FPedidos.size() >= AQuantos; });
    }
    // Waits up to `ALimiteMs` until the client has closed the connection of request `AIndice`.
    bool EsperarFechamento(std::size_t AIndice, unsigned ALimiteMs) {
        std::unique_lock<std::mutex> trava(FTrava);
        return FMudou.wait_for(trava, std::chrono::milliseconds(ALimiteMs), [&] {
            return FPedidos.size() > AIndice && FPedidos[AIndice].clienteFechou;
        });
    }

    // "HTTP/1.1 <status>" with the body and its length, the connection closed after it.
    static std::string Resposta(const std::string& AStatus, const std::string& ACorpo,
                                const std::string& ATipo = "text/plain") {
        return "HTTP/1.1 " + AStatus + "\r\nContent-Type: " + ATipo +
               "\r\nContent-Length: " + std::to_string(ACorpo.size()) +
               "\r\nConnection: close\r\n\r\n" + ACorpo;
    }
    // The same body in chunks of at most 64 KiB, without a length.
    static std::string RespostaEmPedacos(const std::string& AStatus, const std::string& ACorpo,
                                         const std::string& ATipo = "text/plain") {
        std::string r = "HTTP/1.1 " + AStatus + "\r\nContent-Type: " + ATipo +
                        "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        char tamanho[32];
        for (std::size_t i = 0; i < ACorpo.size(); i += 65536) {
            const std::size_t n = std::min<std::size_t>(65536, ACorpo.size() - i);
            std::snprintf(tamanho, sizeof tamanho, "%zx\r\n", n);
            r += tamanho;
            r.append(ACorpo, i, n);
            r += "\r\n";
        }
        return r + "0\r\n\r\n";
    }

private:
#ifdef _WIN32
    using TSoquete = SOCKET;
    static constexpr TSoquete KSemSoquete = INVALID_SOCKET;
    static void Fechar(TSoquete s) {
        ::closesocket(s);
    }
    static void FecharEscrita(TSoquete s) {
        ::shutdown(s, SD_SEND);
    }
    static constexpr int KSemSinal = 0;
    // Whether `s` becomes readable within `ms`.
    static bool Legivel(TSoquete s, int ms) {
        fd_set conjunto;
        FD_ZERO(&conjunto);
        FD_SET(s, &conjunto);
        timeval t{ms / 1000, (ms % 1000) * 1000};
        return ::select(0, &conjunto, nullptr, nullptr, &t) > 0;
    }
#else
    using TSoquete = int;
    static constexpr TSoquete KSemSoquete = -1;
    static void Fechar(TSoquete s) {
        ::close(s);
    }
    static void FecharEscrita(TSoquete s) {
        ::shutdown(s, SHUT_WR);
    }
    static constexpr int KSemSinal = MSG_NOSIGNAL;
    static bool Legivel(TSoquete s, int ms) {
        pollfd p{s, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
#endif

    static void Enviar(TSoquete s, const std::string& ABytes) {
        for (std::size_t feito = 0; feito < ABytes.size();) {
            const int n = static_cast<int>(
                ::send(s, ABytes.data() + feito,
                       static_cast<int>(std::min<std::size_t>(ABytes.size() - feito, 1 << 20)),
                       KSemSinal));
            if (n <= 0) {
                return;
            }
            feito += static_cast<std::size_t>(n);
        }
    }

    static std::string Minusculas(std::string s) {
        for (char& c : s) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return s;
    }

    bool Parar() {
        std::lock_guard<std::mutex> trava(FTrava);
        return FParar;
    }

    void Servir() {
        while (!Parar()) {
            if (!Legivel(FEscuta, 100)) {
                continue;
            }
            const TSoquete c = ::accept(FEscuta, nullptr, nullptr);
            if (c == KSemSoquete) {
                continue;
            }
#ifdef _WIN32
            SetHandleInformation(reinterpret_cast<HANDLE>(c), HANDLE_FLAG_INHERIT, 0);
#endif
            Atender(c);
        }
    }

    void Atender(TSoquete c) {
        // The request: header, then a body of Content-Length bytes.
        std::string bytes;
        char buf[65536];
        std::size_t fim = std::string::npos;
        bool fechou = false;
        // One more piece of the request into `bytes`; false once the peer closed.
        const auto receber = [&] {
            if (!Legivel(c, 100)) {
                return true;
            }
            const auto n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) {
                fechou = true;
                return false;
            }
            bytes.append(buf, static_cast<std::size_t>(n));
            return true;
        };
        while (fim == std::string::npos && !Parar() && receber()) {
            fim = bytes.find("\r\n\r\n");
        }
        if (fim == std::string::npos) {
            Fechar(c);
            return;
        }
        TPedidoHttp pedido;
        const std::size_t fimLinha = bytes.find("\r\n");
        pedido.linha = bytes.substr(0, fimLinha);
        pedido.cabecalho = bytes.substr(fimLinha + 2, fim - fimLinha - 2);
        const std::string cab = Minusculas(pedido.cabecalho);
        std::size_t tamanho = 0;
        if (const std::size_t p = cab.find("content-length:"); p != std::string::npos) {
            tamanho = std::stoul(cab.substr(p + 15));
        }
        if (cab.find("expect: 100-continue") != std::string::npos) {
            Enviar(c, "HTTP/1.1 100 Continue\r\n\r\n");
        }
        while (bytes.size() < fim + 4 + tamanho && !Parar() && receber()) {
        }
        pedido.corpo = bytes.substr(fim + 4);
        const std::string resposta = FResponder(pedido);
        // Recorded before the answer goes out: a client that has its answer finds its request
        // among Pedidos().
        std::size_t indice;
        {
            std::lock_guard<std::mutex> trava(FTrava);
            FPedidos.push_back(pedido);
            indice = FPedidos.size() - 1;
        }
        FMudou.notify_all();
        if (!resposta.empty()) {
            Enviar(c, resposta);
            FecharEscrita(c);
        }
        // Until the client lets go of the connection (or the peer stops).
        while (!fechou && !Parar()) {
            if (Legivel(c, 100) && ::recv(c, buf, sizeof buf, 0) <= 0) {
                fechou = true;
            }
        }
        Fechar(c);
        if (fechou) {
            {
                std::lock_guard<std::mutex> trava(FTrava);
                FPedidos[indice].clienteFechou = true;
            }
            FMudou.notify_all();
        }
    }

    TResponder FResponder;
    TSoquete FEscuta = KSemSoquete;
    int FPorta = 0;
    bool FParar = false;
    std::mutex FTrava;
    std::condition_variable FMudou;
    std::vector<TPedidoHttp> FPedidos;
    std::thread FThread;
};

} // namespace nTeste
