// Launch parameters as the host application passes them: given as argument lists, and as
// raw Windows command lines split by the platform's splitter.
#include "launch/nParserParameters_U.h"
#include "platform/nPlatform_U.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TnParserParameters::GetValue;
using TnParserParameters::TemValores;
using V = std::vector<std::string>;

namespace {

class Parametros : public ::testing::Test {
protected:
    void TearDown() override { nPlatform::RestaurarArgumentos(); }
};

} // namespace

TEST_F(Parametros, GetValuePrimeiraOcorrenciaComValorUsavel) {
    struct Case {
        V args;
        std::string nome, padrao, esperado;
    };
    const Case casos[] = {
        {V{"p", "-URL", "x"}, "Url", "", "x"},
        {V{"p", "-url", "x"}, "Url", "", "x"},
        {V{"p", "-Url", "HTTP://Host"}, "url", "", "HTTP://Host"}, // value keeps its case
        {V{"p", "-Sala", "-Url", "x"}, "Sala", "vazio", "vazio"},
        {V{"p", "-Sala", "-Url", "x"}, "Url", "", "x"},
        {V{"p", "-Url", "a", "-Url", "b"}, "Url", "", "a"},
        {V{"p", "-Url", "-x", "-Url", "b"}, "Url", "", "b"},
        {V{"p", "-NroSegundosExpira"}, "NroSegundosExpira", "10", "10"},
        {V{"p", "--Url", "x"}, "Url", "", ""},
        {V{"p", "/Url", "x"}, "Url", "", ""},
        {V{"p", "-Url=x"}, "Url", "", ""},
        {V{"p", "Url", "x"}, "Url", "", ""},
        {V{"p", "x", "-Url"}, "Url", "d", "d"},
        {V{"p", "-Url", "x y"}, "Url", "", "x y"},
        {V{}, "Url", "d", "d"},
        {V{"-Url", "x"}, "Url", "", ""}, // argument 0 is the program, never a name
        {V{"-Url", "-Url", "x"}, "Url", "", "x"},
        {V{"p", "-ÇURL", "x"}, "çurl", "", ""}, // only A to Z change case
        {V{"p", "-çurl", "x"}, "çurl", "", "x"},
        {V{"p", "-MODO_DEBUG", "TRUE"}, "modo_debug", "", "TRUE"},
    };
    for (const Case& c : casos) {
        std::string traco;
        for (const std::string& a : c.args) {
            traco += "[" + a + "]";
        }
        SCOPED_TRACE(traco + " " + c.nome);
        nPlatform::DefinirArgumentos(c.args);
        EXPECT_EQ(GetValue(c.nome, c.padrao), c.esperado);
    }
}

TEST_F(Parametros, LinhaDoWindowsDivididaEDepoisLida) {
    struct Case {
        std::string linha, nome, esperado;
    };
    const Case casos[] = {
        {"prog.exe -NomeUsuario \"José da Silva\" -Url x", "NomeUsuario", "José da Silva"},
        {"prog.exe -Sala \"\" -Url x", "Sala", ""}, // an empty value cannot be passed
        {"prog.exe -Sala \"\" -Url x", "Url", "x"},
        {"\"C:\\Program Files\\o.exe\" -Url \"http://h/a b\"", "Url", "http://h/a b"},
        {"prog.exe -Url\t\"x\"y", "Url", "xy"},
        {"prog.exe -token QUJD+/==", "token", "QUJD+/=="},
        // The program's path is argument 0, even when it looks like a parameter name.
        {"-Url x", "Url", ""},
        {"\"-Url\" x -Sala 3", "Url", ""},
        {"-Url -Url y", "Url", "y"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.linha);
        nPlatform::DefinirArgumentos(nPlatform::DividirLinhaComando(c.linha));
        EXPECT_EQ(GetValue(c.nome, ""), c.esperado);
    }
}

TEST_F(Parametros, TemValoresExigeCadaNomeNaoVazio) {
    nPlatform::DefinirArgumentos(V{"p", "-Url", "x", "-CodigoProduto", "7", "-Sala", "-y"});
    struct Case {
        std::string nomes;
        bool esperado;
    };
    const Case casos[] = {
        {"", true},
        {"Url", true},
        {"Url;CodigoProduto", true},
        {"Url;Sala", false},
        {"Url;NomeUsuario;CodigoProduto", false},
        {"Url;", false}, // an empty name has no value
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nomes);
        EXPECT_EQ(TemValores(c.nomes), c.esperado);
    }
}

TEST_F(Parametros, EntradasHostis) {
    // A hundred occurrences without usable values before the real one.
    V args{"p"};
    for (int i = 0; i < 100; ++i) {
        args.push_back("-Url");
    }
    args.push_back("final");
    nPlatform::DefinirArgumentos(args);
    EXPECT_EQ(GetValue("Url", ""), "final");

    // A huge raw line.
    std::string linha = "prog";
    for (int i = 0; i < 50000; ++i) {
        linha += " -p" + std::to_string(i) + " v";
    }
    linha += " -Url \"no fim\"";
    nPlatform::DefinirArgumentos(nPlatform::DividirLinhaComando(linha));
    EXPECT_EQ(GetValue("Url", ""), "no fim");
    EXPECT_EQ(GetValue("p49999", ""), "v");

    // Invalid UTF-8 passes through untouched; names never match inside it.
    nPlatform::DefinirArgumentos(V{"p", "-Nome\xFF", "a", "-Nome", "\xC3\x28"});
    EXPECT_EQ(GetValue("Nome", ""), "\xC3\x28");
    EXPECT_EQ(GetValue("Nome\xFF", ""), "a");
}

TEST_F(Parametros, LidosDeNovoACadaChamada) {
    nPlatform::DefinirArgumentos(V{"p", "-Url", "a"});
    EXPECT_EQ(GetValue("Url", ""), "a");
    nPlatform::DefinirArgumentos(V{"p", "-Url", "b"});
    EXPECT_EQ(GetValue("Url", ""), "b");
}
