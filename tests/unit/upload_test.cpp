// The upload against loopback peers: the contract every system keeps (comum/nContratoUpload_U.h),
// then what is this system's own: cpp-httplib servers whose own multipart parser reads what
// we send, and raw sockets where the absence of a connection, a peer that never reads or a
// slow one matter.
#if defined(ORVANE_WITH_CURL) && !defined(_WIN32)

#include "comum/nAmbienteTeste_U.h"
#include "comum/nCasosUpload_U.h"
#include "comum/nContratoUpload_U.h"
#include "platform/nCredenciais_U.h"
#include "platform/nPlatform_U.h"
#include "support/nTesteArquivos_U.h"
#include "support/nTesteFila_U.h"
#include "upload/nHttpPost_U.h"
#include "upload/nOrvaneArquivos_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using nContratoUpload::BytesBinarios;
using TnOrvaneUtils::SendPostData;

namespace {

// A folder of its own for each test, plus a reference to its path. The reference is bound through
// pasta, so pasta has to stay declared before path.
struct TempDir {
    nTeste::TPastaTemporaria pasta{"orvane_upload_"};
    const fs::path& path = pasta.path();
    // Writes `bytes` to a file and returns its path as a string. The name is read as UTF-8 through
    // char8_t, and the result is joined by hand, so it ends in exactly the bytes of `name` that
    // the tests later look for in the request.
    std::string File(const std::string& name, const std::string& bytes) const {
        const fs::path p =
            path /
            fs::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is returned.
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path.string() + "/" + name;
    }
};

// A cpp-httplib server on 127.0.0.1, random port, on its own thread.
struct HttpPeer {
    // Held by pointer so that a test can hand over an SSLServer in place of the plain Server.
    std::unique_ptr<httplib::Server> svr;
    int port = 0;
    std::thread th;

    explicit HttpPeer(std::unique_ptr<httplib::Server> s = std::make_unique<httplib::Server>())
        : svr(std::move(s)) {}
    // Handlers are registered on svr before this call. Binding happens on the caller's thread, so
    // `port` is known by the time Start returns and Url can be used at once.
    void Start() {
        port = svr->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        th = std::thread([this] { svr->listen_after_bind(); });
        // Waits for the accept loop to be running. Without this a very short test could reach
        // stop() in the destructor before the loop had begun, and then join a thread that goes on
        // serving.
        while (!svr->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string Url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port) + path;
    }
    // stop() makes listen_after_bind return, which lets the join finish. The thread is not
    // joinable when Start was never called or could not bind.
    ~HttpPeer() {
        svr->stop();
        if (th.joinable()) {
            th.join();
        }
    }
};

// A bare listening socket: shows whether anybody connected, or plays a peer byte by byte.
struct RawListener {
    int fd = -1;
    int port = 0;
    // sin_port is left at 0, so the kernel picks a free port. From listen onwards the kernel
    // completes handshakes by itself: a client can connect and begin to send before Accept is
    // called.
    RawListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        // The port chosen by bind is read back from the socket, in network byte order.
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    // Closes the listening socket alone. Descriptors returned by Accept belong to the caller, who
    // closes them.
    ~RawListener() { ::close(fd); }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(port) + "/arquivo/upload";
    }
    // A connection accepted within `ms`, or -1.
    int Accept(int ms) const {
        // poll gives accept a deadline it does not have itself. With `ms` at 0 this just looks at
        // the queue and returns at once, which is how a test asks whether anybody has connected so
        // far.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) {
            return -1;
        }
        return ::accept(fd, nullptr, nullptr);
    }
};

// Reads one HTTP request from `c` (answering an Expect: 100-continue) and returns its bytes.
std::string LerPedido(int c) {
    // Works in two stages: it reads until the blank line that ends the header, then until as many
    // body bytes have arrived as Content-Length announces. Whatever came in a single recv may
    // straddle the two, so everything is kept in one string.
    std::string req;
    char buf[65536];
    std::size_t fimCabecalho = std::string::npos;
    while (fimCabecalho == std::string::npos) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) {
            // The peer closed, failed or timed out before the header ended. The partial bytes are
            // returned, an empty string if there were none, and callers take a missing CRLF as the
            // end of the connection.
            return req;
        }
        req.append(buf, std::size_t(n));
        fimCabecalho = req.find("\r\n\r\n");
    }
    const std::string cab = req.substr(0, fimCabecalho);
    std::size_t tamanho = 0;
    if (auto p = cab.find("Content-Length: "); p != std::string::npos) {
        // 16 is the length of "Content-Length: ", and stoul stops at the CR after the digits. With
        // no such header the size stays 0 and no body is awaited.
        tamanho = std::stoul(cab.substr(p + 16));
    }
    // libcurl may hold back a large body until it sees this interim reply, or until a wait of its
    // own runs out, so answering keeps the upload from pausing.
    if (cab.find("Expect: 100-continue") != std::string::npos) {
        const std::string cont = "HTTP/1.1 100 Continue\r\n\r\n";
        ::send(c, cont.data(), cont.size(), MSG_NOSIGNAL);
    }
    // The 4 is the blank line's CRLFCRLF. With the header ending at offset 200 and a body of 50
    // bytes, the loop runs until 254 bytes are in.
    while (req.size() < fimCabecalho + 4 + tamanho) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) {
            break;
        }
        req.append(buf, std::size_t(n));
    }
    return req;
}

class Upload : public ::testing::Test {
protected:
    void SetUp() override {
        TThreadHttpPost::InstalarPostador([this](std::function<void()> f) { fila.Postar(f); });
    }
    // The installed function captures this fixture. It is removed here, while `fila` still exists,
    // since members are destroyed after TearDown.
    void TearDown() override { TThreadHttpPost::InstalarPostador(nullptr); }

    // Runs SendPostData on a worker as the chat window does; returns {Retorno, Erro}.
    std::pair<std::string, std::string> PostarNoWorker(const std::string& url,
                                                       const std::string& path) {
        TThreadHttpPost t;
        t.SetarMetodo([url, path] { return SendPostData(url, path); });
        bool completou = false;
        t.SetOnTerminate([&](TThreadHttpPost*) { completou = true; });
        t.Start();
        EXPECT_TRUE(fila.RodarUma());
        EXPECT_TRUE(completou);
        return {t.Retorno(), t.Erro()};
    }

    TempDir dir;
    nTeste::TFilaPostagens fila;
};

// Each case covers a different hazard: a non-ASCII name with binary contents, contents that start
// with bytes above 0x7F, and an empty file sent to an address with a query. The server's own
// parser decides what was received.
TEST_F(Upload, ServicoLeAUnicaParteDeArquivoComoFoiEnviada) {
    struct Case {
        std::string name, bytes, path;
    };
    const std::vector<Case> cases = {
        {"relatório de ação ÁÍ.bin", BytesBinarios(70000), "/arquivo/upload"},
        {"ScreenShot_05032023143009.jpg", "\xFF\xD8\xFF\xE0" + BytesBinarios(300),
         "/arquivo/upload"},
        {"vazio", "", "/arquivo/upload?x=1&y=%20"},
    };
    HttpPeer peer;
    // The handler runs on a server thread while the test reads `vistos` on its own.
    std::mutex m;
    std::vector<httplib::Request> vistos;
    peer.svr->Post("/arquivo/upload", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> l(m);
        vistos.push_back(req);
        res.set_content("{\"ok\":true}", "application/json");
    });
    peer.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name, c.bytes);
        EXPECT_EQ(SendPostData(peer.Url("http", c.path), path), "{\"ok\":true}");
        // Taken after the upload has returned. Held during it, the lock would keep the handler
        // waiting and the upload would never get its reply.
        std::lock_guard<std::mutex> l(m);
        // Exactly one request per upload: the list is emptied at the end of each turn, so a
        // repeated or extra request shows up here.
        ASSERT_EQ(vistos.size(), 1u);
        const httplib::Request& req = vistos.back();
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.version, "HTTP/1.1");
        // The target is the request line's text before decoding, so "%20" has to arrive as those
        // three characters and the query must still be attached.
        EXPECT_EQ(req.target, c.path);
        EXPECT_EQ(req.get_header_value("Content-Type").rfind("multipart/form-data; boundary=", 0),
                  0u);
        EXPECT_FALSE(req.has_header("User-Agent"));
        EXPECT_FALSE(req.has_header("Cookie"));
        EXPECT_FALSE(req.has_header("Authorization"));
        ASSERT_EQ(req.files.size(), 1u);
        const httplib::MultipartFormData& f = req.files.begin()->second;
        EXPECT_EQ(f.name, "File1");
        EXPECT_EQ(f.filename, c.name);
        EXPECT_EQ(f.content_type, "application/octet-stream");
        EXPECT_EQ(f.content.size(), c.bytes.size());
        // Compared as a boolean, so a mismatch does not print 70000 binary bytes. The size check
        // above tells truncation apart from altered contents.
        EXPECT_TRUE(f.content == c.bytes);
        vistos.clear();
    }
}

// Runs `APasso` in a child process with a network of its own (loopback only) whose name
// server is a UDP socket of the child's on 127.0.0.1:53. Returns what the step threw, or
// "no error", followed by "; lookup" when any name query reached the server.
std::string SemRedeVigiandoConsultas(const std::function<void()>& APasso) {
    int canal[2];
    if (pipe(canal) != 0) {
        return "pipe failed";
    }
    const pid_t filho = fork();
    if (filho == 0) {
        close(canal[0]);
        std::string saida;
        const auto falhar = [&](const char* o) {
            saida = std::string(o) + ": " + std::strerror(errno);
        };
        TempDir pasta;
        const std::string conf = pasta.File("resolv.conf", "nameserver 127.0.0.1\n");
        int dns = -1;
        if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
            falhar("unshare");
        } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
            falhar("mount");
        } else {
            const int s = socket(AF_INET, SOCK_DGRAM, 0);
            ifreq ifr{};
            std::strcpy(ifr.ifr_name, "lo");
            ifr.ifr_flags = IFF_UP;
            if (ioctl(s, SIOCSIFFLAGS, &ifr) != 0) {
                falhar("lo up");
            }
            close(s);
            dns = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(53);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (saida.empty() && bind(dns, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                falhar("bind 53");
            }
        }
        if (saida.empty()) {
            // One short try: the query only has to be seen, never answered.
            setenv("RES_OPTIONS", "timeout:1 attempts:1", 1);
            try {
                APasso();
                saida = "no error";
            } catch (const std::exception& e) {
                saida = e.what();
            }
            char b[512];
            if (recv(dns, b, sizeof b, MSG_DONTWAIT) > 0) {
                saida += "; lookup";
            }
        }
        [[maybe_unused]] const auto n = write(canal[1], saida.data(), saida.size());
        _exit(0);
    }
    close(canal[1]);
    std::string saida;
    char b[512];
    for (ssize_t n; (n = read(canal[0], b, sizeof b)) > 0;) {
        saida.append(b, std::size_t(n));
    }
    close(canal[0]);
    waitpid(filho, nullptr, 0);
    return saida;
}

TEST_F(Upload, EnderecoSemServidorFalhaAntesDeConsultarNomes) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a network and mount namespace of its own needs the superuser";
    }
    const std::string path = dir.File("a.txt", "x");
    // Each address gives libcurl a name to look up once its empty host is skipped or taken
    // from the path; the control case shows that a lookup would be seen.
    struct Case {
        std::string url;
        bool semServidor;
    };
    // The host is empty in a different way each time: nothing at all, a user name alone, a port
    // alone, empty brackets, or a query straight away. In the last address "arquivo" really is the
    // host.
    const std::vector<Case> cases = {
        {"https:///arquivo/upload", true}, {"http:///arquivo/upload", true},
        {"https://user@/arquivo", true},   {"https://:8443/arquivo/upload", true},
        {"https://[]/arquivo", true},      {"https://?arquivo", true},
        {"https://arquivo/upload", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string saida = SemRedeVigiandoConsultas([&] { SendPostData(c.url, path); });
        if (c.semServidor) {
            // Full equality rules out more than a wrong message: a "; lookup" suffix, or a setup
            // failure such as "mount: ...", would also break it.
            EXPECT_EQ(saida, "Endereço de envio sem servidor: " + c.url);
        } else {
            EXPECT_NE(saida.find("; lookup"), std::string::npos) << saida;
        }
    }
}

TEST_F(Upload, FalhasDeTransporteLevamAMensagemDoCliente) {
    const std::string path = dir.File("a.txt", "x");
    int porta;
    {
        // Made just to obtain a free port. Once it is destroyed nothing listens there and the
        // connection is refused.
        RawListener fechado;
        porta = fechado.port;
    }
    const auto [retorno, erro] =
        PostarNoWorker("http://127.0.0.1:" + std::to_string(porta) + "/arquivo/upload", path);
    EXPECT_EQ(retorno, "");
    // libcurl's own message for the refused connection, whatever its release words it: it
    // names the peer it could not reach.
    EXPECT_FALSE(erro.empty());
    EXPECT_NE(erro.find("127.0.0.1"), std::string::npos) << erro;
    EXPECT_NE(erro.find(std::to_string(porta)), std::string::npos) << erro;
}

TEST_F(Upload, ServidorHttpsComCertificadoAutoassinadoFalhaNaVerificacao) {
    const std::string cert = (dir.path / "c.pem").string();
    const std::string key = (dir.path / "k.pem").string();
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                            key + "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl could not make a certificate";
    auto ssl = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    ASSERT_TRUE(ssl->is_valid());
    HttpPeer peer(std::move(ssl));
    std::atomic<int> recebidos{0};
    peer.svr->Post("/arquivo/upload", [&](const httplib::Request&, httplib::Response& res) {
        ++recebidos;
        res.set_content("{}", "application/json");
    });
    peer.Start();
    const auto [retorno, erro] =
        PostarNoWorker(peer.Url("https", "/arquivo/upload"), dir.File("a.txt", "x"));
    EXPECT_EQ(retorno, "");
    EXPECT_NE(erro.find("certificate"), std::string::npos) << erro;
    // The failure has to come from the handshake: the handler never ran, so no request with the
    // file's contents was handed to the server.
    EXPECT_EQ(recebidos, 0);
}

// A service that goes silent before the request is in: it never reads the request, or never
// even takes the connection (one that reads it and never answers is in the contract). The
// upload ends with libcurl's message once no byte has moved for the bound of the
// environment's setting (shortened here), as any other failure.
TEST_F(Upload, ServicoQueSeCalaEncerraOUploadComAMensagemDoCliente) {
    enum class TPeer { NaoLe, NaoAceita };
    struct Case {
        const char* nome;
        TPeer peer;
        const char* ajuste;
        const char* detalhe; // in the message, after libcurl's own text
    };
    const Case casos[] = {
        {"never reads", TPeer::NaoLe, "ORVANE_LIMITE_UPLOAD_PARADO_S", "too slow"},
        {"never takes the connection", TPeer::NaoAceita, "ORVANE_LIMITE_CONEXAO_UPLOAD_S", ""},
    };
    // More than the loopback's socket buffers hold, so that a peer that does not read stops
    // the body half-way.
    const std::string path = dir.File("grande.bin", BytesBinarios(24 * 1024 * 1024));
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        RawListener l;
        int fila1 = -1;
        std::atomic<bool> fim{false};
        std::thread peer;
        if (c.peer == TPeer::NaoAceita) {
            // A full accept queue: the kernel drops the next connection's SYNs, as a dead
            // link does.
            ::listen(l.fd, 0);
            fila1 = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(l.port));
            ASSERT_EQ(::connect(fila1, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        } else {
            peer = std::thread([&l, &fim] {
                const int s = l.Accept(30000);
                if (s < 0) {
                    return;
                }
                // Neither reads nor answers, until the client lets go.
                while (!fim) {
                    pollfd p{s, POLLRDHUP, 0};
                    if (::poll(&p, 1, 100) > 0) {
                        break;
                    }
                }
                ::close(s);
            });
        }
        setenv(c.ajuste, "2", 1);
        const auto [retorno, erro] = PostarNoWorker(l.Url(), path);
        unsetenv(c.ajuste);
        fim = true;
        if (peer.joinable()) {
            peer.join();
        }
        if (fila1 >= 0) {
            ::close(fila1);
        }
        EXPECT_EQ(retorno, "");
        EXPECT_EQ(erro.rfind("Timeout was reached", 0), 0u) << erro;
        EXPECT_NE(erro.find(c.detalhe), std::string::npos) << erro;
    }
}

// The bytes of the request body reach the owner as progress on its own thread: one report
// waits in the queue at a time however long the queue is not run, reports come at most every
// KIntervaloProgressoMs, the figures only grow up to the body's length, and none comes after
// the completion.
TEST_F(Upload, ProgressoChegaAoDonoEspacadoUmRelatoPorVez) {
    std::atomic<int> postados{0};
    TThreadHttpPost::InstalarPostador([&](std::function<void()> f) {
        ++postados;
        fila.Postar(std::move(f));
    });
    RawListener l;
    // A small receive window, read slowly: the transfer takes a few seconds.
    const int janela = 32 * 1024;
    ::setsockopt(l.fd, SOL_SOCKET, SO_RCVBUF, &janela, sizeof janela);
    const std::string path = dir.File("grande.bin", BytesBinarios(8u << 20));
    std::atomic<long long> tamanhoCorpo{-1};
    // The peer says when half the body is in (or it stops reading).
    std::promise<void> meioRecebido;
    bool meioAvisado = false;
    const auto avisarMeio = [&] {
        if (!meioAvisado) {
            meioAvisado = true;
            meioRecebido.set_value();
        }
    };
    std::thread peer([&] {
        const int c = l.Accept(30000);
        if (c < 0) {
            avisarMeio();
            return;
        }
        std::string req;
        char buf[16384];
        std::size_t fim = std::string::npos;
        long long esperado = -1;
        for (;;) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) {
                break;
            }
            req.append(buf, std::size_t(n));
            if (fim == std::string::npos && (fim = req.find("\r\n\r\n")) != std::string::npos) {
                const auto p = req.find("Content-Length: ");
                esperado = p < fim ? std::stoll(req.substr(p + 16)) : -1;
                tamanhoCorpo = esperado;
            }
            if (fim != std::string::npos &&
                static_cast<long long>(req.size() - fim - 4) >= esperado / 2) {
                avisarMeio();
            }
            if (fim != std::string::npos &&
                static_cast<long long>(req.size() - fim - 4) >= esperado) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        avisarMeio();
        const std::string resposta = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        ::send(c, resposta.data(), resposta.size(), MSG_NOSIGNAL);
        ::shutdown(c, SHUT_WR);
        while (::recv(c, buf, sizeof buf, 0) > 0) {
        }
        ::close(c);
    });

    TThreadHttpPost t;
    const std::string url = l.Url();
    t.SetarMetodo([url, path] { return SendPostData(url, path); });
    std::vector<std::pair<int64_t, int64_t>> relatos;
    bool completou = false;
    bool relatoDepois = false;
    t.SetOnProgress([&](TThreadHttpPost* s, int64_t feito, int64_t total) {
        EXPECT_EQ(s, &t);
        relatoDepois = relatoDepois || completou;
        relatos.emplace_back(feito, total);
    });
    t.SetOnTerminate([&](TThreadHttpPost*) { completou = true; });
    const auto inicio = std::chrono::steady_clock::now();
    t.Start();
    ASSERT_TRUE(fila.EsperarPendente());
    // Half the body goes out while the owner's thread is busy, many intervals long: one report
    // waits all along.
    meioRecebido.get_future().wait();
    EXPECT_EQ(postados.load(), 1) << "reports piled up while the owner's thread was busy";
    while (!completou && fila.RodarUma()) {
    }
    const auto duracao = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - inicio);
    peer.join();
    ASSERT_TRUE(completou);
    EXPECT_EQ(t.Erro(), "");
    EXPECT_EQ(t.Retorno(), "{}");
    EXPECT_FALSE(relatoDepois);
    ASSERT_GE(relatos.size(), 3u) << duracao.count() << " ms";
    EXPECT_LE(postados.load(), duracao.count() / TThreadHttpPost::KIntervaloProgressoMs + 2);
    int64_t anterior = 0;
    for (const auto& [feito, total] : relatos) {
        EXPECT_GE(feito, anterior);
        EXPECT_EQ(total, tamanhoCorpo.load());
        EXPECT_LE(feito, total);
        anterior = feito;
    }
    EXPECT_GT(anterior, 0);
}

} // namespace

// --- a proxy, or the service, that asks for a name and password

namespace {

// Gives the digest as 32 lower-case hex digits, the form in which Digest authentication feeds one
// hash into the next. Each byte yields its high half first: 0xA7 becomes "a7".
std::string Md5Hex(const std::string& texto) {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(texto.data(), texto.size(), bytes, &n, EVP_md5(), nullptr);
    static const char* const kHex = "0123456789abcdef";
    std::string r;
    for (unsigned int i = 0; i < n; ++i) {
        r += kHex[bytes[i] >> 4];
        r += kHex[bytes[i] & 15];
    }
    return r;
}

// A parameter `nome="valor"` of a Digest authorization.
std::string ParametroDigest(const std::string& autorizacao, const std::string& nome) {
    // The name must follow a space or a comma, so that looking for "nonce" does not stop inside
    // "cnonce". An absent parameter gives an empty string, which then fails the comparison in
    // Certa.
    const std::string marca = nome + "=\"";
    std::size_t p = autorizacao.find(" " + marca);
    if (p == std::string::npos) {
        p = autorizacao.find("," + marca);
    }
    if (p == std::string::npos) {
        return {};
    }
    // Skips the separator as well as the marker. In ` uri="/a"` the match is at 0 and the marker
    // has 5 characters, so the value starts at 6 and runs to the quote at 8.
    p += marca.size() + 1;
    return autorizacao.substr(p, autorizacao.find('"', p) - p);
}

// A proxy on loopback that asks for a name and password by Basic or by Digest (RFC 2069's
// form, without qop), connection by connection on threads of its own: it answers requests in
// absolute form itself when their Proxy-Authorization is right for "joana" and `senha`, and
// everything else (a tunnel included) with 407 and its challenge, on a connection kept open
// for the next try. Records every request's line and authorization.
class TProxyComSenha {
public:
    // The thread starts in the body, when the members it uses have been constructed, including
    // those declared after FThread.
    TProxyComSenha(bool digest, std::string senha) : FDigest(digest), FSenha(std::move(senha)) {
        FThread = std::thread([this] {
            while (!FParar) {
                // The short wait lets the loop look at FParar again about every 100 ms when nobody
                // connects.
                const int c = FEscuta.Accept(100);
                if (c >= 0) {
                    FConexoes.emplace_back([this, c] { Servir(c); });
                }
            }
        });
    }
    ~TProxyComSenha() {
        FParar = true;
        // The accepting thread is joined first, because it is the one that adds to FConexoes.
        // After that the vector no longer changes and can be walked without a lock. Each
        // connection's thread ends when its client closes or its receive limit passes.
        FThread.join();
        for (auto& t : FConexoes) {
            t.join();
        }
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(FEscuta.port); }
    std::vector<std::string> Pedidos() {
        // Returns a copy made under the lock, as connection threads may still be adding requests.
        std::lock_guard<std::mutex> l(FTrava);
        return FPedidos;
    }

private:
    static constexpr const char* kRealm = "Rede da empresa";
    // A fixed nonce is enough here, and it lets Certa compute the one response it accepts.
    static constexpr const char* kNonce = "b1f0c2d3e4";

    bool Certa(const std::string& metodo, const std::string& autorizacao) const {
        if (!FDigest) {
            // The `true` asks for the proxy form of the header. `second` is its value, the scheme
            // and encoded credentials together, so the comparison is of the whole text.
            return autorizacao ==
                   httplib::make_basic_authentication_header("joana", FSenha, true).second;
        }
        if (autorizacao.rfind("Digest ", 0) != 0 ||
            ParametroDigest(autorizacao, "username") != "joana") {
            return false;
        }
        // The expected response is MD5(HA1:nonce:HA2), where HA1 hashes name, realm and password,
        // and HA2 hashes method and uri. The uri is taken from the client's own header, since that
        // is the text the client hashed.
        const std::string ha1 = Md5Hex(std::string("joana:") + kRealm + ":" + FSenha);
        const std::string ha2 = Md5Hex(metodo + ":" + ParametroDigest(autorizacao, "uri"));
        return ParametroDigest(autorizacao, "response") == Md5Hex(ha1 + ":" + kNonce + ":" + ha2);
    }

    void Servir(int c) {
        // After 30 seconds of silence recv fails and LerPedido returns what it has, so an idle
        // connection kept open by the client cannot block the destructor's join for good.
        timeval limite{30, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        for (;;) {
            const std::string pedido = LerPedido(c);
            const std::size_t fimLinha = pedido.find("\r\n");
            if (fimLinha == std::string::npos) {
                break;
            }
            const std::string linha = pedido.substr(0, fimLinha);
            std::string autorizacao;
            const std::string marca = "\r\nProxy-Authorization: ";
            if (const std::size_t p = pedido.find(marca); p != std::string::npos) {
                // The value runs from the end of the marker to the next CRLF. The marker begins
                // with a CRLF itself, so it matches only at the start of a header line.
                autorizacao = pedido.substr(
                    p + marca.size(), pedido.find("\r\n", p + marca.size()) - p - marca.size());
            }
            {
                std::lock_guard<std::mutex> l(FTrava);
                FPedidos.push_back(linha + (autorizacao.empty() ? "" : " | " + autorizacao));
            }
            std::string resposta;
            // A tunnel is refused whatever its authorization, so the https case sees the 407 as
            // the answer to CONNECT. For other methods the first word of the line goes into the
            // Digest check.
            if (linha.rfind("CONNECT ", 0) != 0 &&
                Certa(linha.substr(0, linha.find(' ')), autorizacao)) {
                // 15 is the length of {"via":"proxy"}. The reply's length has to be exact because
                // the connection stays open and its end cannot mark the end of the body.
                resposta = "HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n{\"via\":\"proxy\"}";
            } else {
                resposta = std::string("HTTP/1.1 407 Proxy Authentication Required\r\n"
                                       "Proxy-Authenticate: ") +
                           (FDigest ? std::string("Digest realm=\"") + kRealm + "\", nonce=\"" +
                                          kNonce + "\""
                                    : std::string("Basic realm=\"") + kRealm + "\"") +
                           "\r\nContent-Length: 0\r\n\r\n";
            }
            ::send(c, resposta.data(), resposta.size(), MSG_NOSIGNAL);
        }
        ::close(c);
    }

    bool FDigest;
    std::string FSenha;
    RawListener FEscuta;
    std::atomic<bool> FParar{false};
    std::thread FThread;
    std::vector<std::thread> FConexoes;
    std::mutex FTrava;
    std::vector<std::string> FPedidos;
};

// The proxy variables of the environment, removed for one test and restored after.
class TAmbienteProxy : public nTeste::TnAmbienteTeste {
public:
    TAmbienteProxy()
        : TnAmbienteTeste({"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY"}) {}
};

} // namespace

TEST_F(Upload, UsuarioESenhaDoProxyVemDaConfiguracaoOuDoQueOUsuarioDeu) {
    // Declared first, so the machine's own variables are cleared before the cases set theirs and
    // are put back even if an assertion ends the test early.
    TAmbienteProxy ambiente;
    const std::string path = dir.File("a.txt", "x");
    const std::string recusa = "HTTP/1.1 407 Proxy Authentication Required";
    struct Case {
        const char* nome;
        bool digest;
        std::string senhaDoProxy;
        std::string credenciaisNaConfiguracao;         // "user:password@" in http_proxy, or ""
        std::optional<nPlatform::TnCredenciais> dadas; // what the user gave the page
        std::string url;
        std::string erro;
    };
    // The host in the addresses needs no name lookup here, as the client hands the request to the
    // proxy. The percent-encoded case has a password containing "@" and ":", which written raw
    // would be taken for separators of the address.
    const Case casos[] = {
        {"given by the user", false, "s3nha", "", nPlatform::TnCredenciais{"joana", "s3nha"},
         "http://servico.orvane.test/arquivo/upload", ""},
        {"in the setting", false, "s3nha", "joana:s3nha@", std::nullopt,
         "http://servico.orvane.test/arquivo/upload", ""},
        {"in the setting, percent-encoded", false, "s3@nh:a", "joana:s3%40nh%3Aa@", std::nullopt,
         "http://servico.orvane.test/arquivo/upload", ""},
        {"given and refused", false, "s3nha", "", nPlatform::TnCredenciais{"joana", "errada"},
         "http://servico.orvane.test/arquivo/upload", recusa},
        {"none", false, "s3nha", "", std::nullopt, "http://servico.orvane.test/arquivo/upload",
         recusa},
        {"refused for a tunnel", false, "s3nha", "", nPlatform::TnCredenciais{"joana", "errada"},
         "https://servico.orvane.test/arquivo/upload", recusa},
        {"Digest, given by the user", true, "s3nha", "", nPlatform::TnCredenciais{"joana", "s3nha"},
         "http://servico.orvane.test/arquivo/upload", ""},
        {"Digest, given and refused", true, "s3nha", "",
         nPlatform::TnCredenciais{"joana", "errada"}, "http://servico.orvane.test/arquivo/upload",
         recusa},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        TProxyComSenha proxy(c.digest, c.senhaDoProxy);
        const std::string setting = "http://" + c.credenciaisNaConfiguracao + proxy.Url().substr(7);
        ::setenv("http_proxy", setting.c_str(), 1);
        ::setenv("https_proxy", setting.c_str(), 1);
        // Credentials are stored under the proxy's separated address, the same key that is used to
        // forget them after the upload.
        const nPlatform::TnProxySeparado alvo = nPlatform::SepararCredenciais(proxy.Url());
        if (c.dadas) {
            nPlatform::GuardarCredenciais(alvo.alvo, *c.dadas);
        }
        const auto [retorno, erro] = PostarNoWorker(c.url, path);
        // Forgotten before the checks, so that neither a later case nor a failed assertion leaves
        // them behind for another upload.
        nPlatform::EsquecerCredenciais(alvo.alvo);
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(retorno, c.erro.empty() ? "{\"via\":\"proxy\"}" : "");
        const std::vector<std::string> pedidos = proxy.Pedidos();
        ASSERT_FALSE(pedidos.empty());
        // A name and password, when there are any, go with the try after the challenge.
        const bool comCredenciais = c.dadas || !c.credenciaisNaConfiguracao.empty();
        // The last request is the one that counts: earlier ones may have gone without
        // authorization and merely drawn the challenge. The proxy's scheme decides which word has
        // to follow the separator.
        EXPECT_EQ(pedidos.back().find(c.digest ? " | Digest " : " | Basic ") != std::string::npos,
                  comCredenciais)
            << pedidos.back();
    }
}

// Uploads twice to the same address, before and after credentials are stored for its site, so the
// stored pair is the one thing that can turn the refusal into a success.
TEST_F(Upload, OServicoRecebeOUsuarioEASenhaDadosASuaPagina) {
    HttpPeer peer;
    std::atomic<int> autorizados{0};
    const std::string esperado = httplib::make_basic_authentication_header("joana", "s3nha").second;
    peer.svr->Post("/arquivo/upload", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != esperado) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"Atendimento\"");
            return;
        }
        ++autorizados;
        res.set_content("{}", "application/json");
    });
    peer.Start();
    const std::string path = dir.File("a.txt", "x");
    const std::string url = peer.Url("http", "/arquivo/upload");
    EXPECT_EQ(PostarNoWorker(url, path).second, "HTTP/1.1 401 Unauthorized");
    const auto site = nPlatform::SiteDoEndereco(url);
    ASSERT_TRUE(site);
    nPlatform::GuardarCredenciais(*site, {"joana", "s3nha"});
    const auto [retorno, erro] = PostarNoWorker(url, path);
    // Removed before the expectations, so the stored pair does not reach other tests in the same
    // process.
    nPlatform::EsquecerCredenciais(*site);
    EXPECT_EQ(erro, "");
    EXPECT_EQ(retorno, "{}");
    // One accepted request in total: the first upload was never authorized, and the second was not
    // sent again after it had succeeded.
    EXPECT_EQ(autorizados, 1);
}

#endif
