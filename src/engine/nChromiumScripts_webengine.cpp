#include "engine/nChromiumScripts_U.h"

#include "texto/nTexto_U.h"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QtDebug>

namespace nChromiumScripts {

namespace {

// The client's one way of putting a text into a script (texto/nTexto_U, built into the
// module too).
QString LiteralJs(const QString& s) {
    return QString::fromStdString(nTexto::TextoParaJavaScript(s.toStdString()));
}

QString Literal(const std::variant<QString, QStringList>& valor) {
    if (const auto* texto = std::get_if<QString>(&valor)) {
        return LiteralJs(*texto);
    }
    QString lista = QStringLiteral("[");
    for (const QString& texto : std::get<QStringList>(valor)) {
        if (lista.size() > 1) {
            lista += u',';
        }
        lista += LiteralJs(texto);
    }
    return lista + u']';
}

} // namespace

QString LerRecurso(const QString& caminho) {
    QFile f(caminho);
    // A file that cannot be opened gives the same empty text as an empty one; Montar warns about
    // both and returns an empty script.
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

QString Montar(const QString& recurso, std::initializer_list<TnValor> valores) {
    const QString modelo = LerRecurso(QStringLiteral(":/orvane/motor/") + recurso);
    if (modelo.isEmpty()) {
        qWarning("orvane: no page script %s", qPrintable(recurso));
    }
    QString saida;
    saida.reserve(modelo.size());
    qsizetype de = 0;
    // In `a={{nome}};` abre is 2 and fecha 8, so the name is the 4 characters from 4 and the
    // search resumes at 10. The search runs over modelo, not saida, so braces inside a filled-in
    // value are not taken for a placeholder.
    for (;;) {
        const qsizetype abre = modelo.indexOf(QLatin1String("{{"), de);
        const qsizetype fecha = abre < 0 ? -1 : modelo.indexOf(QLatin1String("}}"), abre + 2);
        if (fecha < 0) {
            saida += QStringView(modelo).mid(de);
            return saida;
        }
        saida += QStringView(modelo).mid(de, abre - de);
        const QStringView nome = QStringView(modelo).mid(abre + 2, fecha - abre - 2);
        const TnValor* achado = nullptr;
        // The loop does not stop at a match, so a name given twice takes its last value.
        for (const TnValor& v : valores) {
            if (v.nome == nome) {
                achado = &v;
            }
        }
        if (achado) {
            saida += Literal(achado->valor);
        } else {
            qWarning("orvane: page script %s has no value for {{%s}}", qPrintable(recurso),
                     qPrintable(nome.toString()));
            saida += QStringView(modelo).mid(abre, fecha + 2 - abre);
        }
        de = fecha + 2;
    }
}

void Inserir(QWebEnginePage* page, const QString& nome, QWebEngineScript::ScriptWorldId mundo,
             const QString& codigo) {
    QWebEngineScript s;
    s.setName(nome);
    s.setInjectionPoint(QWebEngineScript::DocumentCreation);
    s.setWorldId(mundo);
    s.setRunsOnSubFrames(true);
    s.setSourceCode(codigo);
    // Takes effect for documents created from now on; a repeated name adds a second script instead
    // of replacing the first.
    page->scripts().insert(s);
}

} // namespace nChromiumScripts
