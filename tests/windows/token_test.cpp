// The access token as the host application's command line produces it on Windows: the raw
// UTF-16 command line, split our way, turned into bytes of the ANSI code page, then Base64.
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

const wchar_t kVariavelSaida[] = L"ORVANE_TOKEN_OUT";

// Collects 6 bits per character and emits a byte whenever 8 or more are waiting. For "TWE=", T
// (19) and W (22) make 12 bits, giving 77, "M", with 4 left over; E (4) brings them to 10, giving
// 97, "a".
std::string DecodificarBase64(const std::string& texto) {
    static const std::string alfabeto =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned acumulado = 0;
    int bits = 0;
    for (char c : texto) {
        if (c == '=')
            break;
        const size_t v = alfabeto.find(c);
        // The marker has no '|', so Campos returns a single field and the test's count of 7 fails,
        // showing the raw output.
        if (v == std::string::npos)
            return "<not base64>";
        // Older bits shifted out at the top belong to bytes already emitted, and unsigned overflow
        // is well defined.
        acumulado = (acumulado << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((acumulado >> bits) & 0xFF);
        }
    }
    return bytes;
}

std::vector<std::string> Campos(const std::string& texto) {
    // Starts with one empty field, so an empty text gives one field and "a||b" gives three, the
    // middle one empty.
    std::vector<std::string> campos(1);
    for (char c : texto) {
        if (c == '|')
            campos.emplace_back();
        else
            campos.back() += c;
    }
    return campos;
}

} // namespace

// The tier runs this with Windows-1252 and with UTF-8 as the system code page
// (tests/windows/pagina-utf8.sh): the token carries the bytes of either, never an empty field.
TEST(Token, ParametrosNaoAsciiChegamAoTokenComoBytesDaPaginaDoSistema) {
    ASSERT_EQ(GetACP(), nWinTest::PaginaDoSistemaEsperada());
    const bool utf8 = GetACP() == CP_UTF8;
    nWinTest::TPastaTemporaria pasta;
    const std::string saida = pasta.Em("token.txt");
    // The helper program that reports the token its command line gives.
    const std::wstring cauda = L"-Url http://127.0.0.1:1 "
                               L"-CodigoProduto 7 -NomeProdutoEVersao \"Gestão 2.0\" "
                               L"-CnpjCliente 12345678000199 -EmailUsuario jose@exemplo.com.br "
                               L"-NomeUsuario \"José Conceição\" -NroSegundosExpira 30";
    ASSERT_EQ(nWinTest::Executar(nWinTest::ProgramaAuxiliar("orvane_token_filho"), cauda,
                                 {std::wstring(kVariavelSaida) + L"=" + nWinTest::Largo(saida)}),
              0);
    const std::vector<std::string> campos = Campos(DecodificarBase64(nWinTest::LerBytes(saida)));
    ASSERT_EQ(campos.size(), 7u) << nWinTest::LerBytes(saida);
    EXPECT_EQ(campos[1], "7");
    EXPECT_EQ(campos[2], utf8 ? "Gestão 2.0" : "Gest\xE3o 2.0");
    EXPECT_EQ(campos[3], "12345678000199");
    EXPECT_EQ(campos[4], "jose@exemplo.com.br");
    EXPECT_EQ(campos[5],
              utf8 ? "José Conceição" : "\x4A\x6F\x73\xE9\x20\x43\x6F\x6E\x63\x65\x69\xE7\xE3\x6F");
    EXPECT_EQ(campos[6], "30");
}
