// The scripts the engine layer puts into pages, as the module builds them from its resources:
// each one filled in is a script Chromium takes, and the texts put into it arrive as data.
#include "engine/nChromiumScripts_U.h"
#include "support/nQtTeste_U.h"
#include "texto/nTexto_U.h"

#include <gtest/gtest.h>

#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <optional>

using namespace nQtTeste;
using nChromiumScripts::Montar;

namespace {

QString Literal(const QString& s) {
    return QString::fromStdString(nTexto::TextoParaJavaScript(s.toStdString()));
}

// A blank page of an off-the-record profile, to run scripts in.
struct TnPaginaEmBranco {
    bool engine = (Engine(), true);
    QWebEngineProfile perfil;
    QWebEnginePage page{&perfil};

    TnPaginaEmBranco() {
        bool carregou = false;
        QObject::connect(&page, &QWebEnginePage::loadFinished, [&carregou] { carregou = true; });
        page.load(QUrl(QStringLiteral("about:blank")));
        EXPECT_TRUE(EsperarAte([&] { return carregou; }));
    }
    // What `codigo` gives in the page's own world.
    QString Avaliar(const QString& codigo) {
        std::optional<QString> r;
        page.runJavaScript(codigo, [&r](const QVariant& v) { r = v.toString(); });
        EXPECT_TRUE(EsperarAte([&] { return r.has_value(); }));
        return r.value_or(QStringLiteral("(no answer)"));
    }
};

} // namespace

TEST(ScriptsDaPagina, CadaScriptPreenchidoEhJavaScriptAceito) {
    struct Caso {
        const char* nome;
        QString codigo;
    };
    const Caso casos[] = {
        {"sem_pagina_de_erro", Montar(QStringLiteral("sem_pagina_de_erro.js"))},
        {"video_gesto", Montar(QStringLiteral("video_gesto.js"))},
        {"extensao", Montar(QStringLiteral("extensao.js"),
                            {{QStringLiteral("nome"), QStringLiteral("external")},
                             {QStringLiteral("funcao"), QStringLiteral("Notificar")},
                             {QStringLiteral("evento"), QStringLiteral("e-0")}})},
        {"ponte with two extensions",
         Montar(QStringLiteral("ponte.js"),
                {{QStringLiteral("eventos"),
                  QStringList{QStringLiteral("e-0"), QStringLiteral("e-1")}},
                 {QStringLiteral("funcoes"),
                  QStringList{QStringLiteral("Notificar"), QStringLiteral("Outra")}},
                 {QStringLiteral("maxMensagens"), QStringLiteral("1000")},
                 {QStringLiteral("maxTamanho"), QStringLiteral("16777216")}})},
    };
    TnPaginaEmBranco p;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(c.codigo.trimmed().isEmpty());
        EXPECT_FALSE(c.codigo.contains(QLatin1String("{{"))) << c.codigo.toStdString();
        // Compiled, not run: a syntax error is what a placeholder left empty or a value put in
        // as code would give.
        EXPECT_EQ(p.Avaliar(QStringLiteral("(function () { try { new Function(%1); return 'ok'; }"
                                           " catch (e) { return String(e); } })()")
                                .arg(Literal(c.codigo))),
                  QStringLiteral("ok"));
    }
}

TEST(ScriptsDaPagina, TextosEntramComoDadosNaoComoCodigo) {
    // Quotes of every kind, a backslash, line ends (U+2028 too), a closing script tag and a
    // template's ${...}: none of it may end the literal it is put in.
    const QString nome = QStringLiteral("a\"b'c\\d\ne\u2028f</script>`${g}`");
    const QString funcao = QStringLiteral("h\"); window.injetado = 1; (\"");
    TnPaginaEmBranco p;
    p.Avaliar(
        Montar(QStringLiteral("extensao.js"), {{QStringLiteral("nome"), nome},
                                               {QStringLiteral("funcao"), funcao},
                                               {QStringLiteral("evento"), QStringLiteral("e-0")}}));
    EXPECT_EQ(
        p.Avaliar(QStringLiteral("typeof window[%1][%2]").arg(Literal(nome), Literal(funcao))),
        QStringLiteral("function"));
    EXPECT_EQ(p.Avaliar(QStringLiteral("typeof window.injetado")), QStringLiteral("undefined"));
}
