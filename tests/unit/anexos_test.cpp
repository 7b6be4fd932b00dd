// File checks, reply reading and the upload worker of the attachment flows.
#include "platform/nPlatform_U.h"
#include "support/nTesteArquivos_U.h"
#include "support/nTesteFila_U.h"
#include "upload/nOrvaneArquivos_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace TnOrvaneUtils;
using namespace nUpload;

namespace {

struct TempDir {
    nTeste::TPastaTemporaria pasta{"orvane_anexos_"};
    const fs::path& path = pasta.path();
    std::string File(const std::string& name, std::uintmax_t size) const {
        const fs::path p = path / name;
        std::ofstream(p, std::ios::binary).close();
        fs::resize_file(p, size);
        return p.string();
    }
};

TEST(ExtrairTextoEntre, CortaPelasPrimeirasOcorrenciasContandoDeUm) {
    struct Case {
        std::string source, start, end, expected;
    };
    const std::vector<Case> cases = {
        {"xx<a>yy</a>zz", "<a>", "</a>", "<a>yy</a>"},
        {"<a></a>", "<a>", "</a>", "<a></a>"},
        // Start marker absent: from the text's start, posEnd + len(end) characters long.
        {"abc</a>def", "<a>", "</a>", "abc</a>d"},
        // End marker absent: length 0 - b + len(end), empty once b lies far enough in.
        {"0123456789<a>yy", "<a>", "</a>", ""},
        // ...but a start marker close to the beginning leaves a short slice.
        {"<a>yyyy", "<a>", "</a>", "<a>"},
        // The end marker is searched in the whole text, not after the start.
        {"</a>....<a>yy</a>", "<a>", "</a>", ""},
        {"", "<a>", "</a>", ""},
        {"abc", "", "", ""},
        // Cut at the end of the text.
        {"x</a", "x", "x</a>!", "x</a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " | " + c.start + " | " + c.end);
        EXPECT_EQ(ExtrairTextoEntre(c.source, c.start, c.end), c.expected);
    }
}

TEST(LerRetornoUpload, TiraNomeEEnderecoDaResposta) {
    struct Case {
        std::string replyUtf8; // the bytes the service sent
        std::string nome, url;
    };
    const std::vector<Case> cases = {
        // JSON escapes mean what they mean in JSON.
        {R"({"name":"foto.png","size":123,"url":"http:\/\/h\/arquivo\/foto.png","thumbnailUrl":"t"})",
         "foto.png", "http://h/arquivo/foto.png"},
        // Accented letters, including those whose UTF-8 bytes Windows-1252 leaves undefined
        // (Á is C3 81, Í is C3 8D), come back intact.
        {R"({"name":"relatório ÁÍ çã.pdf","size":1,"url":"http://h/a/relatório.pdf","thumbnailUrl":""})",
         "relatório ÁÍ çã.pdf", "http://h/a/relatório.pdf"},
        // Another field between name and size travels with the name.
        {R"({"name":"a.txt","type":"text","size":1,"url":"u","thumbnailUrl":""})",
         R"(a.txt","type":"text)", "u"},
        {R"({"name":"x\"y\\z\u00e7\ud83d\ude00.txt","size":1,"url":"u","thumbnailUrl":""})",
         "x\"y\\zç😀.txt", "u"},
        // A backslash that begins no JSON escape stays; a lone surrogate is no character.
        {R"({"name":"\q\u12G\udc00\","size":1,"url":"a\\","thumbnailUrl":""})",
         "\\q\\u12G\xEF\xBF\xBD\\", "a\\"},
        // No markers at all: each slice is the reply's first length(end marker) characters.
        {R"({"error":"sem arquivo, tente de novo mais tarde"})", R"({"error")",
         R"({"error":"sem ar)"},
        // End markers missing with the start markers far in: empty slices.
        {R"({"padding":"................","name":"a","url":"b"})", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replyUtf8);
        const TnRetornoUpload r = LerRetornoUpload(nPlatform::DeAnsi(c.replyUtf8));
        EXPECT_EQ(r.Nome, c.nome);
        EXPECT_EQ(r.Url, c.url);
    }
}

TEST(LerRetornoUpload, NomeQueNaoEhUtf8ViraCaracteresDeSubstituicao) {
    // A service answering in Latin-1: the byte E9 is no UTF-8, so the page gets U+FFFD
    // instead of a broken string.
    const std::string reply =
        "{\"name\":\"caf\xE9.txt\",\"size\":1,\"url\":\"u\",\"thumbnailUrl\":\"\"}";
    EXPECT_EQ(LerRetornoUpload(nPlatform::DeAnsi(reply)).Nome, "caf\xEF\xBF\xBD.txt");
}

TEST(ChamadasDaPagina, UploadFileRecebeOsCamposComoLiteraisDeTexto) {
    EXPECT_EQ(MontarEnabledButton(".screenshot-button"), R"(enabledButton(".screenshot-button"))");
    EXPECT_EQ(MontarUploadFile({"ação.png", "http://h/x.png"}),
              R"(uploadFile("ação.png", "http://h/x.png"))");
    EXPECT_EQ(MontarUploadFile({"a\");INJ();//", "linha\nfim"}),
              R"(uploadFile("a\");INJ();//", "linha\nfim"))");
}

TEST(InArrayIgnoreCase, ComparaItensNormalizados) {
    struct Case {
        std::string text;
        std::vector<std::string> list;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"png", {"pdf", "PNG"}, true},
        {"PNG", {"pdf", "png"}, true},
        {"png", {" png\t", "x"}, true},
        {" Png ", {"png"}, true},
        {"zip", {"pdf", "PNG"}, false},
        {"", {"pdf", "png"}, false},
        {"",
         {"pdf", ""},
         true}, // a trailing ";" in the page's list lets files without extension in
        {"png", {}, false},
        {"pn", {"png"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InArrayIgnoreCase(c.text, c.list), c.expected);
    }
    EXPECT_EQ(PadronizarString(" \x01\tRelaTÓRIO.PDF \r\n"), "relatÓrio.pdf");
}

TEST(ExtensaoSemPonto, PegaAParteDepoisDoUltimoPontoDoNome) {
    struct Case {
        std::string path, expected;
    };
    const std::string sep(1, nPlatform::PathSeparator());
    const std::vector<Case> cases = {
        {"photo.png", "png"},
        {"archive.tar.gz", "gz"},
        {"noext", ""},
        {"trailing.", ""},
        {".bashrc", "bashrc"},
        {"pasta.d" + sep + "arquivo", ""},
        {"pasta" + sep + "Foto.JPG", "JPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtensaoSemPonto(c.path), c.expected);
    }
}

// A file dialog writes "/" on every platform; once in the native form, the name sent to the
// service, the extension checked and the folder of a chosen tool are found at the native
// delimiters, never at a drive colon or a dotted folder.
TEST(CaminhoNativo, CaminhosDosDialogosDividemNosDelimitadoresNativos) {
    struct Case {
        std::string dialogo, pasta, nome, extensao;
    };
    const std::vector<Case> cases = {
        {"C:/Users/João/Documents/relatório final.pdf", "C:/Users/João/Documents/",
         "relatório final.pdf", "pdf"},
        {"C:/Users/joana/pasta.v2/relatorio", "C:/Users/joana/pasta.v2/", "relatorio", ""},
        {"C:/Program Files/RealVNC/VNC Server/vncserver.exe",
         "C:/Program Files/RealVNC/VNC Server/", "vncserver.exe", "exe"},
        {"//servidor/compartilhado/planilha.xlsx", "//servidor/compartilhado/", "planilha.xlsx",
         "xlsx"},
        {"/home/joana/a.b/foto.JPG", "/home/joana/a.b/", "foto.JPG", "JPG"},
    };
    const auto nativo = [](std::string s) {
        std::replace(s.begin(), s.end(), '/', nPlatform::PathSeparator());
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogo);
        const std::string caminho = nPlatform::CaminhoNativo(c.dialogo);
        EXPECT_EQ(caminho, nativo(c.dialogo));
        EXPECT_EQ(nPlatform::PastaDoCaminho(caminho), nativo(c.pasta));
        EXPECT_EQ(nPlatform::NomeDoArquivo(caminho), c.nome);
        EXPECT_EQ(ExtensaoSemPonto(caminho), c.extensao);
    }
    // Already native, or no separator at all: unchanged.
    for (const std::string& s : {nativo("C:/a/b.txt"), std::string("nome.txt"), std::string()}) {
        EXPECT_EQ(nPlatform::CaminhoNativo(s), s);
    }
}

TEST(FileSizeGreaterThanMbSize, DezMegabytesSaoDezVezesDoisAVigesima) {
    TempDir dir;
    EXPECT_EQ(ConvertMbToBytes(10), 10485760);
    const std::string exact = dir.File("exato.bin", 10485760);
    const std::string over = dir.File("acima.bin", 10485761);
    EXPECT_EQ(GetFileSize(exact), 10485760);
    EXPECT_FALSE(FileSizeGreaterThanMbSize(exact, 10));
    EXPECT_TRUE(FileSizeGreaterThanMbSize(over, 10));
    // A size that cannot be read counts as not too large.
    EXPECT_EQ(GetFileSize((dir.path / "ausente.bin").string()), -1);
    EXPECT_FALSE(FileSizeGreaterThanMbSize((dir.path / "ausente.bin").string(), 10));
}

TEST(FileSizeGreaterThanMbSize, VeOTamanhoInteiroDeArquivoAcimaDeQuatroGigabytes) {
    TempDir dir;
    const std::uintmax_t size = (std::uintmax_t{1} << 32) + 5;
    std::string big;
    try {
        big = dir.File("grande.bin", size);
    } catch (const fs::filesystem_error& e) {
        GTEST_SKIP() << "no sparse file of 4 GiB here: " << e.what();
    }
    EXPECT_EQ(GetFileSize(big), static_cast<int64_t>(size));
    EXPECT_TRUE(FileSizeGreaterThanMbSize(big, 10));
}

class ThreadHttpPost : public ::testing::Test {
protected:
    void SetUp() override {
        TThreadHttpPost::InstalarPostador([this](std::function<void()> f) { fila.Postar(f); });
    }
    void TearDown() override { TThreadHttpPost::InstalarPostador(nullptr); }
    nTeste::TFilaPostagens fila;
};

TEST_F(ThreadHttpPost, GuardaResultadoOuFalhaEConcluiNaThreadDoDono) {
    struct Case {
        const char* name;
        std::function<std::string()> metodo;
        std::string retorno, erro;
    };
    const std::vector<Case> cases = {
        {"result", [] { return std::string("{\"ok\":1}"); }, "{\"ok\":1}", ""},
        {"runtime_error", []() -> std::string { throw std::runtime_error("HTTP/1.1 500 Erro"); },
         "", "HTTP/1.1 500 Erro"},
        // An empty message reads as success with an empty result, as the owner sees it.
        {"empty message", []() -> std::string { throw std::runtime_error(""); }, "", ""},
        {"not an exception", []() -> std::string { throw 42; }, "",
         "Erro desconhecido ao enviar o arquivo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TThreadHttpPost t;
        t.SetarMetodo(c.metodo);
        std::thread::id ondeCompletou;
        TThreadHttpPost* sender = nullptr;
        t.SetOnTerminate([&](TThreadHttpPost* s) {
            sender = s;
            ondeCompletou = std::this_thread::get_id();
            EXPECT_FALSE(s->Finished()); // busy until the completion has finished
        });
        EXPECT_FALSE(t.Started());
        t.Start();
        t.Start(); // a second start does nothing
        ASSERT_TRUE(fila.RodarUma());
        EXPECT_EQ(sender, &t);
        EXPECT_EQ(ondeCompletou, std::this_thread::get_id());
        EXPECT_TRUE(t.Finished());
        EXPECT_EQ(t.Retorno(), c.retorno);
        EXPECT_EQ(t.Erro(), c.erro);
        EXPECT_FALSE(fila.RodarUma(std::chrono::milliseconds(50))); // one completion only
    }
}

TEST_F(ThreadHttpPost, DonoDestruidoDuranteOTrabalhoNuncaRecebeAConclusao) {
    std::promise<void> liberar;
    std::shared_future<void> liberado = liberar.get_future().share();
    std::promise<void> entrou;
    std::promise<void> terminou;
    bool completou = false;
    {
        auto t = std::make_unique<TThreadHttpPost>();
        t->SetarMetodo([&, liberado]() -> std::string {
            entrou.set_value();
            liberado.wait();
            terminou.set_value();
            return "tarde demais";
        });
        t->SetOnTerminate([&](TThreadHttpPost*) { completou = true; });
        t->Start();
        entrou.get_future().wait();
        t.reset(); // must not wait for the work
    }
    liberar.set_value();
    terminou.get_future().wait();
    while (fila.RodarUma(std::chrono::milliseconds(200))) {
    }
    EXPECT_FALSE(completou);
}

TEST_F(ThreadHttpPost, DonoDestruidoComAConclusaoNaFilaADescarta) {
    bool completou = false;
    auto t = std::make_unique<TThreadHttpPost>();
    t->SetarMetodo([] { return std::string("x"); });
    t->SetOnTerminate([&](TThreadHttpPost*) { completou = true; });
    t->Start();
    ASSERT_TRUE(fila.EsperarPendente());
    t.reset();
    while (fila.RodarUma(std::chrono::milliseconds(200))) {
    }
    EXPECT_FALSE(completou);
}

TEST(TnSinalAbandono, ReacaoRodaUmaVezAoAbandonarENaoDepoisDeRemovida) {
    TnSinalAbandono s;
    int vezes = 0;
    s.SetarAoAbandonar([&] { ++vezes; });
    EXPECT_TRUE(s.ExecutarSeAtivo([] {}));
    s.Abandonar();
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(s.Abandonado());
    EXPECT_FALSE(s.ExecutarSeAtivo([&] { ++vezes; }));
    s.SetarAoAbandonar({});
    s.Abandonar();
    EXPECT_EQ(vezes, 1);
    // Registered after the fact: runs at once.
    s.SetarAoAbandonar([&] { ++vezes; });
    EXPECT_EQ(vezes, 2);
}

} // namespace
