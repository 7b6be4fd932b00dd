// The rounded panel's painting rules, read back from rendered pixels, and the scroll box
// that hands the keyboard focus on.
#include "support/nQtTeste_U.h"
#include "support/qt/nPanel_U.h"
#include "support/qt/nScrollBox_U.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

using namespace nQtTeste;

namespace {

// Renders a TnPanel into an image over a parent of known colour and reads pixels back, so that a
// painting rule becomes a colour comparison. Three distinct colours tell the parent, the fill and
// the outline apart, while the fixture logs the paint callbacks to check their order. The repaint
// and focus tests need a shown window instead: one counts paints made during a setter call, the
// other follows where the scroll box sends the focus.
const QColor kPai(10, 200, 30);
const QColor kCor(250, 250, 250);
const QColor kBorda(200, 0, 0);

struct TnPainelTeste {
    // Members are initialised in declaration order, so this brings up the application before pai,
    // the first widget, is built.
    bool app = (App(), true);
    QWidget pai;
    TnPanel* painel;
    std::vector<std::string> eventos;
    TnPainelTeste() {
        QPalette p = pai.palette();
        p.setColor(QPalette::Window, kPai);
        pai.setPalette(p);
        pai.setAutoFillBackground(true);
        pai.resize(200, 100);
        // The parent owns the panel and deletes it with itself, so the fixture holds a plain
        // pointer.
        painel = new TnPanel(&pai);
        painel->setGeometry(0, 0, 120, 40);
        painel->SetColor(kCor);
        // Both callbacks capture this; the fixture must stay where it was built, neither copied
        // nor moved.
        painel->OnPaintRadius = [this](TnPanel* s) {
            EXPECT_EQ(s, painel);
            eventos.push_back("radius");
        };
        painel->OnPaint = [this](TnPanel* s) {
            EXPECT_EQ(s, painel);
            eventos.push_back("paint");
        };
    }
    // Each call makes the panel paint once and so adds to eventos. The black start colour differs
    // from the three test colours, so a spot left unpainted shows up.
    QImage Imagem() {
        QImage img(painel->size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        painel->render(&img);
        return img;
    }
};

} // namespace

TEST(TnPanel, PadraoEhPainelComumEOnPaintSempreNoFim) {
    TnPainelTeste t;
    EXPECT_EQ(t.painel->Radius(), 0);
    EXPECT_FALSE(t.painel->BorderColor().isValid());
    // An invalid colour is not equal to black although its components are zero, so "no outline"
    // and "black outline" stay distinct.
    EXPECT_NE(t.painel->BorderColor(), QColor(Qt::black));
    t.Imagem();
    EXPECT_EQ(t.eventos, std::vector<std::string>{"paint"});
}

TEST(TnPanel, RegrasDePinturaPorModo) {
    struct Caso {
        const char* nome;
        int radius;
        QColor borda;
        QColor canto;         // pixel 0,0
        QColor bordaMeioTopo; // pixel at the middle of the top edge
        std::vector<std::string> eventos;
    };
    const std::vector<Caso> casos{
        {"quadrado com borda", 0, kBorda, kBorda, kBorda, {"paint"}},
        {"arredondado sem borda", 20, QColor(), kPai, kCor, {"radius", "paint"}},
        {"arredondado com borda", 20, kBorda, kPai, kBorda, {"radius", "paint"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TnPainelTeste t;
        t.painel->SetCaption("Texto");
        t.painel->SetRadius(c.radius);
        t.painel->SetBorderColor(c.borda);
        // Drops whatever the setters above may have logged, so that only the render below counts.
        t.eventos.clear();
        const QImage img = t.Imagem();
        EXPECT_EQ(QColor(img.pixel(0, 0)), c.canto);
        // The panel is 120 pixels wide, so x = 60 is the middle of its top edge; with a radius of
        // 20 it lies well away from the curves.
        EXPECT_EQ(QColor(img.pixel(60, 0)), c.bordaMeioTopo);
        if (c.radius > 0) {
            EXPECT_EQ(QColor(img.pixel(119, 39)), kPai);
        }
        EXPECT_EQ(t.eventos, c.eventos);
        if (c.radius == 0) {
            // The flat fill covers the caption and the bevels inside the outline.
            for (int x = 1; x < 119; ++x) {
                for (int y = 1; y < 39; ++y) {
                    ASSERT_EQ(QColor(img.pixel(x, y)), kCor) << x << "," << y;
                }
            }
        }
    }
}

TEST(TnPanel, LegendaLongaEmUmaLinhaEMudancaRepintaNaHora) {
    TnPainelTeste t;
    t.painel->SetRadius(10);
    t.painel->SetCaption(QString(200, 'W'));
    t.painel->OnPaintRadius = nullptr;
    t.painel->OnPaint = nullptr;
    // One line, vertically centred: ink only in the middle band, none above or below.
    const QImage img = t.Imagem();
    // Counts pixels in rows y0 to y1 - 1 that differ from the fill. The outer eight columns are
    // left out, since the rounded corners show the parent's colour there and would count as ink.
    // The centre is row 20, so wrapped text would reach the bands at 2 to 9 or 30 to 37.
    auto tinta = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 8; x < 112; ++x) {
                n += QColor(img.pixel(x, y)) != kCor;
            }
        }
        return n;
    };
    EXPECT_EQ(tinta(2, 10), 0);
    EXPECT_EQ(tinta(30, 38), 0);
    EXPECT_GT(tinta(15, 25), 0);

    t.pai.show();
    // Qt skips repainting a widget that is not visible, so the counts below need a window that is
    // really on screen.
    ASSERT_TRUE(EsperarAte(
        [&] { return t.pai.windowHandle() && t.pai.windowHandle()->isExposed(); }, 5000));
    // Lets the paints caused by showing the window pass before counting begins.
    Processar(100);
    int pinturas = 0;
    t.painel->OnPaint = [&](TnPanel*) { ++pinturas; };
    t.painel->SetRadius(10); // unchanged still paints, and at once
    // No events are processed between the setter and this check, so the paint must have happened
    // inside the call.
    EXPECT_EQ(pinturas, 1);
    t.painel->SetBorderColor(t.painel->BorderColor());
    EXPECT_EQ(pinturas, 2);
}

TEST(TnScrollBox, PassaOFocoAdianteOuParaTrasComShift) {
    App();
    struct Caso {
        const char* nome;
        bool shift;
        const char* esperado;
    };
    const std::vector<Caso> casos{{"adiante", false, "depois"}, {"com shift", true, "antes"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget janela;
        auto* l = new QVBoxLayout(&janela);
        auto* antes = new QLineEdit(&janela);
        antes->setObjectName("antes");
        auto* caixa = new TnScrollBox(&janela);
        // Without a focus policy of this kind the box would not take part in the tab chain; the
        // chain follows creation order: antes, caixa, depois.
        caixa->setFocusPolicy(Qt::StrongFocus);
        auto* depois = new QLineEdit(&janela);
        depois->setObjectName("depois");
        l->addWidget(antes);
        l->addWidget(caixa);
        l->addWidget(depois);
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(EsperarAte([&] { return janela.isActiveWindow(); }, 5000));
        {
            // The inner block keeps the Shift state through the wait, because the box may pass the
            // focus on after setFocus has returned, and ends it before the next case.
            TnShift shift(c.shift);
            caixa->setFocus();
            EsperarAte([&] { return !caixa->hasFocus(); }, 2000);
        }
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.esperado);
    }

    // Alone, it keeps the focus.
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* caixa = new TnScrollBox(&janela);
    caixa->setFocusPolicy(Qt::StrongFocus);
    l->addWidget(caixa);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(EsperarAte([&] { return janela.isActiveWindow(); }, 5000));
    caixa->setFocus();
    // Gives a delayed hand-on time to happen before the focus is checked.
    Processar(200);
    EXPECT_TRUE(caixa->hasFocus());
}
