// The scripts the engine layer puts into pages are JavaScript files among the module's own
// resources (resources/motor.qrc), so that they read and diff as JavaScript. A script names the
// values it is given as {{nome}}; they are filled in here alone, each as a literal of the
// script, never as code. Part of the engine module.
#pragma once

#include <QString>
#include <QStringList>
#include <QWebEngineScript>

#include <initializer_list>
#include <variant>

class QWebEnginePage;

namespace nChromiumScripts {

// A value for the placeholder {{nome}}: a text becomes a string literal, a list of texts an
// array of them (texto/nTexto_U's TextoParaJavaScript writes every string).
struct TnValor {
    QString nome;
    std::variant<QString, QStringList> valor;
};

// The script of the resource `recurso` (under :/orvane/motor/) with its placeholders filled
// in. A placeholder without a value is left as it is, which the script's parser refuses; it is
// reported in the log.
QString Montar(const QString& recurso, std::initializer_list<TnValor> valores = {});

// The text of a resource of any module (qwebchannel.js is one of Qt WebChannel's); empty when
// there is none.
QString LerRecurso(const QString& caminho);

// Runs `codigo` in every frame of the page's documents, in world `mundo`, as each document is
// created, before any script of the page's own. `nome` tells it among the page's scripts.
void Inserir(QWebEnginePage* page, const QString& nome, QWebEngineScript::ScriptWorldId mundo,
             const QString& codigo);

} // namespace nChromiumScripts
