// The Qt dialogs behind the core's user port, answered from a timer as a user would.
#include "support/qt/nUserInterfaceQt_U.h"

#include "support/nQtTeste_U.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <fstream>

namespace {

using nQtTeste::App;

// Puts the Qt dialogs behind the core's user port and calls them through that port, as the core
// does. A dialog blocks its caller, so each test arms an answer first, makes the call and then
// checks what the answering code saw. SetUp creates the application before anything else, because
// Qt widgets need one, and TearDown takes the port away again.
class InterfaceUsuarioQt : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        nUserInterfaceQt::Instalar();
    }
    void TearDown() override { nUserInterface::SetUserInterface(nullptr); }
};

TEST_F(InterfaceUsuarioQt, CaixasTemOTituloOTextoEUmOk) {
    struct Case {
        const char* nome;
        // A pointer to the method lets one loop body test both kinds of box, which differ only in
        // their icon.
        void (nUserInterface::TnUserInterface::*mostrar)(const std::string&);
        QMessageBox::Icon icone;
    };
    const Case casos[] = {
        {"ShowMessage", &nUserInterface::TnUserInterface::ShowMessage, QMessageBox::NoIcon},
        {"MensagemAvisoOk", &nUserInterface::TnUserInterface::MensagemAvisoOk,
         QMessageBox::Warning},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        QString titulo, texto;
        QStringList botoes;
        // Neither case expects Critical, so a box that was never looked at cannot pass.
        QMessageBox::Icon icone = QMessageBox::Critical;
        nQtTeste::ResponderProximoDialogo([&](QWidget* w) -> QAbstractButton* {
            auto* caixa = qobject_cast<QMessageBox*>(w);
            if (!caixa) {
                return nullptr;
            }
            titulo = caixa->windowTitle();
            texto = caixa->text();
            icone = caixa->icon();
            for (QAbstractButton* b : caixa->buttons()) {
                botoes << b->text();
            }
            // value(0) gives null for a box without buttons, where an index would be out of range.
            return caixa->buttons().value(0);
        });
        (nUserInterface::UserInterface().*c.mostrar)(
            "Será necessário informar a localização do aplicativo \"Real VNC\" em seu computador.");
        EXPECT_EQ(titulo, QStringLiteral("Talmiro Orvane"));
        EXPECT_EQ(texto, QStringLiteral("Será necessário informar a localização do aplicativo "
                                        "\"Real VNC\" em seu computador."));
        EXPECT_EQ(icone, c.icone);
        EXPECT_EQ(botoes, QStringList{QStringLiteral("OK")});
    }
}

#ifndef _WIN32
// What the user meets in the toolkit's open dialog, looked at in a folder holding an executable and
// another file; then the user types the executable's path and opens it, or cancels.
struct TnVistaDialogo {
    QString titulo, sufixo;
    QStringList filtros;
    // The starting values are the opposite of what the test expects, txtListado included, so a
    // dialog that was never inspected fails every check.
    bool abrir = false, existente = false, exeListado = false, txtListado = true;
};

void ResponderDialogoArquivo(const QString& APasta, bool AAceitar, TnVistaDialogo& AVista) {
    nQtTeste::ResponderProximoDialogo([=, &AVista](QWidget* w) -> QAbstractButton* {
        auto* dialogo = qobject_cast<QFileDialog*>(w);
        if (!dialogo) {
            return nullptr;
        }
        AVista.titulo = dialogo->windowTitle();
        AVista.filtros = dialogo->nameFilters();
        AVista.sufixo = dialogo->defaultSuffix();
        AVista.abrir = dialogo->acceptMode() == QFileDialog::AcceptOpen;
        AVista.existente = dialogo->fileMode() == QFileDialog::ExistingFile;
        dialogo->setDirectory(APasta);
        auto* modelo = dialogo->findChild<QFileSystemModel*>();
        // Listed and selectable in that folder.
        const auto listado = [modelo, APasta](const char* nome) {
            if (!modelo) {
                return false;
            }
            const QModelIndex raiz = modelo->index(APasta);
            for (int r = 0; r < modelo->rowCount(raiz); ++r) {
                const QModelIndex i = modelo->index(r, 0, raiz);
                if (i.data().toString() == QString::fromLatin1(nome)) {
                    return bool(modelo->flags(i) & Qt::ItemIsEnabled);
                }
            }
            return false;
        };
        // The folder is read in the background: look again until it is listed, then answer.
        auto* espera = new QTimer(dialogo);
        espera->setInterval(50);
        QObject::connect(espera, &QTimer::timeout, dialogo, [=, &AVista, tentativas = 0]() mutable {
            if (!listado("vncserver.exe") && ++tentativas < 100) {
                return;
            }
            espera->stop();
            AVista.exeListado = listado("vncserver.exe");
            AVista.txtListado = listado("leiame.txt");
            auto* nome = dialogo->findChild<QLineEdit*>("fileNameEdit");
            if (AAceitar && nome) {
                nome->setText(QDir(APasta).filePath("vncserver.exe"));
                static_cast<QDialog*>(dialogo)->accept();
            } else {
                dialogo->reject();
            }
        });
        espera->start();
        return nullptr;
    });
}
#endif

TEST_F(InterfaceUsuarioQt, DialogoDeAbrirMostraExecutaveisEDevolveAEscolha) {
    QTemporaryDir pasta;
    for (const char* nome : {"vncserver.exe", "leiame.txt"}) {
        // The temporary stream closes at the end of the statement, so both files are complete
        // before a dialog lists them.
        std::ofstream(pasta.filePath(QString::fromLatin1(nome)).toStdString()) << "x";
    }
    const QString titulo = QStringLiteral("Selecione o executável do software \"Real VNC\"");
    const QString exe = QDir::toNativeSeparators(pasta.filePath(QStringLiteral("vncserver.exe")));
    for (bool aceitar : {true, false}) {
        SCOPED_TRACE(aceitar ? "opened" : "cancelled");
#ifdef _WIN32
        // The system's own dialog, answered through its controls; the choice comes back in the
        // system's form of a path.
        std::atomic<bool> visto{false};
        // The system's dialog is no Qt widget and blocks this thread, so a second thread answers
        // it. An empty path stands for cancelling.
        std::thread resposta =
            nQtTeste::ResponderDialogoNativo(titulo, aceitar ? exe : QString(), visto);
        const std::string escolhido =
            nUserInterface::UserInterface().AbrirArquivo(titulo.toStdString(), ".exe", "exe");
        // Joined before visto is checked, so the thread has finished with it.
        resposta.join();
        EXPECT_TRUE(visto) << "no dialog titled as asked";
#else
        TnVistaDialogo vista;
        ResponderDialogoArquivo(pasta.path(), aceitar, vista);
        const std::string escolhido =
            nUserInterface::UserInterface().AbrirArquivo(titulo.toStdString(), ".exe", "exe");
        EXPECT_EQ(vista.titulo, titulo);
        EXPECT_EQ(vista.filtros, QStringList{QStringLiteral(".exe (*.exe)")});
        EXPECT_EQ(vista.sufixo, QStringLiteral("exe"));
        EXPECT_TRUE(vista.abrir);
        EXPECT_TRUE(vista.existente);
        EXPECT_TRUE(vista.exeListado);
        EXPECT_FALSE(vista.txtListado);
#endif
        // Cancelling gives an empty string, not an error.
        EXPECT_EQ(escolhido, aceitar ? exe.toStdString() : "");
    }
}

TEST(FiltroParaQt, TextosDeFiltroDoNucleoViramFiltrosDoQt) {
    struct Case {
        QString entrada, esperado;
    };
    // A bare extension becomes both label and pattern, and a lone pattern passes unchanged.
    // Otherwise the parts between bars are pairs of label and patterns: semicolons within a pair
    // turn into blanks, and the pairs are joined by two semicolons, as Qt expects.
    const Case casos[] = {
        {QStringLiteral(".exe"), QStringLiteral(".exe (*.exe)")},
        {QStringLiteral("*.txt"), QStringLiteral("*.txt")},
        {QStringLiteral("Imagens|*.png;*.jpg"), QStringLiteral("Imagens (*.png *.jpg)")},
        {QStringLiteral("Todos|*.*|Texto|*.txt"), QStringLiteral("Todos (*.*);;Texto (*.txt)")},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        EXPECT_EQ(nUserInterfaceQt::FiltroParaQt(c.entrada), c.esperado);
    }
}

} // namespace
