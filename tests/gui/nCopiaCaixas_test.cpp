// Ctrl+C in the application's message boxes puts the whole box on the clipboard in the
// layout of Windows' boxes: title, text and the button captions between dashed rules.
#include "support/nQtTeste_U.h"

#include "support/qt/nCopiaCaixas_U.h"
#include "support/qt/nDialogs_U.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

using namespace nQtTeste;

namespace {

const QString KRegua = QStringLiteral("---------------------------\n");

// Opens a box through `abrir`, presses `tecla` + `modificadores` on its focus widget, takes the
// clipboard and closes the box with its last button.
QString CopiarDaCaixa(const std::function<void()>& abrir, int tecla = Qt::Key_C,
                      Qt::KeyboardModifiers modificadores = Qt::ControlModifier) {
    App();
    TnOrvaneUtils::HabilitarCopiaDasCaixas();
    TnOrvaneUtils::HabilitarCopiaDasCaixas(); // a second call installs nothing more
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    QString copiado;
    ResponderProximoDialogo([&](QWidget* caixa) -> QAbstractButton* {
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : caixa;
        QKeyEvent pressionar(QEvent::KeyPress, tecla, modificadores);
        QApplication::sendEvent(alvo, &pressionar);
        copiado = QGuiApplication::clipboard()->text();
        auto botoes = caixa->findChildren<QAbstractButton*>();
        return botoes.isEmpty() ? nullptr : botoes.last();
    });
    abrir();
    return copiado;
}

TEST(CopiaDasCaixas, CtrlCCopiaTituloTextoEBotoesDeTodoTipoDeCaixa) {
    App(); // the plain box's title is the application's name
    struct Caso {
        const char* nome;
        std::function<void()> abrir;
        QString esperado;
    };
    const Caso casos[] = {
        {"MyMessageDlg with captions",
         [] {
             TnOrvaneUtils::MyMessageDlg(
                 QStringLiteral("Deseja abrir o chamado?"), TnOrvaneUtils::mtError,
                 {TnOrvaneUtils::mbYes, TnOrvaneUtils::mbNo},
                 {QStringLiteral("Sim"), QStringLiteral("Não")}, QStringLiteral("Talmiro Orvane"));
         },
         KRegua + "Talmiro Orvane\n" + KRegua + "Deseja abrir o chamado?\n" + KRegua +
             "Sim   Não   \n" + KRegua},
        {"a standard box with a mnemonic caption",
         [] {
             QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Aviso"),
                               QStringLiteral("Encerrar|agora?"), QMessageBox::NoButton);
             caixa.addButton(QStringLiteral("&Fechar && sair"), QMessageBox::AcceptRole);
             caixa.exec();
         },
         KRegua + "Aviso\n" + KRegua + "Encerrar|agora?\n" + KRegua + "Fechar & sair   \n" +
             KRegua},
        {"the plain message box",
         [] { TnOrvaneUtils::ShowMessage(QStringLiteral("Falha & erro")); },
         KRegua + "Talmiro Orvane\n" + KRegua + "Falha & erro\n" + KRegua + "OK   \n" + KRegua},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(CopiarDaCaixa(caso.abrir).toStdString(), caso.esperado.toStdString());
    }
}

TEST(CopiaDasCaixas, OutrasTeclasEOutrasJanelasFicamComoEstao) {
    // Ctrl+X is no copy.
    EXPECT_EQ(CopiarDaCaixa([] { TnOrvaneUtils::ShowMessage(QStringLiteral("texto")); }, Qt::Key_X)
                  .toStdString(),
              "antes");

    // A window that is no message box keeps its own Ctrl+C: a line edit copies its selection.
    App();
    TnOrvaneUtils::HabilitarCopiaDasCaixas();
    QLineEdit campo(QStringLiteral("só isto"));
    campo.selectAll();
    QKeyEvent copiar(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&campo, &copiar);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "só isto");
}

} // namespace
