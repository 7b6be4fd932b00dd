// The client's one JavaScript string literal, for every text it puts into a script it runs in
// a page: the connectors' reports, the upload reply's fields, the engine's own scripts.
#include "texto/nTexto_U.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextoParaJavaScript, TodoCaractereChegaAPaginaComoDado) {
    struct Case {
        std::string texto, literal;
    };
    const Case casos[] = {
        {"Cliente tentando conectar via VNC...", "\"Cliente tentando conectar via VNC...\""},
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {R"(a");INJ();//)", R"("a\");INJ();//")"},
        {"linha1\r\nlinha2\n", "\"linha1\\r\\nlinha2\\n\""},
        {"x\x01y\x7Fz\tw", "\"x\\u0001y\\u007Fz\\tw\""},
        {std::string("nul\0fim", 7), "\"nul\\u0000fim\""},
        {"Endereço: 1\xE2\x80\xA8"
         "2\xE2\x80\xA9",
         "\"Endereço: 1\\u20282\\u2029\""},
        // Inside a script run in the page, not an HTML document: nothing to hide from a parser.
        {"</script><!--", "\"</script><!--\""},
        {"'simples' `crase` ${x}", "\"'simples' `crase` ${x}\""},
        {"😀 ç", "\"😀 ç\""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(nTexto::TextoParaJavaScript(c.texto), c.literal);
    }
}
