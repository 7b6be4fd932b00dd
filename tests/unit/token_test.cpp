// The access token and the service addresses, decoded back the way the service reads them:
// Base64 → Windows-1252 bytes → "|"-separated fields.
#include "launch/nOrvaneUrls_U.h"
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

using namespace TnOrvaneUtils;
using namespace nLancamento;
using V = std::vector<std::string>;

namespace {

// Each character adds six bits, and a byte comes out whenever eight are waiting. For "Zg==", Z is
// 25 and g is 32: 25 * 64 + 32 = 1632 in 12 bits, whose top eight give 102, "f". The four bits
// left at the "=" are padding and are dropped.
std::string DecodificarBase64(const std::string& b64) {
    const std::string alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    unsigned acumulado = 0;
    int bits = 0;
    for (char c : b64) {
        if (c == '=') {
            break;
        }
        const std::size_t v = alfabeto.find(c);
        EXPECT_NE(v, std::string::npos) << "not Base64: " << c;
        // Bits already written are never cleared: they move up and out of the unsigned value, and
        // the 0xFF mask below keeps them out of the next byte.
        acumulado = (acumulado << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            r += static_cast<char>((acumulado >> bits) & 0xFF);
        }
    }
    return r;
}

std::string TokenDaUrl(const std::string& url) {
    const std::string chave = "?token=";
    const std::size_t i = url.find(chave);
    if (i == std::string::npos) {
        return {};
    }
    const std::size_t inicio = i + chave.size();
    // Without a "&", find gives npos and the count stays far larger than the text, so substr stops
    // at the end of the address.
    return url.substr(inicio, url.find('&', inicio) - inicio);
}

// Fields of a built token (the raw ANSI bytes, split at "|").
V Campos(const std::string& token) {
    V campos;
    std::string campo;
    for (char c : DecodificarBase64(token)) {
        if (c == '|') {
            campos.push_back(campo);
            campo.clear();
        } else {
            campo += c;
        }
    }
    // The last field has no "|" after it. Empty fields are kept, so n separators always give n + 1
    // fields, and an empty token gives one empty field.
    campos.push_back(campo);
    return campos;
}

// Built with MontarDataToken itself, so comparisons with it check the date's place in the token;
// its format is checked by the MontarDataToken test below.
std::string Hoje() {
    return MontarDataToken(std::chrono::system_clock::now());
}

// Names at even positions, each followed by its value: FaltandoUmDosSeisOServicoFalha steps
// through them in twos. The user's name is UTF-8 here and is expected back as Windows-1252.
const V kSeis{"-Url",
              "host.exemplo",
              "-CodigoProduto",
              "42",
              "-NomeProdutoEVersao",
              "Orvane ERP 3.1",
              "-CnpjCliente",
              "12.345.678/0001-90",
              "-EmailUsuario",
              "jose@exemplo.com.br",
              "-NomeUsuario",
              "José Conceição"};

// "prog" stands where the program's name goes. `extra` comes after the six, so a name repeated
// there is the second of its kind.
V Com(V extra) {
    V args{"prog"};
    args.insert(args.end(), kSeis.begin(), kSeis.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

class Token : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so one test's arguments do not reach the next.
    void TearDown() override { nPlatform::RestaurarArgumentos(); }
};

} // namespace

TEST(Base64, VetoresDaRfc4648) {
    struct Case {
        std::string bytes, b64;
    };
    // The lengths cover no padding, "=" and "==". FB FF BF splits into 62, 63, 62, 63, the two
    // characters that are neither letters nor digits. The zero byte needs the length constructor,
    // since a plain literal would end at it.
    const Case casos[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF\xBF", "+/+/"},
        {std::string(1, '\0'), "AA=="},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.b64);
        EXPECT_EQ(CodificarBase64(c.bytes), c.b64);
    }
    // 1000 bytes make 1336 characters, long enough to show an encoder that breaks its lines.
    const std::string longo(1000, 'x');
    EXPECT_EQ(CodificarBase64(longo).find('\n'), std::string::npos);
    EXPECT_EQ(DecodificarBase64(CodificarBase64(longo)), longo);
}

TEST_F(Token, ChatComCamposEmOrdemEmWindows1252) {
    struct Case {
        const char* nome;
        V extra;
        V camposDepoisDaData;
    };
    // The seconds are "10" when not given. The room comes last, trimmed, and a blank one adds no
    // field at all, not even a separator.
    const Case casos[] = {
        {"sem sala", V{},
         V{"42", "Orvane ERP 3.1", "12.345.678/0001-90", "jose@exemplo.com.br",
           "Jos\xE9 Concei\xE7\xE3o", "10"}},
        {"sala com brancos", V{"-Sala", " \t12 ", "-NroSegundosExpira", "30"},
         V{"42", "Orvane ERP 3.1", "12.345.678/0001-90", "jose@exemplo.com.br",
           "Jos\xE9 Concei\xE7\xE3o", "30", "12"}},
        {"sala so de brancos", V{"-Sala", "   "},
         V{"42", "Orvane ERP 3.1", "12.345.678/0001-90", "jose@exemplo.com.br",
           "Jos\xE9 Concei\xE7\xE3o", "10"}},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        nPlatform::DefinirArgumentos(Com(c.extra));
        const std::string url = MontarUrlChat(true);
        ASSERT_EQ(url.rfind("http://host.exemplo/api/atendimentocliente?token=", 0), 0u) << url;
        // The suffix is 15 characters long. The ASSERT above has already shown the address to be
        // longer, so the subtraction cannot wrap.
        EXPECT_EQ(url.substr(url.size() - 15), "&isTalmiro=true");
        V campos = Campos(TokenDaUrl(url));
        ASSERT_FALSE(campos.empty());
        EXPECT_EQ(campos[0], Hoje());
        // The date changes from day to day, so it is checked apart from the fixed fields.
        campos.erase(campos.begin());
        EXPECT_EQ(campos, c.camposDepoisDaData);
        EXPECT_EQ(MontarUrlChat(false).find("isTalmiro"), std::string::npos);
    }
}

TEST_F(Token, CamposAusentesFicamVaziosComSeparadores) {
    nPlatform::DefinirArgumentos(V{"prog", "-NomeUsuario", " x "});
    const std::string url = MontarUrlChat(false);
    EXPECT_EQ(url.rfind("http:///api/atendimentocliente?token=", 0), 0u) << url;
    // The name keeps its blanks, unlike the room.
    EXPECT_EQ(Campos(TokenDaUrl(url)), (V{Hoje(), "", "", "", "", " x ", "10"}));
}

TEST_F(Token, TokenProntoVaiSemMudanca) {
    // The "+", "/" and "=" must reach the address as given, with no percent-encoding and no date
    // added.
    nPlatform::DefinirArgumentos(V{"prog", "-token", "QUJD+/x=="});
    EXPECT_EQ(MontarUrlChat(false), "http:///api/atendimentocliente?token=QUJD+/x==");
    EXPECT_EQ(MontarUrlChat(true), "http:///api/atendimentocliente?token=QUJD+/x==&isTalmiro=true");
    EXPECT_EQ(ResolverToken(), "QUJD+/x==");
    // The six are still required for the service pages, token or not.
    EXPECT_THROW(
        {
            try {
                ValidarMontarUrlOrvaneServico("novo");
            } catch (const std::runtime_error& e) {
                // EXPECT_THROW sees only the type, so the message is checked here and the
                // exception is thrown on to it.
                EXPECT_STREQ(e.what(), "Operação inválida");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(Token, EnderecoDeServicoNuncaTemSala) {
    // The first -Url wins over the repeated one. Seven fields are the date, five of the six values
    // (the host is not in the token) and the seconds; a room would make eight.
    nPlatform::DefinirArgumentos(Com(V{"-Sala", "12", "-Url", "ignorado"}));
    const std::string url = ValidarMontarUrlOrvaneServico("listar");
    ASSERT_EQ(url.rfind("http://host.exemplo/api/servicos/listar?token=", 0), 0u) << url;
    EXPECT_EQ(Campos(TokenDaUrl(url)).size(), 7u);
    EXPECT_EQ(Campos(ResolverToken()).size(), 7u);

    nPlatform::DefinirArgumentos(Com(V{"-token", "PRONTO"}));
    EXPECT_EQ(ValidarMontarUrlOrvaneServico("novo"),
              "http://host.exemplo/api/servicos/novo?token=PRONTO");
}

TEST_F(Token, FaltandoUmDosSeisOServicoFalha) {
    // Each round leaves out pair `i` and passes the other five.
    for (std::size_t i = 0; i < kSeis.size(); i += 2) {
        SCOPED_TRACE(kSeis[i]);
        V args{"prog"};
        for (std::size_t j = 0; j < kSeis.size(); j += 2) {
            if (j != i) {
                args.push_back(kSeis[j]);
                args.push_back(kSeis[j + 1]);
            }
        }
        nPlatform::DefinirArgumentos(args);
        EXPECT_THROW(ValidarMontarUrlOrvaneServico("novo"), std::runtime_error);
    }
}

TEST_F(Token, OrvaneEncodeComCaracteresForaDoCodigo) {
    // A character outside Windows-1252 becomes "?". A "|" in the text is not escaped, so it reads
    // back as a field separator.
    const std::string token = OrvaneEncode("中|ç");
    EXPECT_EQ(DecodificarBase64(token), Hoje() + "|?|\xE7");
}

TEST(AjustarUrlHttp, EsquemaSoQuandoFalta) {
    struct Case {
        std::string url, esperado;
    };
    // The scheme is matched in any letter case but must be whole, "://" included: "https:/host"
    // gets the prefix, and so does another scheme. Blanks, tabs and line ends around the address
    // go.
    const Case casos[] = {
        {"host", "http://host"},
        {"  HTTPS://host/  ", "HTTPS://host/"},
        {"Http://host", "Http://host"},
        {"\t\r\nhttps://h", "https://h"},
        {"ftp://host", "http://ftp://host"},
        {"https:/host", "http://https:/host"},
        {"", "http://"},
        {" ", "http://"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AjustarUrlHttp(c.url), c.esperado);
    }
}

TEST_F(Token, UrlComBarraFinalDaDuasBarras) {
    nPlatform::DefinirArgumentos(V{"prog", "-Url", " HTTPS://host/ ", "-token", "T"});
    EXPECT_EQ(MontarUrlChat(false), "HTTPS://host//api/atendimentocliente?token=T");
}

TEST(MontarDataToken, PeloFormatoCurtoDeData) {
    struct Case {
        std::string padrao;
        char sep;
        std::string esperado;
    };
    // The pattern gives the order of the parts, but the padding goes by position: two digits, two,
    // then four. So "yyyy/MM/dd" ends in "0005" and a two-digit year becomes "0023".
    const Case casos[] = {
        {"dd/MM/yyyy", '/', "05/03/2023"},
        {"d/M/yyyy", '/', "05/03/2023"},
        {"M/d/yyyy", '/', "03/05/2023"},
        {"MM/dd/yy", '/', "03/05/0023"},
        {"yyyy/MM/dd", '/', "2023/03/0005"},
        {"dd.MM.yyyy", '.', "05/03/2023"}, // no "/": the Brazilian form
        {"yyyy-MM-dd", '-', "05/03/2023"},
        {"dd/MMM/yyyy", '/', "05/03/2023"}, // month names: the Brazilian form
        {"", '/', "05/03/2023"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.padrao);
        EXPECT_EQ(MontarDataToken(2023, 3, 5, nPlatform::TFormatoData{c.padrao, c.sep, ':'}),
                  c.esperado);
    }
    EXPECT_EQ(MontarDataToken(2023, 12, 25, nPlatform::TFormatoData{"d/M/yyyy", '/', ':'}),
              "25/12/2023");
}

TEST(PreencherEsquerda, EnquantoCouberNaLargura) {
    struct Case {
        std::string texto;
        int largura;
        std::string filler, esperado;
    };
    // The filler goes in whole or not at all: "ab5" has three characters, and another "ab" would
    // make five, over the width of 4. A zero or negative width leaves the text alone.
    const Case casos[] = {
        {"5", 2, "0", "05"},  {"05", 2, "0", "05"},  {"123", 2, "0", "123"},
        {"", 4, "0", "0000"}, {"5", 4, "ab", "ab5"}, {"5", 0, "0", "5"},
        {"5", -3, "0", "5"},  {"5", 9, "", "5"}, // an empty filler cannot grow the text
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.texto + "/" + std::to_string(c.largura) + "/" + c.filler);
        EXPECT_EQ(PreencherEsquerda(c.texto, c.largura, c.filler), c.esperado);
    }
}

TEST_F(Token, VersaoIEMinimaInteiraOuErroDeConversao) {
    struct Case {
        std::string valor;
        int esperado;
        bool erro;
    };
    // The whole value must be a number that fits an int: 2147483647 passes and one more fails, as
    // does a trailing blank. An empty `valor` stands for the argument left out, which gives 11.
    const Case casos[] = {
        {"", 11, false},
        {"9", 9, false},
        {"+10", 10, false},
        {"007", 7, false},
        {"2147483647", 2147483647, false},
        {"abc", 0, true},
        {"11.0", 0, true},
        {"2147483648", 0, true},
        {"1 ", 0, true},
        {"+", 0, true},
        {"99999999999999999999", 0, true},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.valor);
        nPlatform::DefinirArgumentos(c.valor.empty() ? V{"prog"}
                                                     : V{"prog", "-VersaoIEMinima", c.valor});
        if (c.erro) {
            try {
                GetVersaoIEMinima();
                // Reached only when the call above did not throw.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "'" + c.valor + "' is not a valid integer value");
            }
        } else {
            EXPECT_EQ(GetVersaoIEMinima(), c.esperado);
        }
    }
}
