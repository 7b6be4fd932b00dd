// The Internet Explorer rules over a scripted registry: which value is read, the major
// version, the comparison with the launch parameter and the question text.
#include "launch/nOrvaneIE_U.h"
#include "platform/nPlatform_U.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

using namespace TnOrvaneUtils;
using namespace nLancamento;

namespace {

// nullopt for the whole map: the key cannot be opened.
nPlatform::TLeitorRegistroIE Registro(std::optional<std::map<std::string, std::string>> valores) {
    // The map is captured by value, so the returned reader stays usable after the caller's
    // argument is gone.
    return [valores](const std::string& nome) -> std::optional<std::string> {
        if (!valores) {
            return std::nullopt;
        }
        const auto it = valores->find(nome);
        // An absent value reads as an empty string, unlike a key that cannot be opened, which
        // gives nullopt. Both end as version "0", but by different routes.
        return it == valores->end() ? std::string() : it->second;
    };
}

class VersaoIE : public ::testing::Test {
protected:
    // Tests here replace the program's arguments through DefinirArgumentos. Without this, a
    // minimum such as 99 would still be in force for the next test in the same process.
    void TearDown() override { nPlatform::RestaurarArgumentos(); }
};

} // namespace

TEST_F(VersaoIE, ValorLidoEVersaoPrincipal) {
    using M = std::map<std::string, std::string>;
    struct Case {
        const char* nome;
        std::optional<M> registro;
        std::string versao;
        int principal;
    };
    // svcVersion wins over Version, and a value made only of blanks counts as empty, so "  " falls
    // through to " 8.0.6001 ", which is then trimmed. The major version is the number before the
    // first dot: "11.0.9600.19036" gives 11 and "10" gives 10, while "abc.1" and ".5" give 0.
    const Case casos[] = {
        {"svcVersion", M{{"svcVersion", "11.0.9600.19036"}, {"Version", "9.11.9600"}},
         "11.0.9600.19036", 11},
        {"svcVersion com brancos", M{{"svcVersion", "  11.0 \t"}}, "11.0", 11},
        {"Version quando svcVersion vazio", M{{"svcVersion", "  "}, {"Version", " 8.0.6001 "}},
         "8.0.6001", 8},
        {"nenhum valor", M{}, "0", 0},
        {"chave ausente", std::nullopt, "0", 0},
        {"sem ponto", M{{"svcVersion", "10"}}, "10", 10},
        {"nao numerico", M{{"svcVersion", "abc.1"}}, "abc.1", 0},
        {"ponto no inicio", M{{"svcVersion", ".5"}}, ".5", 0},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto leitor = Registro(c.registro);
        EXPECT_EQ(GetIEVersion(leitor), c.versao);
        EXPECT_EQ(GetIEVersionPrincipal(leitor), c.principal);
    }
}

TEST_F(VersaoIE, InferiorAMinimaDoParametro) {
    using M = std::map<std::string, std::string>;
    struct Case {
        std::vector<std::string> args;
        std::optional<M> registro;
        bool inferior;
    };
    // Without the parameter the minimum is 11, and only a version strictly below it is inferior.
    // Minimum 9 against "10.0" shows that numbers are compared: as text, "10" would sort before
    // "9".
    const Case casos[] = {
        {{"p"}, M{{"svcVersion", "11.0.9600"}}, false},
        {{"p"}, M{{"svcVersion", "10.0"}}, true},
        {{"p"}, std::nullopt, true}, // no key: version 0
        {{"p", "-VersaoIEMinima", "9"}, M{{"svcVersion", "10.0"}}, false},
        {{"p", "-VersaoIEMinima", "12"}, M{{"svcVersion", "11.0"}}, true},
    };
    for (const Case& c : casos) {
        // Argument lists here hold either one or three items, so index 2 exists whenever the size
        // is above 1.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[2] : "padrão");
        nPlatform::DefinirArgumentos(c.args);
        EXPECT_EQ(EhNavegadorInternetExplorerVersaoInferior(Registro(c.registro)), c.inferior);
    }
}

TEST_F(VersaoIE, SemRegistroNadaEstaDesatualizadoMasParametroRuimFalha) {
    nPlatform::DefinirArgumentos({"p", "-VersaoIEMinima", "99"});
    // An empty reader, as opposed to one whose key is absent, means there is no registry to ask:
    // even a minimum of 99 leaves nothing outdated.
    EXPECT_FALSE(EhNavegadorInternetExplorerVersaoInferior(nPlatform::TLeitorRegistroIE()));
    nPlatform::DefinirArgumentos({"p", "-VersaoIEMinima", "onze"});
    // The parameter is still parsed when there is no reader, so a malformed minimum fails the same
    // way with and without a registry.
    EXPECT_THROW(EhNavegadorInternetExplorerVersaoInferior(nPlatform::TLeitorRegistroIE()),
                 std::runtime_error);
    EXPECT_THROW(EhNavegadorInternetExplorerVersaoInferior(
                     Registro(std::map<std::string, std::string>{{"svcVersion", "8"}})),
                 std::runtime_error);
}

TEST_F(VersaoIE, TextoDaPergunta) {
    const std::string inicio =
        "Este aplicativo não pode ser executado pois necessita do software Internet Explorer "
        "(versão ";
    const std::string meio =
        " ou superior).\r\nDeseja abrir o atendimento diretamente em seu navegador padrão?\r\n";
    nPlatform::DefinirArgumentos({"p"});
    EXPECT_EQ(MontarTextoIEVersaoInferior(
                  Registro(std::map<std::string, std::string>{{"svcVersion", " 9.0.8112 "}})),
              inicio + "11" + meio + "Versão IE atual: 9.0.8112");
    nPlatform::DefinirArgumentos({"p", "-VersaoIEMinima", "12"});
    // With no key the line about the current version is left out entirely, rather than showing the
    // "0" that GetIEVersion gives.
    EXPECT_EQ(MontarTextoIEVersaoInferior(Registro(std::nullopt)), inicio + "12" + meio);
}
