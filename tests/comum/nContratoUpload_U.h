// The upload's contract, the same on every system: one suite that the unit tier (libcurl with
// OpenSSL) and the Windows tier (libcurl with Schannel, under Wine) both run, against the
// loopback peer of nPeerHttp_U.h, each upload on a worker as the chat window starts it.
// Included by one test source of each tier; what only one system has (a proxy from the
// Internet settings, a real multipart parser, a peer that never reads) stays in that tier.
#pragma once

#include "comum/nAmbienteTeste_U.h"
#include "comum/nCasosUpload_U.h"
#include "comum/nPeerHttp_U.h"
#include "platform/nPlatform_U.h"
#include "upload/nHttpPost_U.h"
#include "upload/nOrvaneArquivos_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace nContratoUpload {

using nTeste::TPedidoHttp;
using nTeste::TPeerHttp;

inline std::string BytesBinarios(std::size_t ATamanho) {
    std::string s(ATamanho, '\0');
    for (std::size_t i = 0; i < ATamanho; ++i) {
        s[i] = static_cast<char>((i * 7) % 256); // zeros and bytes above 127 included
    }
    return s;
}

// The boundary of a multipart request's Content-Type.
inline std::string Fronteira(const TPedidoHttp& APedido) {
    const std::string marca = "boundary=";
    const std::size_t i = APedido.cabecalho.find(marca);
    if (i == std::string::npos) {
        return {};
    }
    const std::size_t fim = APedido.cabecalho.find("\r\n", i);
    return APedido.cabecalho.substr(
        i + marca.size(), fim == std::string::npos ? std::string::npos : fim - i - marca.size());
}

class ContratoUpload : public ::testing::Test {
protected:
    ContratoUpload() {
        std::random_device aleatorio;
        const std::u8string temp = std::filesystem::temp_directory_path().u8string();
        FPasta = nPlatform::JuntarCaminho(std::string(temp.begin(), temp.end()),
                                          "orvane_contrato_" + std::to_string(aleatorio()));
        EXPECT_TRUE(nPlatform::CriarPasta(FPasta)) << FPasta;
    }
    ~ContratoUpload() override { nPlatform::ApagarArvore(FPasta); }

    // A path below this test's folder (parts separated by '\\').
    std::string Em(const std::string& ARelativo) const {
        return nPlatform::JuntarCaminho(FPasta, ARelativo);
    }
    std::string Arquivo(const std::string& ARelativo, const std::string& ABytes) const {
        std::string motivo;
        EXPECT_TRUE(nPlatform::GravarBytesArquivo(Em(ARelativo), ABytes, false, motivo)) << motivo;
        return Em(ARelativo);
    }

    struct TResultado {
        std::string retorno, erro;
    };
    // Runs `AMetodo` on a worker, as the chat window does, until its completion.
    static TResultado NoWorker(std::function<std::string()> AMetodo) {
        TThreadHttpPost t;
        auto fim = std::make_shared<std::promise<void>>();
        t.SetarMetodo(std::move(AMetodo));
        t.SetOnTerminate([fim](TThreadHttpPost*) { fim->set_value(); });
        t.Start();
        const bool terminou =
            fim->get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        EXPECT_TRUE(terminou) << "the upload never ended";
        if (!terminou) {
            return {"", "(no end)"};
        }
        return {t.Retorno(), t.Erro()};
    }
    static TResultado Postar(const std::string& AUrl, const std::string& ACaminho) {
        return NoWorker([AUrl, ACaminho] { return TnOrvaneUtils::SendPostData(AUrl, ACaminho); });
    }

    std::string FPasta;
};

// The part's header carries the name's UTF-8 bytes as they are, in plain HTTP (no encoded
// words, no charset, no transfer encoding), the body the file's bytes, nothing else on the
// request that names the client; the reply's bytes come back read in the ANSI code page.
TEST_F(ContratoUpload, ArquivoAcentuadoEmPastaAcentuadaVaiNumaParteComNomeUtf8) {
    ASSERT_TRUE(nPlatform::CriarPasta(Em("Documentos do João")));
    const std::string bytes = BytesBinarios(300000) + "fim é\r\n";
    const std::string caminho = Arquivo("Documentos do João\\relatório de ação ÁÍ.pdf", bytes);
    // UTF-8 bytes of a name, and a byte above 127 that is a letter of the ANSI code page.
    const std::string resposta = "{\"name\":\"ação.txt\",\"nome\":\"relat\xF3rio\"}";
    TPeerHttp peer([&](const TPedidoHttp&) {
        return TPeerHttp::Resposta("200 OK", resposta, "application/json; charset=utf-8");
    });
    const TResultado r = Postar(peer.Url("/arquivo/upload"), caminho);
    EXPECT_EQ(r.erro, "");
    EXPECT_EQ(r.retorno,
              "{\"name\":\"a\xC3\x83\xC2\xA7\xC3\x83\xC2\xA3o.txt\",\"nome\":\"relatório\"}");
    EXPECT_EQ(r.retorno, nPlatform::DeAnsi(resposta));
    // ...and the name read from them is the one the service sent.
    EXPECT_EQ(nPlatform::ParaAnsi(r.retorno), resposta);
    const std::vector<TPedidoHttp> pedidos = peer.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    const TPedidoHttp& p = pedidos[0];
    EXPECT_EQ(p.linha, "POST /arquivo/upload HTTP/1.1");
    EXPECT_NE(p.cabecalho.find("Content-Type: multipart/form-data; boundary="), std::string::npos);
    for (const char* ausente : {"User-Agent", "Cookie", "Authorization", "charset"}) {
        EXPECT_EQ(p.cabecalho.find(ausente), std::string::npos) << ausente << "\n" << p.cabecalho;
    }
    const std::string fronteira = Fronteira(p);
    ASSERT_FALSE(fronteira.empty()) << p.cabecalho;
    EXPECT_TRUE(p.corpo == "--" + fronteira +
                               "\r\nContent-Disposition: form-data; name=\"File1\"; "
                               "filename=\"relatório de ação ÁÍ.pdf\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\n" +
                               bytes + "\r\n--" + fronteira + "--\r\n")
        << p.corpo.substr(0, 400);
}

TEST_F(ContratoUpload, StatusDecideEntreARespostaEALinhaDeStatus) {
    const std::string caminho = Arquivo("a.png", "png");
    for (const nCasosUpload::TCasoStatus& c : nCasosUpload::KCasosStatus) {
        SCOPED_TRACE(c.codigo);
        // A redirect to the peer itself and a question for a password: neither is followed.
        std::unique_ptr<TPeerHttp> peer;
        peer = std::make_unique<TPeerHttp>([&](const TPedidoHttp&) {
            return c.Linha() + "\r\nLocation: " + peer->Url("/outro") +
                   "\r\nWWW-Authenticate: Basic realm=\"x\"\r\nContent-Length: " +
                   std::to_string(sizeof nCasosUpload::KCorpo - 1) + "\r\n\r\n" +
                   nCasosUpload::KCorpo;
        });
        const TResultado r = Postar(peer->Url("/arquivo/upload"), caminho);
        EXPECT_EQ(r.retorno, c.RetornoEsperado());
        EXPECT_EQ(r.erro, c.ErroEsperado());
        const std::vector<TPedidoHttp> pedidos = peer->Pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].linha, "POST /arquivo/upload HTTP/1.1");
    }
}

// An attachment's reply must describe the stored file; any other 2xx reply is an upload
// error, and so is a body over the bound, however the service sends it.
TEST_F(ContratoUpload, RespostaSemOArquivoOuGrandeDemaisEhErroDoEnvio) {
    const std::string caminho = Arquivo("a.jpg", "jpg");
    const auto enviar = [&](const std::string& ARespostaHttp) {
        TPeerHttp peer([&](const TPedidoHttp&) { return ARespostaHttp; });
        const std::string url = peer.Url("/arquivo/upload");
        return NoWorker([url, caminho] { return nUpload::EnviarAnexo(url, caminho); });
    };
    for (const nCasosUpload::TCasoRetorno& c : nCasosUpload::KCasosRetorno) {
        SCOPED_TRACE(c.nome);
        const TResultado r = enviar(TPeerHttp::Resposta("200 OK", c.corpo, "application/json"));
        EXPECT_EQ(r.retorno, c.aceito ? nPlatform::DeAnsi(c.corpo) : "");
        EXPECT_EQ(r.erro, c.aceito ? "" : nUpload::KRetornoSemArquivo);
    }
    struct TCasoTamanho {
        std::size_t tamanho;
        bool emPedacos, aceito; // without a length: the bound is met while the body arrives
    };
    const TCasoTamanho tamanhos[] = {
        {nUpload::KMaxRespostaUpload, false, true},
        {nUpload::KMaxRespostaUpload, true, true},
        {nUpload::KMaxRespostaUpload + 1, false, false},
        {nUpload::KMaxRespostaUpload + 1, true, false},
        {64 * nUpload::KMaxRespostaUpload, true, false},
    };
    for (const TCasoTamanho& c : tamanhos) {
        SCOPED_TRACE(std::to_string(c.tamanho) + (c.emPedacos ? " chunked" : ""));
        const std::string corpo = nCasosUpload::RetornoDeTamanho(c.tamanho);
        const TResultado r =
            enviar(c.emPedacos ? TPeerHttp::RespostaEmPedacos("200 OK", corpo, "application/json")
                               : TPeerHttp::Resposta("200 OK", corpo, "application/json"));
        EXPECT_EQ(r.retorno.size(), c.aceito ? c.tamanho : 0u);
        EXPECT_EQ(r.erro, c.aceito ? "" : nUpload::KRespostaGrandeDemais);
    }
}

TEST_F(ContratoUpload, ArquivoQueNaoAbreFalhaAntesDeConectar) {
    struct TCaso {
        std::string caminho;
        int motivo; // the system's reason, after the path; 0: any (Windows words a folder as
                    // access denied, Wine as a folder)
    };
#ifdef _WIN32
    const int KPasta = 0;
#else
    const int KPasta = EISDIR;
#endif
    const TCaso casos[] = {
        {Em("não existe.pdf"), ENOENT},
        {FPasta, KPasta},
    };
    TPeerHttp peer([](const TPedidoHttp&) { return TPeerHttp::Resposta("200 OK", "{}"); });
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caminho);
        const TResultado r = Postar(peer.Url("/arquivo/upload"), c.caminho);
        EXPECT_EQ(r.retorno, "");
        const std::string inicio = "Cannot open file \"" + c.caminho + "\". ";
        EXPECT_EQ(r.erro.rfind(inicio, 0), 0u) << r.erro;
        EXPECT_GT(r.erro.size(), inicio.size()) << r.erro;
        if (c.motivo != 0) {
            EXPECT_EQ(r.erro, inicio + std::generic_category().message(c.motivo));
        }
    }
    // An upload that follows is the peer's first request: the failed ones never connected.
    EXPECT_EQ(Postar(peer.Url("/arquivo/depois"), Arquivo("a.txt", "x")).retorno, "{}");
    const std::vector<TPedidoHttp> pedidos = peer.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].linha, "POST /arquivo/depois HTTP/1.1");
}

TEST_F(ContratoUpload, DonoQueSaiComServicoQueNuncaRespondeAbandonaATransferencia) {
    const std::string caminho = Arquivo("grande.bin", BytesBinarios(200000));
    TPeerHttp peer([](const TPedidoHttp&) { return std::string(); }); // never answers
    auto fim = std::make_shared<std::promise<std::string>>();
    auto completou = std::make_shared<std::atomic<bool>>(false);
    auto t = std::make_unique<TThreadHttpPost>();
    const std::string url = peer.Url("/arquivo/upload");
    t->SetarMetodo([url, caminho, fim]() -> std::string {
        try {
            return TnOrvaneUtils::SendPostData(url, caminho);
        } catch (const std::exception& e) {
            fim->set_value(e.what());
            throw;
        }
    });
    t->SetOnTerminate([completou](TThreadHttpPost*) { *completou = true; });
    t->Start();
    ASSERT_TRUE(peer.EsperarPedidos(1, 60000));
    t.reset(); // returns without waiting for the network
    auto resultado = fim->get_future();
    ASSERT_EQ(resultado.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the abandoned transfer did not give up";
    // The client let go of the connection, and the owner that left hears nothing of it.
    EXPECT_TRUE(peer.EsperarFechamento(0, 60000));
    TThreadHttpPost::EncerrarTrabalhosEmCurso(60000);
    EXPECT_FALSE(*completou);
}

// A service that takes the upload and never answers (a dead link, a proxy that hangs): once
// no byte has moved for the bound, shortened here through the environment, the upload fails
// with libcurl's message, as any other failure.
TEST_F(ContratoUpload, ServicoQueNuncaRespondeEncerraOUploadComAMensagemDoCliente) {
    const std::string caminho = Arquivo("mudo.bin", BytesBinarios(20000));
    TPeerHttp peer([](const TPedidoHttp&) { return std::string(); }); // never answers
    nTeste::TnAmbienteTeste ambiente;
    ambiente.Definir("ORVANE_LIMITE_UPLOAD_PARADO_S", "2");
    const TResultado r = Postar(peer.Url("/arquivo/upload"), caminho);
    EXPECT_EQ(r.retorno, "");
    EXPECT_EQ(r.erro.rfind("Timeout was reached", 0), 0u) << r.erro;
    EXPECT_NE(r.erro.find("too slow"), std::string::npos) << r.erro;
}

} // namespace nContratoUpload
