#include "support/nWinPeer_U.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <chrono>
#include <stdexcept>

namespace nWinTest {

namespace {

// Held as a function-local static by the constructor, so Winsock starts once per process, before
// the first socket call.
struct TWinsock {
    TWinsock() {
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
    }
};

// Whether `s` becomes readable within `ms`.
bool Legivel(SOCKET s, int ms) {
    fd_set conjunto;
    FD_ZERO(&conjunto);
    FD_SET(s, &conjunto);
    // Splits the milliseconds into seconds and microseconds: 1500 gives 1 and 500000.
    timeval t{ms / 1000, (ms % 1000) * 1000};
    // A timeout (0) and an error (-1) both count as not readable. A connection closed by the other
    // end does count as readable, and recv then returns 0.
    return select(0, &conjunto, nullptr, nullptr, &t) > 0;
}

std::string Minusculas(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

TPeerHttp::TPeerHttp(TResponder responder) : FResponder(std::move(responder)) {
    static TWinsock winsock;
    // Programs the tests start must not hold our listening socket.
    const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        throw std::runtime_error("socket failed");
    // The port stays 0, so the system picks a free one; getsockname below reads it back for
    // FPorta.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        closesocket(s);
        throw std::runtime_error("bind/listen failed");
    }
    FEscuta = s;
    FPorta = ntohs(a.sin_port);
    // Started last, because Servir reads FEscuta at once.
    FThread = std::thread([this] { Servir(); });
}

TPeerHttp::~TPeerHttp() {
    {
        // The lock must be released before the join: the thread takes FTrava to read the flag and
        // would otherwise never end.
        std::lock_guard<std::mutex> trava(FTrava);
        FParar = true;
    }
    FThread.join();
    closesocket(static_cast<SOCKET>(FEscuta));
}

std::string TPeerHttp::Url(const std::string& caminho) const {
    return "http://127.0.0.1:" + std::to_string(FPorta) + caminho;
}

std::vector<TPedidoHttp> TPeerHttp::Pedidos() {
    std::lock_guard<std::mutex> trava(FTrava);
    return FPedidos;
}

bool TPeerHttp::EsperarPedidos(size_t n, unsigned limiteMs) {
    std::unique_lock<std::mutex> trava(FTrava);
    // The predicate is tested before waiting too, so requests recorded earlier count.
    return FMudou.wait_for(trava, std::chrono::milliseconds(limiteMs),
                           [&] { return FPedidos.size() >= n; });
}

bool TPeerHttp::EsperarFechamento(size_t indice, unsigned limiteMs) {
    std::unique_lock<std::mutex> trava(FTrava);
    return FMudou.wait_for(trava, std::chrono::milliseconds(limiteMs), [&] {
        // The size test comes first, so an index whose request has not arrived yet just keeps
        // waiting.
        return FPedidos.size() > indice && FPedidos[indice].clienteFechou;
    });
}

std::string TPeerHttp::Resposta(const std::string& status, const std::string& corpo,
                                const std::string& tipo) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + tipo +
           "\r\nContent-Length: " + std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" +
           corpo;
}

void TPeerHttp::Servir() {
    const SOCKET escuta = static_cast<SOCKET>(FEscuta);
    auto parar = [this] {
        std::lock_guard<std::mutex> trava(FTrava);
        return FParar;
    };
    while (!parar()) {
        if (!Legivel(escuta, 100))
            continue;
        const SOCKET c = accept(escuta, nullptr, nullptr);
        if (c == INVALID_SOCKET)
            continue;
        SetHandleInformation(reinterpret_cast<HANDLE>(c), HANDLE_FLAG_INHERIT, 0);
        // The request: header, then a body of Content-Length bytes.
        std::string bytes;
        char buf[65536];
        size_t fim = std::string::npos;
        bool fechou = false;
        // One more piece of the request into `bytes`; false once the peer closed.
        auto receber = [&] {
            if (!Legivel(c, 100))
                return true;
            const int n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) {
                fechou = true;
                return false;
            }
            bytes.append(buf, static_cast<size_t>(n));
            return true;
        };
        while (fim == std::string::npos && !parar() && receber()) {
            fim = bytes.find("\r\n\r\n");
        }
        if (fim == std::string::npos) {
            closesocket(c);
            continue;
        }
        TPedidoHttp pedido;
        const size_t fimLinha = bytes.find("\r\n");
        pedido.linha = bytes.substr(0, fimLinha);
        pedido.cabecalho = bytes.substr(fimLinha + 2, fim - fimLinha - 2);
        const std::string cab = Minusculas(pedido.cabecalho);
        size_t tamanho = 0;
        if (const size_t p = cab.find("content-length:"); p != std::string::npos)
            tamanho = std::stoul(cab.substr(p + 15));
        if (cab.find("expect: 100-continue") != std::string::npos) {
            const std::string cont = "HTTP/1.1 100 Continue\r\n\r\n";
            send(c, cont.data(), static_cast<int>(cont.size()), 0);
        }
        while (bytes.size() < fim + 4 + tamanho && !parar() && receber()) {
        }
        pedido.corpo = bytes.substr(fim + 4);
        const std::string resposta = FResponder(pedido);
        // Recorded before the answer goes out: a client that has its answer finds its request
        // among Pedidos().
        size_t indice;
        {
            std::lock_guard<std::mutex> trava(FTrava);
            FPedidos.push_back(pedido);
            indice = FPedidos.size() - 1;
        }
        FMudou.notify_all();
        if (!resposta.empty()) {
            send(c, resposta.data(), static_cast<int>(resposta.size()), 0);
            shutdown(c, SD_SEND);
        }
        // Until the client lets go of the connection (or the peer stops).
        while (!fechou && !parar()) {
            if (!Legivel(c, 100))
                continue;
            if (recv(c, buf, sizeof buf, 0) <= 0)
                fechou = true;
        }
        closesocket(c);
        if (fechou) {
            {
                std::lock_guard<std::mutex> trava(FTrava);
                FPedidos[indice].clienteFechou = true;
            }
            FMudou.notify_all();
        }
    }
}

} // namespace nWinTest
