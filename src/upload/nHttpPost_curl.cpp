// The upload on libcurl: a fresh easy handle per call, so calls share nothing and several can
// run at once on different threads.
#include "upload/nHttpPost_U.h"

#include "platform/nCredenciais_U.h"
#include "platform/nPlatform_U.h"
#include "upload/nLimites_U.h"
#include "upload/nOrvaneArquivos_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace nUpload {

namespace {

// How long the process may take at exit for abandoned uploads to unwind; they are told to
// stop and their sockets are shut down, so this is only reached by a stuck library call.
constexpr int KEsperaSaidaMs = 2000;

// libcurl's functions. Off Windows they come from the library loaded at the first upload
// (nPlatform): linked with the program, the library and the dozens it pulls in would lengthen
// every start.
struct TnCurl {
    CURLcode (*global_init)(long);
    const char* (*easy_strerror)(CURLcode);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    curl_mime* (*mime_init)(CURL*);
    curl_mimepart* (*mime_addpart)(curl_mime*);
    CURLcode (*mime_name)(curl_mimepart*, const char*);
    CURLcode (*mime_filename)(curl_mimepart*, const char*);
    CURLcode (*mime_type)(curl_mimepart*, const char*);
    CURLcode (*mime_data_cb)(curl_mimepart*, curl_off_t, curl_read_callback, curl_seek_callback,
                             curl_free_callback, void*);
    void (*mime_free)(curl_mime*);
    curl_version_info_data* (*version_info)(CURLversion);
};

#ifdef ORVANE_CURL_LIGADA
// Linked with the program: the table is its own functions.
TnCurl CarregarCurl() {
    return TnCurl{&curl_global_init,  &curl_easy_strerror, &curl_easy_init,     &curl_easy_setopt,
                  &curl_easy_perform, &curl_easy_getinfo,  &curl_easy_cleanup,  &curl_mime_init,
                  &curl_mime_addpart, &curl_mime_name,     &curl_mime_filename, &curl_mime_type,
                  &curl_mime_data_cb, &curl_mime_free,     &curl_version_info};
}
#else
template <typename F> void Resolver(void* biblioteca, const char* nome, F& funcao) {
    funcao = reinterpret_cast<F>(nPlatform::SimboloBiblioteca(biblioteca, nome));
    if (funcao == nullptr) {
        throw std::runtime_error(std::string("libcurl: ") + nome + " not found");
    }
}

TnCurl CarregarCurl() {
    std::string erro;
    void* b = nPlatform::AbrirBibliotecaHttp(erro);
    if (b == nullptr) {
        throw std::runtime_error("libcurl: " + erro);
    }
    TnCurl c{};
    Resolver(b, "curl_global_init", c.global_init);
    Resolver(b, "curl_easy_strerror", c.easy_strerror);
    Resolver(b, "curl_easy_init", c.easy_init);
    Resolver(b, "curl_easy_setopt", c.easy_setopt);
    Resolver(b, "curl_easy_perform", c.easy_perform);
    Resolver(b, "curl_easy_getinfo", c.easy_getinfo);
    Resolver(b, "curl_easy_cleanup", c.easy_cleanup);
    Resolver(b, "curl_mime_init", c.mime_init);
    Resolver(b, "curl_mime_addpart", c.mime_addpart);
    Resolver(b, "curl_mime_name", c.mime_name);
    Resolver(b, "curl_mime_filename", c.mime_filename);
    Resolver(b, "curl_mime_type", c.mime_type);
    Resolver(b, "curl_mime_data_cb", c.mime_data_cb);
    Resolver(b, "curl_mime_free", c.mime_free);
    Resolver(b, "curl_version_info", c.version_info);
    return c;
}

#endif

// Loaded and initialised once, by the first upload (IniciarCurlUmaVez).
TnCurl gCurl{};

void IniciarCurlUmaVez() {
    static std::once_flag umaVez;
    std::call_once(umaVez, [] {
        gCurl = CarregarCurl();
        const CURLcode rc = gCurl.global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            throw std::runtime_error(gCurl.easy_strerror(rc));
        }
        // Registered after the TLS library's own exit handler, so it runs first: abandoned
        // transfers end before that library is cleaned up under them.
        std::atexit([] { TThreadHttpPost::EncerrarTrabalhosEmCurso(KEsperaSaidaMs); });
    });
}

// The file being sent, opened by us before any connection so that an unreadable file fails
// the call without contacting the service.
struct TnArquivoEnvio {
    std::ifstream Fluxo;
    curl_off_t Tamanho = 0;

    explicit TnArquivoEnvio(const std::string& APath) {
        const std::filesystem::path caminho(
            std::u8string(reinterpret_cast<const char8_t*>(APath.data()), APath.size()));
        errno = 0;
        std::error_code ec;
        if (std::filesystem::is_directory(caminho, ec)) {
            Falhar(APath, EISDIR);
        }
        Fluxo.open(caminho, std::ios::binary);
        if (!Fluxo.is_open()) {
            Falhar(APath, errno != 0 ? errno : ENOENT);
        }
        Fluxo.seekg(0, std::ios::end);
        const std::streamoff fim = Fluxo.tellg();
        if (fim < 0) {
            Falhar(APath, errno != 0 ? errno : EIO);
        }
        Tamanho = static_cast<curl_off_t>(fim);
        Fluxo.seekg(0, std::ios::beg);
    }

    [[noreturn]] static void Falhar(const std::string& APath, int AErrno) {
        throw std::runtime_error("Cannot open file \"" + APath + "\". " +
                                 std::generic_category().message(AErrno));
    }

    static size_t Ler(char* buffer, size_t size, size_t nitems, void* arg) {
        auto* self = static_cast<TnArquivoEnvio*>(arg);
        self->Fluxo.read(buffer, static_cast<std::streamsize>(size * nitems));
        if (self->Fluxo.bad()) {
            return CURL_READFUNC_ABORT;
        }
        return static_cast<size_t>(self->Fluxo.gcount());
    }

    static int Posicionar(void* arg, curl_off_t offset, int origin) {
        auto* self = static_cast<TnArquivoEnvio*>(arg);
        self->Fluxo.clear();
        const auto direcao = origin == SEEK_END   ? std::ios::end
                             : origin == SEEK_CUR ? std::ios::cur
                                                  : std::ios::beg;
        self->Fluxo.seekg(static_cast<std::streamoff>(offset), direcao);
        return self->Fluxo.fail() ? CURL_SEEKFUNC_FAIL : CURL_SEEKFUNC_OK;
    }
};

// The sockets of one transfer, so that abandonment can wake a transfer that waits on the
// network instead of leaving it until the next progress report.
struct TnConexoes {
    std::mutex Trava;
    std::set<curl_socket_t> Abertas;
    std::atomic<bool> Abortar{false};

    void AbortarTudo() {
        std::lock_guard<std::mutex> trava(Trava);
        Abortar = true;
        for (curl_socket_t s : Abertas) {
            nPlatform::DesligarSocket(static_cast<std::intptr_t>(s));
        }
    }

    static curl_socket_t Abrir(void* clientp, curlsocktype, struct curl_sockaddr* endereco) {
        auto* self = static_cast<TnConexoes*>(clientp);
        std::lock_guard<std::mutex> trava(self->Trava);
        if (self->Abortar) {
            return CURL_SOCKET_BAD;
        }
        // Programs the client starts while an upload runs must not inherit the connection.
        const std::intptr_t s = nPlatform::AbrirSocketNaoHerdavel(
            endereco->family, endereco->socktype, endereco->protocol);
        if (s == -1) {
            return CURL_SOCKET_BAD;
        }
        self->Abertas.insert(static_cast<curl_socket_t>(s));
        return static_cast<curl_socket_t>(s);
    }

    static int Fechar(void* clientp, curl_socket_t s) {
        auto* self = static_cast<TnConexoes*>(clientp);
        std::lock_guard<std::mutex> trava(self->Trava);
        self->Abertas.erase(s);
        return nPlatform::FecharSocket(static_cast<std::intptr_t>(s));
    }

    static int Progresso(void* clientp, curl_off_t, curl_off_t, curl_off_t ultotal,
                         curl_off_t ulnow) {
        TThreadHttpPost::InformarProgresso(ulnow, ultotal);
        return static_cast<TnConexoes*>(clientp)->Abortar ? 1 : 0;
    }
};

// Watches the abandonment signal of the calling worker for the length of one transfer.
class TnVigiaAbandono {
public:
    explicit TnVigiaAbandono(TnConexoes& AConexoes)
        : FSinal(TThreadHttpPost::SinalDaThreadAtual()) {
        if (FSinal) {
            FSinal->SetarAoAbandonar([&AConexoes] { AConexoes.AbortarTudo(); });
        }
    }
    ~TnVigiaAbandono() {
        if (FSinal) {
            FSinal->SetarAoAbandonar({});
        }
    }
    TnVigiaAbandono(const TnVigiaAbandono&) = delete;
    TnVigiaAbandono& operator=(const TnVigiaAbandono&) = delete;

private:
    TnSinalAbandono* FSinal;
};

// The reply body, up to its bound: a body that would cross it ends the transfer there.
struct TnCorpoResposta {
    std::string Texto;
    bool Excedeu = false;

    static size_t Guardar(char* dados, size_t size, size_t nmemb, void* userdata) {
        auto* self = static_cast<TnCorpoResposta*>(userdata);
        const size_t n = size * nmemb;
        if (n > KMaxRespostaUpload - self->Texto.size()) {
            self->Excedeu = true;
            return CURL_WRITEFUNC_ERROR;
        }
        self->Texto.append(dados, n);
        return n;
    }
};

// Keeps the last status line: an interim "100 Continue" is followed by the final one.
size_t GuardarLinhaStatus(char* dados, size_t size, size_t nitems, void* userdata) {
    std::string linha(dados, size * nitems);
    if (linha.rfind("HTTP/", 0) == 0) {
        while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) {
            linha.pop_back();
        }
        *static_cast<std::string*>(userdata) = std::move(linha);
    }
    return size * nitems;
}

struct TnLiberarEasy {
    void operator()(CURL* h) const { gCurl.easy_cleanup(h); }
};
struct TnLiberarMime {
    void operator()(curl_mime* m) const { gCurl.mime_free(m); }
};

[[noreturn]] void FalharCurl(CURLcode ACodigo, const char* ADetalhe) {
    std::string mensagem = gCurl.easy_strerror(ACodigo);
    if (ADetalhe != nullptr && *ADetalhe != '\0') {
        mensagem += ": ";
        mensagem += ADetalhe;
    }
    throw std::runtime_error(mensagem);
}

// Whether the address names a server the way libcurl reads it: the part after "scheme://"
// up to the path, query or fragment, less any user information and port, is not empty. An
// address without one (e.g. "https:///arquivo/upload" from an empty root) would otherwise
// have its first path segment taken for a host name and looked up.
bool TemServidor(std::string_view AUrl) {
    const std::size_t esquema = AUrl.find("://");
    std::string_view autoridade =
        esquema == std::string_view::npos ? AUrl : AUrl.substr(esquema + 3);
    autoridade = autoridade.substr(0, autoridade.find_first_of("/?#"));
    if (const std::size_t arroba = autoridade.rfind('@'); arroba != std::string_view::npos) {
        autoridade.remove_prefix(arroba + 1);
    }
    if (!autoridade.empty() && autoridade.front() == '[') {
        return autoridade.size() > 2 && autoridade[1] != ']';
    }
    return !autoridade.substr(0, autoridade.find(':')).empty();
}

} // namespace

} // namespace nUpload

namespace TnOrvaneUtils {

using namespace nUpload;

std::string SendPostData(const std::string& AUrl, const std::string& APath) {
    if (!TemServidor(AUrl)) {
        throw std::runtime_error("Endereço de envio sem servidor: " + AUrl);
    }
    TnArquivoEnvio arquivo(APath);
    IniciarCurlUmaVez();

    // Declared before the handle, which refers to them until its cleanup (that closes the
    // cached connection through `conexoes`).
    TnConexoes conexoes;
    TnCorpoResposta resposta;
    std::string linhaStatus;
    char detalhe[CURL_ERROR_SIZE] = {};
    std::unique_ptr<CURL, TnLiberarEasy> easy(gCurl.easy_init());
    if (!easy) {
        FalharCurl(CURLE_FAILED_INIT, nullptr);
    }
    std::unique_ptr<curl_mime, TnLiberarMime> corpo(gCurl.mime_init(easy.get()));
    if (!corpo) {
        FalharCurl(CURLE_OUT_OF_MEMORY, nullptr);
    }
    curl_mimepart* parte = gCurl.mime_addpart(corpo.get());
    const std::string nomeArquivo = nPlatform::NomeDoArquivo(APath);
    if (parte == nullptr || gCurl.mime_name(parte, "File1") != CURLE_OK ||
        gCurl.mime_filename(parte, nomeArquivo.c_str()) != CURLE_OK ||
        gCurl.mime_type(parte, "application/octet-stream") != CURLE_OK ||
        gCurl.mime_data_cb(parte, arquivo.Tamanho, &TnArquivoEnvio::Ler,
                           &TnArquivoEnvio::Posicionar, nullptr, &arquivo) != CURLE_OK) {
        FalharCurl(CURLE_OUT_OF_MEMORY, nullptr);
    }

    // The proxy the chat page follows too, decided here for this address; libcurl's own
    // reading of the environment is overridden by both settings.
    const nPlatform::TnProxySeparado proxy =
        nPlatform::SepararCredenciais(nPlatform::ProxyParaUrl(AUrl));
    // The name and password the proxy setting carries, or the ones the user gave the chat
    // page for this proxy; whatever scheme the proxy asks for (Basic, Digest, NTLM,
    // Negotiate), libcurl answers it with them.
    const std::optional<nPlatform::TnCredenciais> credenciaisProxy =
        nPlatform::CredenciaisDoProxy(proxy);
    // A site that asked the chat page for a name and password gets the same for its uploads.
    const std::optional<nPlatform::TnAlvoCredenciais> site = nPlatform::SiteDoEndereco(AUrl);
    const std::optional<nPlatform::TnCredenciais> credenciaisSite =
        site ? nPlatform::CredenciaisGuardadas(*site) : std::nullopt;

    CURL* h = easy.get();
    gCurl.easy_setopt(h, CURLOPT_URL, AUrl.c_str());
    gCurl.easy_setopt(h, CURLOPT_PROXY, proxy.proxy.c_str());
    gCurl.easy_setopt(h, CURLOPT_NOPROXY, "");
    if (credenciaisProxy) {
        gCurl.easy_setopt(h, CURLOPT_PROXYUSERNAME, credenciaisProxy->usuario.c_str());
        gCurl.easy_setopt(h, CURLOPT_PROXYPASSWORD, credenciaisProxy->senha.c_str());
        gCurl.easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    } else if (!proxy.proxy.empty()) {
        // A company proxy that asks for the user's logon is answered with the user's own
        // credentials, as the page's engine does: on Windows the logon (SSPI, Negotiate or
        // NTLM), elsewhere the Kerberos ticket (GSS-API, Negotiate).
        const int recursos = gCurl.version_info(CURLVERSION_NOW)->features;
        if ((recursos & CURL_VERSION_SSPI) != 0) {
            gCurl.easy_setopt(h, CURLOPT_PROXYUSERPWD, ":");
            gCurl.easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_NEGOTIATE | CURLAUTH_NTLM);
        } else if ((recursos & CURL_VERSION_GSSAPI) != 0) {
            gCurl.easy_setopt(h, CURLOPT_PROXYUSERPWD, ":");
            gCurl.easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_NEGOTIATE);
        }
    }
    if (credenciaisSite) {
        gCurl.easy_setopt(h, CURLOPT_USERNAME, credenciaisSite->usuario.c_str());
        gCurl.easy_setopt(h, CURLOPT_PASSWORD, credenciaisSite->senha.c_str());
        gCurl.easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    gCurl.easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // A service that goes silent (a dead link, a proxy that hangs) ends the upload with
    // libcurl's message; a large file on a slow link is never cut short while bytes move.
    gCurl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(SegundosConexaoUpload()));
    gCurl.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    gCurl.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(SegundosUploadParado()));
    gCurl.easy_setopt(h, CURLOPT_MIMEPOST, corpo.get());
    gCurl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    gCurl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    gCurl.easy_setopt(h, CURLOPT_ERRORBUFFER, detalhe);
    gCurl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &TnCorpoResposta::Guardar);
    gCurl.easy_setopt(h, CURLOPT_WRITEDATA, &resposta);
    gCurl.easy_setopt(h, CURLOPT_HEADERFUNCTION, &GuardarLinhaStatus);
    gCurl.easy_setopt(h, CURLOPT_HEADERDATA, &linhaStatus);
    gCurl.easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &TnConexoes::Abrir);
    gCurl.easy_setopt(h, CURLOPT_OPENSOCKETDATA, &conexoes);
    gCurl.easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &TnConexoes::Fechar);
    gCurl.easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &conexoes);
    gCurl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    gCurl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TnConexoes::Progresso);
    gCurl.easy_setopt(h, CURLOPT_XFERINFODATA, &conexoes);

    CURLcode rc;
    {
        TnVigiaAbandono vigia(conexoes);
        rc = gCurl.easy_perform(h);
    }
    long status = 0;
    gCurl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    const bool sucesso = status >= 200 && status <= 299;
    if (rc == CURLE_WRITE_ERROR && resposta.Excedeu && sucesso) {
        throw std::runtime_error(KRespostaGrandeDemais);
    }
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && resposta.Excedeu)) {
        // A tunnel the proxy refused (https through it): its own answer says why, e.g.
        // "HTTP/1.1 407 Proxy Authentication Required" when it turned the credentials down.
        long statusTunel = 0;
        gCurl.easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &statusTunel);
        if (statusTunel == 407 && linhaStatus.rfind("HTTP/", 0) == 0) {
            throw std::runtime_error(linhaStatus);
        }
        FalharCurl(rc, detalhe);
    }
    if (!sucesso) {
        throw std::runtime_error(linhaStatus.empty() ? "HTTP " + std::to_string(status)
                                                     : linhaStatus);
    }
    return nPlatform::DeAnsi(resposta.Texto);
}

} // namespace TnOrvaneUtils

namespace nUpload {

std::string EnviarAnexo(const std::string& AUrl, const std::string& APath) {
    std::string retorno = TnOrvaneUtils::SendPostData(AUrl, APath);
    if (!RetornoTemArquivo(retorno)) {
        throw std::runtime_error(KRetornoSemArquivo);
    }
    return retorno;
}

} // namespace nUpload
