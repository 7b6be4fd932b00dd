// The upload on Windows: libcurl with Schannel, first the contract every system keeps
// (comum/nContratoUpload_U.h), then against a loopback peer of this program and,
// for https, an HTTPS peer with a self-signed certificate started by prefixo-wine-sem-rede.sh
// (the test runs in a network namespace of its own: names that only a proxy knows are never
// looked up outside). The proxy comes from the user's Internet settings, written into the
// registry as the system's own settings dialog writes them.
#ifdef ORVANE_WITH_CURL

#include "comum/nContratoUpload_U.h"
#include "comum/nPeerHttp_U.h"
#include "platform/nCredenciais_U.h"
#include "platform/nPlatform_U.h"
#include "support/nWinTest_U.h"
#include "upload/nHttpPost_U.h"
#include "upload/nOrvaneArquivos_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <wincrypt.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using nContratoUpload::BytesBinarios;
using nTeste::TPedidoHttp;
using nTeste::TPeerHttp;
using nWinTest::TPastaTemporaria;
using TnOrvaneUtils::SendPostData;

namespace {

const wchar_t KChaveInternet[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const wchar_t KChaveConexoes[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
const wchar_t KEventoRecebido[] = L"orvane_upload_teste_recebido";

// DefaultConnectionSettings as the Internet settings dialog stores it: version, counter,
// flags (1 direct, 2 manual proxy, 4 configuration script, 8 automatic detection), then the
// proxy, the bypass list and the script address, each as length and ANSI bytes.
void EscreverConexao(DWORD flags, const std::string& proxy = "", const std::string& excecoes = "",
                     const std::string& script = "") {
    std::string blob;
    auto dword = [&](DWORD v) {
        for (int i = 0; i < 4; ++i)
            blob += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto texto = [&](const std::string& s) {
        dword(static_cast<DWORD>(s.size()));
        blob += s;
    };
    dword(0x46);
    dword(0);
    dword(flags);
    texto(proxy);
    texto(excecoes);
    texto(script);
    blob.append(32, '\0');
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, KChaveConexoes, L"DefaultConnectionSettings",
                              REG_BINARY, blob.data(), static_cast<DWORD>(blob.size())),
              ERROR_SUCCESS);
}

void EscreverValor(const wchar_t* nome, const std::string& valor) {
    const std::wstring w = nWinTest::Largo(valor);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, KChaveInternet, nome, REG_SZ, w.c_str(),
                              static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void EscreverNumero(const wchar_t* nome, DWORD valor) {
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, KChaveInternet, nome, REG_DWORD, &valor, sizeof valor),
        ERROR_SUCCESS);
}

void LimparConfigInternet() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, KChaveConexoes, L"DefaultConnectionSettings");
    for (const wchar_t* nome : {L"ProxyEnable", L"ProxyServer", L"ProxyOverride", L"AutoConfigURL"})
        RegDeleteKeyValueW(HKEY_CURRENT_USER, KChaveInternet, nome);
}

std::string Variavel(const wchar_t* nome) {
    wchar_t v[512];
    const DWORD n = GetEnvironmentVariableW(nome, v, 512);
    return n == 0 || n >= 512 ? std::string() : nWinTest::Estreito(std::wstring(v, n));
}

// Starts a helper program with the raw command-line tail, with
// `bInheritHandles` on as console commands are started when `herdar`.
PROCESS_INFORMATION IniciarFilho(const std::string& programa, const std::wstring& cauda,
                                 bool herdar) {
    std::wstring linha = L"\"" + nWinTest::Largo(programa) + L"\" " + cauda;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, linha.data(), nullptr, nullptr, herdar ? TRUE : FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        pi = {};
    return pi;
}

class UploadNoWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // A direct connection unless a test says otherwise (and no automatic detection).
        LimparConfigInternet();
        EscreverConexao(1);
    }
    void TearDown() override { LimparConfigInternet(); }

    std::string Arquivo(const std::string& relativo, const std::string& bytes) {
        nWinTest::GravarBytes(FPasta.Em(relativo), bytes);
        return FPasta.Em(relativo);
    }

    // The error of an upload, or "" when it succeeded.
    static std::string Erro(const std::string& url, const std::string& arquivo) {
        try {
            SendPostData(url, arquivo);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    TPastaTemporaria FPasta;
};

} // namespace

TEST_F(UploadNoWindows, FecharOProgramaDuranteUmUploadEncerraOEAConexao) {
    const std::string caminho = Arquivo("relatório.pdf", BytesBinarios(1000));
    HANDLE recebido = CreateEventW(nullptr, TRUE, FALSE, KEventoRecebido);
    ASSERT_NE(recebido, nullptr);
    TPeerHttp peer([&](const TPedidoHttp&) {
        SetEvent(recebido);
        return std::string(); // never answers
    });
    // The helper program starts the upload and returns from main once the request is here.
    SetEnvironmentVariableW(L"ORVANE_UPLOAD_URL",
                            nWinTest::Largo(peer.Url("/arquivo/upload")).c_str());
    SetEnvironmentVariableW(L"ORVANE_UPLOAD_ARQUIVO", nWinTest::Largo(caminho).c_str());
    SetEnvironmentVariableW(L"ORVANE_UPLOAD_EVENTO", KEventoRecebido);
    PROCESS_INFORMATION filho =
        IniciarFilho(nWinTest::ProgramaAuxiliar("orvane_upload_filho"), L"", false);
    SetEnvironmentVariableW(L"ORVANE_UPLOAD_URL", nullptr);
    SetEnvironmentVariableW(L"ORVANE_UPLOAD_ARQUIVO", nullptr);
    SetEnvironmentVariableW(L"ORVANE_UPLOAD_EVENTO", nullptr);
    ASSERT_NE(filho.hProcess, nullptr);
    ASSERT_TRUE(peer.EsperarPedidos(1, 60000));
    // The process ends although its upload never got an answer.
    EXPECT_EQ(WaitForSingleObject(filho.hProcess, 60000), WAIT_OBJECT_0);
    DWORD codigo = 1;
    GetExitCodeProcess(filho.hProcess, &codigo);
    EXPECT_EQ(codigo, 0u);
    EXPECT_TRUE(peer.EsperarFechamento(0, 60000));
    TerminateProcess(filho.hProcess, 1);
    CloseHandle(filho.hThread);
    CloseHandle(filho.hProcess);
    CloseHandle(recebido);
}

TEST_F(UploadNoWindows, ProgramasIniciadosDuranteUmUploadNaoHerdamAConexao) {
    const std::string caminho = Arquivo("a.txt", "x");
    PROCESS_INFORMATION filho{};
    TPeerHttp peer([&](const TPedidoHttp&) {
        // Started while the upload's connection is open, inheriting every inheritable handle
        // as the console commands do.
        filho = IniciarFilho(nWinTest::ProgramaAuxiliar("orvane_dorme"), L"120000", true);
        return TPeerHttp::Resposta("200 OK", "{}");
    });
    EXPECT_EQ(SendPostData(peer.Url("/arquivo/upload"), caminho), "{}");
    ASSERT_NE(filho.hProcess, nullptr);
    // The client's close reaches the peer while the child still runs: the child holds no
    // copy of the connection.
    EXPECT_TRUE(peer.EsperarFechamento(0, 60000));
    EXPECT_EQ(WaitForSingleObject(filho.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(filho.hProcess, 0);
    WaitForSingleObject(filho.hProcess, 10000);
    CloseHandle(filho.hThread);
    CloseHandle(filho.hProcess);
}

TEST_F(UploadNoWindows, HttpsConfiaNasRaizesDoRepositorioDoWindows) {
    // Schannel checks the server against the user's certificate store, where companies put
    // their own roots: the peer's self-signed certificate, once a root there, is accepted.
    // (Wine's Schannel does not check server certificates at all, so the refusal of an
    // untrusted one cannot be seen here; the Linux tier shows it for the OpenSSL build.)
    const std::string porta = Variavel(L"ORVANE_TLS_PORTA");
    const std::string certificado = Variavel(L"ORVANE_TLS_CERT");
    ASSERT_FALSE(porta.empty()) << "run through tests/windows/prefixo-wine-sem-rede.sh";
    std::string caminho = "Z:" + certificado;
    for (char& c : caminho)
        if (c == '/')
            c = '\\';
    const std::string pem = nWinTest::LerBytes(caminho);
    DWORD tamanho = 0;
    ASSERT_TRUE(CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &tamanho,
                                     nullptr, nullptr));
    std::string der(tamanho, '\0');
    ASSERT_TRUE(CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER,
                                     reinterpret_cast<BYTE*>(der.data()), &tamanho, nullptr,
                                     nullptr));
    HCERTSTORE raizes =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    ASSERT_NE(raizes, nullptr);
    PCCERT_CONTEXT adicionado = nullptr;
    ASSERT_TRUE(CertAddEncodedCertificateToStore(raizes, X509_ASN_ENCODING,
                                                 reinterpret_cast<const BYTE*>(der.data()), tamanho,
                                                 CERT_STORE_ADD_REPLACE_EXISTING, &adicionado));

    ASSERT_TRUE(nPlatform::CriarPasta(FPasta.Em("Área de Trabalho")));
    const std::string bytes = BytesBinarios(5000);
    std::string retorno;
    std::string erro;
    try {
        retorno = SendPostData("https://127.0.0.1:" + porta + "/arquivo/upload",
                               Arquivo("Área de Trabalho\\ação.bin", bytes));
    } catch (const std::exception& e) {
        erro = e.what();
    }
    CertDeleteCertificateFromStore(adicionado);
    CertCloseStore(raizes, 0);
    EXPECT_EQ(erro, "");
    // The multipart body: both boundaries, the part's header and the file.
    EXPECT_EQ(retorno.rfind("{\"bytes\":", 0), 0u) << retorno;
    const size_t recebidos = std::stoul(retorno.substr(9));
    EXPECT_GT(recebidos, bytes.size() + 100);
    EXPECT_LT(recebidos, bytes.size() + 400);
}

// --- the proxy of the user's Internet settings

namespace {

// A recording proxy that answers every request itself.
struct TProxyGravador {
    TPeerHttp peer{[](const TPedidoHttp& p) {
        if (p.linha.rfind("CONNECT ", 0) == 0)
            return TPeerHttp::Resposta("403 Forbidden", "");
        return TPeerHttp::Resposta("200 OK", "{\"via\":\"proxy\"}");
    }};
    std::string Endereco() const { return "127.0.0.1:" + std::to_string(peer.Porta()); }
};

} // namespace

TEST_F(UploadNoWindows, ProxyManualDasOpcoesDaInternetLevaOUpload) {
    TProxyGravador proxy;
    const std::string caminho = Arquivo("a.txt", "x");
    const std::string url = "http://servico.orvane.test:8080/arquivo/upload";
    struct Case {
        const char* nome;
        std::function<void()> configurar;
    };
    const Case casos[] = {
        {"per-connection settings, one proxy for all",
         [&] { EscreverConexao(3, proxy.Endereco(), "*.interno;<local>"); }},
        {"per-connection settings, a proxy per scheme",
         [&] { EscreverConexao(3, "https=127.0.0.1:9;http=" + proxy.Endereco(), ""); }},
        {"registry values only (as policies write them)",
         [&] {
             EscreverNumero(L"ProxyEnable", 1);
             EscreverValor(L"ProxyServer", "http://" + proxy.Endereco());
             EscreverValor(L"ProxyOverride", "<local>");
         }},
        {"automatic detection finds nothing: the manual proxy",
         [&] { EscreverConexao(11, proxy.Endereco(), ""); }},
    };
    size_t vistos = 0;
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparConfigInternet();
        EscreverConexao(1);
        c.configurar();
        EXPECT_EQ(nPlatform::ProxyParaUrl(url), "http://" + proxy.Endereco());
        EXPECT_EQ(SendPostData(url, caminho), "{\"via\":\"proxy\"}");
        ASSERT_EQ(proxy.peer.Pedidos().size(), ++vistos);
        EXPECT_EQ(proxy.peer.Pedidos().back().linha,
                  "POST http://servico.orvane.test:8080/arquivo/upload HTTP/1.1");
    }
}

TEST_F(UploadNoWindows, ProxyBasicDasOpcoesDaInternetRecebeOUsuarioEASenhaPassados) {
    // "joana:s3nha" in Base64.
    const std::string certo = "Proxy-Authorization: Basic am9hbmE6czNuaGE=\r\n";
    TPeerHttp proxy([&](const TPedidoHttp& p) {
        if ((p.cabecalho + "\r\n").find(certo) == std::string::npos)
            return std::string("HTTP/1.1 407 Proxy Authentication Required\r\n"
                               "Proxy-Authenticate: Basic realm=\"Rede da empresa\"\r\n"
                               "Content-Length: 0\r\nConnection: close\r\n\r\n");
        return TPeerHttp::Resposta("200 OK", "{\"via\":\"proxy\"}");
    });
    const std::string endereco = "127.0.0.1:" + std::to_string(proxy.Porta());
    const std::string caminho = Arquivo("a.txt", "x");
    const std::string url = "http://servico.orvane.test:8080/arquivo/upload";
    const nPlatform::TnAlvoCredenciais alvo =
        nPlatform::SepararCredenciais("http://" + endereco).alvo;
    struct Case {
        const char* nome;
        std::function<void()> configurar;
        std::string erro;
    };
    const Case casos[] = {
        {"in the registry value a policy writes",
         [&] {
             EscreverNumero(L"ProxyEnable", 1);
             EscreverValor(L"ProxyServer", "joana:s3nha@" + endereco);
         },
         ""},
        {"given by the user to the chat page",
         [&] {
             EscreverConexao(3, endereco);
             nPlatform::GuardarCredenciais(alvo, {"joana", "s3nha"});
         },
         ""},
        {"given and refused",
         [&] {
             EscreverConexao(3, endereco);
             nPlatform::GuardarCredenciais(alvo, {"joana", "errada"});
         },
         "HTTP/1.1 407 Proxy Authentication Required"},
        // The Windows logon (Negotiate, NTLM) is all the upload offers without them.
        {"none", [&] { EscreverConexao(3, endereco); },
         "HTTP/1.1 407 Proxy Authentication Required"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparConfigInternet();
        EscreverConexao(1);
        c.configurar();
        EXPECT_EQ(Erro(url, caminho), c.erro);
        nPlatform::EsquecerCredenciais(alvo);
        const std::vector<TPedidoHttp> pedidos = proxy.Pedidos();
        ASSERT_FALSE(pedidos.empty());
        EXPECT_EQ(pedidos.back().linha,
                  "POST http://servico.orvane.test:8080/arquivo/upload HTTP/1.1");
    }
}

TEST_F(UploadNoWindows, ExcecoesELoopbackVaoDireto) {
    TProxyGravador proxy;
    TPeerHttp servico([](const TPedidoHttp&) { return TPeerHttp::Resposta("200 OK", "direto"); });
    const std::string caminho = Arquivo("a.txt", "x");
    EscreverConexao(3, proxy.Endereco(), "*.orvane.test;<local>");
    // Bypassed names are looked up by the client itself; none exists in this namespace.
    for (const char* url :
         {"http://servico.orvane.test:8080/arquivo/upload", "http://servico:8080/arquivo/upload"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(nPlatform::ProxyParaUrl(url), "");
        // libcurl's own look-up failure, whatever its release words it: it names the host.
        const std::string u = url;
        const std::string host = u.substr(7, u.find(':', 7) - 7);
        const std::string erro = Erro(url, caminho);
        EXPECT_NE(erro.find(host), std::string::npos) << erro;
    }
    EXPECT_EQ(SendPostData(servico.Url("/arquivo/upload"), caminho), "direto");
    EXPECT_EQ(
        SendPostData("http://localhost:" + std::to_string(servico.Porta()) + "/arquivo/upload",
                     caminho),
        "direto");
    EXPECT_TRUE(proxy.peer.Pedidos().empty());
}

TEST_F(UploadNoWindows, HttpsPassaPorUmTunelDoProxyHttps) {
    TProxyGravador proxy;
    EscreverConexao(3, "http=127.0.0.1:9;https=" + proxy.Endereco(), "");
    const std::string erro =
        Erro("https://servico.orvane.test/arquivo/upload", Arquivo("a.txt", "x"));
    EXPECT_NE(erro.find("403"), std::string::npos) << erro;
    ASSERT_EQ(proxy.peer.Pedidos().size(), 1u);
    EXPECT_EQ(proxy.peer.Pedidos()[0].linha, "CONNECT servico.orvane.test:443 HTTP/1.1");
}

TEST_F(UploadNoWindows, ScriptDeConfiguracaoEscolheOProxy) {
    TProxyGravador proxy;
    const std::string script = "function FindProxyForURL(url, host) {\n"
                               "  if (dnsDomainIs(host, \".orvane.test\"))\n"
                               "    return \"PROXY " +
                               proxy.Endereco() +
                               "\";\n"
                               "  return \"DIRECT\";\n"
                               "}\n";
    TPeerHttp servidorScript([&](const TPedidoHttp&) {
        return TPeerHttp::Resposta("200 OK", script, "application/x-ns-proxy-autoconfig");
    });
    EscreverConexao(5, "", "", servidorScript.Url("/proxy.pac"));
    const std::string url = "http://servico.orvane.test:8080/arquivo/upload";
    EXPECT_EQ(nPlatform::ProxyParaUrl(url), "http://" + proxy.Endereco());
    EXPECT_EQ(SendPostData(url, Arquivo("a.txt", "x")), "{\"via\":\"proxy\"}");
    ASSERT_EQ(proxy.peer.Pedidos().size(), 1u);
    EXPECT_EQ(proxy.peer.Pedidos()[0].linha,
              "POST http://servico.orvane.test:8080/arquivo/upload HTTP/1.1");
    EXPECT_EQ(nPlatform::ProxyParaUrl("http://outro.exemplo/x"), "");
}

#endif
