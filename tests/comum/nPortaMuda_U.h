// A loopback port that takes connections and never answers: the kernel accepts them (up to its
// queue) with their requests, and nobody ever reads or writes. A page asked there stays
// loading; a client there waits on a dead link.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace nTeste {

class TnPortaMuda {
public:
    explicit TnPortaMuda(int AFila = 64) {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(FSocket, AFila);
        socklen_t n = sizeof a;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &n);
        FPorta = ntohs(a.sin_port);
    }
    ~TnPortaMuda() { ::close(FSocket); }
    TnPortaMuda(const TnPortaMuda&) = delete;
    TnPortaMuda& operator=(const TnPortaMuda&) = delete;
    int Porta() const { return FPorta; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPorta); }

private:
    int FSocket = -1;
    int FPorta = 0;
};

} // namespace nTeste
