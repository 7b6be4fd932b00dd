// The message box with caller-chosen captions, every box's width for its title, and finding
// and placing windows.
#include "support/nJanelaUnica_U.h"
#include "support/nQtTeste_U.h"
#include "support/qt/nDialogs_U.h"
#include "support/qt/nPosicaoJanela_U.h"
#include "support/qt/nTituloInteiro_U.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

using namespace nQtTeste;
using namespace TnOrvaneUtils;

namespace {

// Shows the box, lets `agir` act on it, and returns the result with what the box showed.
int Mostrar(const TMsgDlgButtons& botoes, const QStringList& captions, const QString& titulo,
            std::function<void(QWidget*)> agir, TnDialogoInfo& info, QString* padrao = nullptr,
            QRect* geometria = nullptr) {
    // Armed before the box opens, since MyMessageDlg returns only after it closes. The locals held
    // by reference therefore outlive the callback.
    ResponderProximoDialogo(
        [&, agir](QWidget* w) -> QAbstractButton* {
            for (auto* b : w->findChildren<QPushButton*>()) {
                if (b->isDefault() && padrao) {
                    *padrao = b->text();
                }
            }
            // Read before `agir` has its turn, because that may close the box.
            if (geometria) {
                *geometria = w->frameGeometry();
            }
            agir(w);
            // No button is handed back to be pressed: closing the box is left to `agir`.
            return nullptr;
        },
        &info);
    return MyMessageDlg("Mensagem", mtError, botoes, captions, titulo);
}

// Takes the toolkit's own text for a standard button from a throwaway box, so that expectations
// follow the language the toolkit runs in instead of fixing a word.
QString Padrao(QDialogButtonBox::StandardButton b) {
    QDialogButtonBox caixa;
    return caixa.addButton(b)->text();
}

// The click is queued so that it happens after the responding callback has returned. A direct
// click would close the box while the callback is still working on it.
void Clicar(QWidget* w, const QString& texto) {
    QMetaObject::invokeMethod(BotaoComTexto(w, texto), "click", Qt::QueuedConnection);
}

} // namespace

// Captions go to the buttons in the box's fixed order, not in the order the caller lists them:
// with {mbNo, mbYes} the first caption, "Sim", still lands on Yes, and clicking "Não" returns 7. A
// button without a caption keeps the toolkit's text, and captions beyond the last button are
// dropped.
TEST(MyMessageDlg, LegendasEmOrdemEResultadoDoBotao) {
    App();
    struct Caso {
        const char* nome;
        TMsgDlgButtons botoes;
        QStringList captions;
        QString clicar;
        QStringList esperados; // left to right
        int resultado;
    };
    const std::vector<Caso> casos{
        {"sim", {mbYes, mbNo}, {"Sim", "Não"}, "Sim", {"Sim", "Não"}, 6},
        {"não", {mbNo, mbYes}, {"Sim", "Não"}, "Não", {"Sim", "Não"}, 7},
        {"uma caption para dois",
         {mbYes, mbNo},
         {"Sim"},
         "Sim",
         {"Sim", Padrao(QDialogButtonBox::No)},
         6},
        {"captions de sobra", {mbOK}, {"OK", "x", "y"}, "OK", {"OK"}, 1},
        {"ordem fixa",
         {mbClose, mbHelp, mbAll, mbIgnore, mbAbort, mbCancel, mbOK},
         {"a", "b", "c", "d", "e", "f", "g"},
         "d",
         {"a", "b", "c", "d", "e", "f", "g"},
         5},
        {"abort", {mbAbort, mbRetry}, {"A", "R"}, "A", {"A", "R"}, 3},
        {"retry", {mbAbort, mbRetry}, {"A", "R"}, "R", {"A", "R"}, 4},
        {"todos", {mbAll, mbNoToAll, mbYesToAll}, {"T", "NT", "ST"}, "T", {"T", "NT", "ST"}, 12},
        {"não a todos",
         {mbAll, mbNoToAll, mbYesToAll},
         {"T", "NT", "ST"},
         "NT",
         {"T", "NT", "ST"},
         13},
        {"sim a todos",
         {mbAll, mbNoToAll, mbYesToAll},
         {"T", "NT", "ST"},
         "ST",
         {"T", "NT", "ST"},
         14},
        {"fechar", {mbClose}, {"F"}, "F", {"F"}, 8},
        {"cancelar", {mbOK, mbCancel}, {"O", "C"}, "C", {"O", "C"}, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TnDialogoInfo info;
        const int r = Mostrar(
            c.botoes, c.captions, "Talmiro Orvane", [&](QWidget* w) { Clicar(w, c.clicar); }, info);
        EXPECT_TRUE(info.visto);
        EXPECT_EQ(info.botoes, c.esperados);
        EXPECT_EQ(info.titulo, "Talmiro Orvane");
        EXPECT_EQ(info.texto, "Mensagem");
        EXPECT_EQ(r, c.resultado);
    }
}

// The default button is OK if present, then Yes, then Retry. Escape answers as Cancel (2) when
// there is one, else as No (7), and a lone OK answers 1. With Abort, Retry and Ignore there is no
// such answer, so the key leaves the box open.
TEST(MyMessageDlg, BotaoPadraoEscapeTituloVazioEAjudaQueNaoFecha) {
    App();
    struct Caso {
        const char* nome;
        TMsgDlgButtons botoes;
        QDialogButtonBox::StandardButton padrao;
        int escape; // result of Escape; -1: Escape does nothing, the box stays
    };
    const std::vector<Caso> casos{
        {"ok e sim", {mbYes, mbNo, mbOK, mbCancel}, QDialogButtonBox::Ok, 2},
        {"sim sem ok", {mbYes, mbNo}, QDialogButtonBox::Yes, 7},
        {"repetir", {mbAbort, mbRetry, mbIgnore}, QDialogButtonBox::Retry, -1},
        {"só ok", {mbOK}, QDialogButtonBox::Ok, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TnDialogoInfo info;
        QString padrao;
        bool ficou = false;
        // With no captions every button keeps the toolkit's text, which is what lets the default
        // button be recognised through Padrao().
        const int r = Mostrar(
            c.botoes, {}, "",
            [&](QWidget* w) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // Sent directly to the box, not posted, so the key has been handled by the time
                // visibility is read.
                QApplication::sendEvent(w, &esc);
                if (c.escape < 0) {
                    ficou = w->isVisible();
                    // The box survived Escape and must still be closed, or Mostrar would never
                    // return. Ignore does it, which is where the result 5 checked below comes
                    // from.
                    Clicar(w, Padrao(QDialogButtonBox::Ignore));
                }
            },
            info, &padrao);
        EXPECT_TRUE(info.titulo.isEmpty());
        EXPECT_EQ(padrao, Padrao(c.padrao));
        if (c.escape < 0) {
            EXPECT_TRUE(ficou);
            EXPECT_EQ(r, 5);
        } else {
            EXPECT_EQ(r, c.escape);
        }
    }

    // Help answers nothing and leaves the box open.
    TnDialogoInfo info;
    bool abertaDepoisDaAjuda = false;
    const int r = Mostrar(
        {mbOK, mbHelp}, {"OK", "Ajuda"}, "t",
        [&](QWidget* w) {
            // A direct click, unlike the queued one for OK: Help's handler has to have run before
            // the next line looks at whether the box is still there.
            BotaoComTexto(w, "Ajuda")->click();
            abertaDepoisDaAjuda = w->isVisible();
            Clicar(w, "OK");
        },
        info);
    EXPECT_TRUE(abertaDepoisDaAjuda);
    EXPECT_EQ(r, 1);
}

// The frame is measured, not the client area, and against the whole screen. On one of 1920x1080
// the centre is (959, 539), so x may lie from 929 to 989 and y from 499 to 579.
TEST(MyMessageDlg, CentradaNaTela) {
    App();
    TnDialogoInfo info;
    QRect g;
    Mostrar(
        {mbOK}, {"OK"}, "t", [&](QWidget* w) { Clicar(w, "OK"); }, info, nullptr, &g);
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(g.center().x(), tela.center().x(), 30);
    EXPECT_NEAR(g.center().y(), tela.center().y(), 40);
}

TEST(Caixas, TodaCaixaEhLargaComoSeuTituloPede) {
    App();
    HabilitarTituloInteiro();
    HabilitarTituloInteiro(); // a second call installs nothing more
    // A title far wider than what the boxes hold.
    const QString titulo = QStringLiteral("Atendimento Orvane - Solicitação de suporte técnico");
    const int largura = LarguraParaTitulo(titulo);
    // Guards the test itself: were the long title to need no more room than "Aviso", the width
    // checks below would say little.
    ASSERT_GT(largura, LarguraParaTitulo(QStringLiteral("Aviso")));
    struct Caso {
        const char* nome;
        std::function<void()> mostrar;
        // Retitled once shown: the box shows "Aviso" first.
        bool retitulada = false;
    };
    const Caso casos[] = {
        {"MyMessageDlg, whose layout fixes its size",
         [&] { MyMessageDlg("Ok.", mtInformation, {mbOK}, {"OK"}, titulo); }},
        {"the toolkit's box", [&] { MensagemErro(titulo, QStringLiteral("Ok.")); }},
        {"the toolkit's box, retitled while shown",
         [] { MensagemErro(QStringLiteral("Aviso"), QStringLiteral("Ok.")); }, true},
        {"the toolkit's input dialog, as the page's prompt",
         [&] {
             // Built here from the toolkit's class alone, with nothing set but its texts, so the
             // width can only come from what HabilitarTituloInteiro put in place.
             QInputDialog caixa;
             caixa.setWindowTitle(titulo);
             caixa.setLabelText(QStringLiteral("Nº:"));
             caixa.exec();
         }},
        {"a dialog of its own layout and least width, as the credentials box",
         [&] {
             QDialog caixa;
             caixa.setWindowTitle(titulo);
             auto* tudo = new QVBoxLayout(&caixa);
             tudo->addWidget(new QLineEdit(&caixa));
             tudo->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok, &caixa));
             // A minimum the box sets for itself must not keep it narrower than its title asks.
             caixa.setMinimumWidth(120);
             caixa.exec();
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TnDialogoInfo info;
        QRect cliente, moldura;
        ResponderProximoDialogo(
            [&](QWidget* w) -> QAbstractButton* {
                // Until the window is exposed its size and frame are not settled, so nothing is
                // measured or retitled before that.
                EsperarAte([w] { return w->windowHandle() && w->windowHandle()->isExposed(); },
                           5000);
                if (caso.retitulada) {
                    // Changed only after the first showing, so the box has to react to the new
                    // title and not just to being opened.
                    w->setWindowTitle(titulo);
                }
                // Leaves time for the resize and for the window manager's reply to it before
                // measuring.
                Processar(100);
                cliente = w->geometry();
                moldura = w->frameGeometry();
                // done(0) closes any kind of dialog without knowing its buttons. It is queued so
                // that this callback ends first.
                QMetaObject::invokeMethod(
                    w, [w] { static_cast<QDialog*>(w)->done(0); }, Qt::QueuedConnection);
                return nullptr;
            },
            &info);
        caso.mostrar();
        ASSERT_TRUE(info.visto);
        // The title bar is as wide as the window; the frame's sides are outside it.
        EXPECT_GE(cliente.width(), largura);
        // Placed once it had its width: in the middle of the screen (MyMessageDlg) or over
        // its parent, here none. (A box retitled while shown grows where it stands.)
        if (!caso.retitulada) {
            const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_NEAR(moldura.center().x(), tela.center().x(), 30);
        }
    }
}

// The target is the first screen's bottom right corner, raised by 50 pixels. For a window of
// 415x450 on 1920x1080 that gives x = 1920 - 415 = 1505 and y = 1080 - 450 - 50 = 580.
TEST(MoveFormToTopOfRightmostMonitor, CantoInferiorDireitoDoPrimeiroMonitor) {
    App();
    const QRect monitor = QGuiApplication::screens().first()->geometry();
    // The positions below are written for this size, so another screen stops the test here.
    ASSERT_EQ(monitor.size(), QSize(1920, 1080));

    QWidget semMoldura;
    semMoldura.resize(415, 450);
    // Never shown, this widget has no frame yet, and its outer size is just its own 415x450.
    MoveFormToTopOfRightmostMonitor(&semMoldura);
    EXPECT_EQ(semMoldura.pos(), QPoint(1505, 580));

    // Framed by the window manager: the outer size counts.
    QWidget janela;
    janela.resize(415, 450);
    janela.show();
    // The two rectangles differ only once the window manager has added its frame. Moving earlier
    // would place the window by its unframed size.
    ASSERT_TRUE(EsperarAte([&] { return janela.frameGeometry() != janela.geometry(); }, 5000));
    MoveFormToTopOfRightmostMonitor(&janela);
    // The window manager applies the move in its own time, hence the polling. QRect's right and
    // bottom are inclusive: a window touching the right edge ends at 1919, and one 50 pixels above
    // the lower edge ends at 1029.
    ASSERT_TRUE(EsperarAte([&] { return janela.frameGeometry().right() == 1919; }, 5000));
    EXPECT_EQ(janela.frameGeometry().bottom(), 1080 - 50 - 1);
}

// The launch holds the title from its first look on: a window of that title is then not the
// client's (here the test's own, as another program's would be), and stays as it is.
TEST(AchouProcessoJaExistente, TituloVazioNuncaProcuraEJanelaDeOutroProgramaFicaComoEsta) {
    App();
    QWidget janela;
    janela.setWindowTitle("Orvane - Atendimento - Teste Janela");
    janela.resize(300, 200);
    janela.show();
    ASSERT_TRUE(EsperarAte(
        [&] { return janela.windowHandle() && janela.windowHandle()->isExposed(); }, 5000));
    janela.showMinimized();
    // A minimised window is no longer exposed, so exposure serves as the sign of whether something
    // brought it forward.
    ASSERT_TRUE(EsperarAte([&] { return !janela.windowHandle()->isExposed(); }, 5000));
    EXPECT_FALSE(AchouProcessoJaExistente(""));
    EXPECT_FALSE(AchouProcessoJaExistente("Orvane - Atendimento - Outro"));
    EXPECT_FALSE(AchouProcessoJaExistente("Orvane - Atendimento - Teste Janela"));
    // Bringing a window forward takes effect through events, so half a second is allowed for it to
    // show before the check.
    Processar(500);
    EXPECT_FALSE(janela.windowHandle()->isExposed()) << "brought forward";
}

// Text from the page or the service reaches every box as plain text, never as markup (a link
// in it would hand its address to the desktop, an image would load a local file), and a text
// longer than a person reads is cut, so that the box comes at once.
TEST(Caixas, TextoDeForaApareceComoTextoSimplesECortado) {
    App();
    struct Caixa {
        const char* nome;
        std::function<void(const QString&)> mostrar;
    };
    const std::vector<Caixa> caixas{
        {"MyMessageDlg",
         [](const QString& t) { MyMessageDlg(t, mtInformation, {mbOK}, {"OK"}, "Título"); }},
        {"MensagemSimNao", [](const QString& t) { MensagemSimNao(t, mtWarning); }},
        {"ShowMessage", [](const QString& t) { ShowMessage(t); }},
        {"MensagemAvisoOk", [](const QString& t) { MensagemAvisoOk(t); }},
        {"MensagemErro", [](const QString& t) { MensagemErro("Erro", t); }},
    };
    const QString marcacao = QStringLiteral(
        R"(<a href="file:///etc/passwd">L</a> <b>negrito</b> <img src="file:///x">)");
    // The emoji takes two UTF-16 units, at indices 2000 and 2001, right after 1999 "a" and the
    // "b". The cut keeps the 2000 units before it and adds the ellipsis, 2001 in all, whereas a
    // text of exactly 2000 gets no ellipsis.
    const QString longo = QString(1999, u'a') + QStringLiteral("b\U0001F600") + QString(5000, u'c');
    struct Texto {
        const char* nome;
        QString texto;
        QString mostrado;
    };
    const std::vector<Texto> textos{
        {"markup", marcacao, marcacao},
        {"curto", QStringLiteral("Ocorreu um erro: 404"), QStringLiteral("Ocorreu um erro: 404")},
        {"exatamente no limite", QString(2000, u'x'), QString(2000, u'x')},
        // Cut at 2,000 characters; a character beyond the UTF-16 unit at the limit is not split.
        {"longo", longo, QString(1999, u'a') + QStringLiteral("b\u2026")},
        {"10 MB", QString(10 * 1024 * 1024, u'z'), QString(2000, u'z') + QStringLiteral("\u2026")},
    };
    for (const auto& caixa : caixas) {
        for (const auto& t : textos) {
            SCOPED_TRACE(std::string(caixa.nome) + ", " + t.nome);
            TnDialogoInfo info;
            QRect geometria;
            ResponderProximoDialogo(
                [&geometria](QWidget* w) -> QAbstractButton* {
                    // The box as the window manager has framed it.
                    EsperarAte([w] { return w->windowHandle() && w->windowHandle()->isExposed(); },
                               5000);
                    Processar(100);
                    geometria = w->frameGeometry();
                    // The boxes have different buttons, so each is closed by done(0) instead of a
                    // click.
                    QMetaObject::invokeMethod(
                        w, [w] { static_cast<QDialog*>(w)->done(0); }, Qt::QueuedConnection);
                    return nullptr;
                },
                &info);
            // Returns only once the callback above has closed the box, so the measurements are
            // complete afterwards.
            caixa.mostrar(t.texto);
            // Must stop the test: with no box seen, the rectangle would stay empty and pass the
            // size check.
            ASSERT_TRUE(info.visto);
            const QSize tela = QGuiApplication::primaryScreen()->size();
            EXPECT_TRUE(geometria.width() <= tela.width() && geometria.height() <= tela.height())
                << "the box is larger than the screen: " << geometria.width() << "x"
                << geometria.height();
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts in full on a
            // failure. The message shows the first 80 characters and the length.
            EXPECT_TRUE(info.textoLido == t.mostrado)
                << info.textoLido.left(80).toStdString() << "... (" << info.textoLido.size()
                << " characters)";
        }
    }
}
