#include "support/qt/nTituloInteiro_U.h"

#include "platform/nPlatform_U.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace TnOrvaneUtils {

namespace {

// The icon and the minimise, maximise and close buttons: a box may have fewer, never more.
constexpr int KBotoesDaBarra = 4;

class TnTituloInteiro : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
        const QEvent::Type tipo = AEvento->type();
        if (tipo != QEvent::Show && tipo != QEvent::WindowTitleChange)
            return false;
        auto* caixa = qobject_cast<QDialog*>(AObjeto);
        if (caixa == nullptr || !caixa->isWindow())
            return false;
        // A box retitled before it is shown is measured when it is; the show event comes
        // before the box's own, which lays it out and places it.
        if (tipo == QEvent::WindowTitleChange && !caixa->isVisible())
            return false;
        AjustarLarguraAoTitulo(caixa);
        return false;
    }
};

// The title as the title bar shows it: TituloLiteral doubles the toolkit's "[*]" mark so that
// it shows once.
QString TituloExibido(const QWidget* ACaixa) {
    return ACaixa->windowTitle().replace(QStringLiteral("[*][*]"), QStringLiteral("[*]"));
}

int PontosEmPixels(double APontos) {
    const QScreen* tela = QGuiApplication::primaryScreen();
    const double dpi = tela != nullptr ? tela->logicalDotsPerInchX() : 96.0;
    return static_cast<int>(std::ceil(APontos * dpi / 72.0));
}

QMargins MargensDaCaixa(const QWidget* ACaixa, const QLayout* ALayout) {
    return ALayout->contentsMargins() + ACaixa->contentsMargins();
}

// Whether the layout sets its box's least size from its content each time it is laid out.
bool DaMinimoACaixa(const QLayout* ALayout) {
    switch (ALayout->sizeConstraint()) {
    case QLayout::SetFixedSize:
    case QLayout::SetMinimumSize:
    case QLayout::SetMinAndMaxSize:
        return true;
    case QLayout::SetDefaultConstraint:
    case QLayout::SetNoConstraint:
    case QLayout::SetMaximumSize:
        break;
    }
    return false;
}

} // namespace

void HabilitarTituloInteiro() {
    // Owned by the application, so a later QApplication (tests) gets a filter of its own.
    static QPointer<TnTituloInteiro> filtro;
    if (!filtro.isNull() || qApp == nullptr)
        return;
    filtro = new TnTituloInteiro(qApp);
    qApp->installEventFilter(filtro);
}

int LarguraParaTitulo(const QString& ATitulo) {
    const std::optional<nPlatform::TBarraTitulo> barra = nPlatform::BarraTituloDoSistema();
    QFont fonte = QApplication::font();
    if (barra) {
        fonte = QFont(QString::fromStdString(barra->fonte));
        fonte.setPointSizeF(barra->tamanho);
    }
    fonte.setBold(!barra || barra->negrito);
    const QFontMetrics medida(fonte);
    const int texto = medida.horizontalAdvance(ATitulo);
    const int linha = medida.height();
    int botao = linha * 3 / 2;
    if (barra) {
        botao = std::max(botao, PontosEmPixels(barra->larguraBotao));
    }
    int largura = texto + texto / 5 + KBotoesDaBarra * botao + linha;
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        largura = std::min(largura, tela->availableGeometry().width());
    }
    return largura;
}

void AjustarLarguraAoTitulo(QWidget* ACaixa) {
    if (ACaixa == nullptr)
        return;
    const int largura = LarguraParaTitulo(TituloExibido(ACaixa));
    // A QMessageBox fixes its own size each time it lays itself out, as wide as its layout
    // needs: its row of buttons spans the box, so that row's least width widens it.
    if (auto* mensagem = qobject_cast<QMessageBox*>(ACaixa)) {
        auto* botoes =
            mensagem->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        if (botoes == nullptr || mensagem->layout() == nullptr)
            return;
        const QMargins m = MargensDaCaixa(mensagem, mensagem->layout());
        const int linha = largura - m.left() - m.right();
        if (botoes->minimumWidth() < linha)
            botoes->setMinimumWidth(linha);
        return;
    }
    // A layout that sets the box's size from its content (MyMessageDlg's fixes it, the
    // toolkit's input dialog bounds it) would undo a least width given to the box itself: a
    // strut across its column widens the content instead. Any other keeps the box's own.
    if (auto* coluna = qobject_cast<QBoxLayout*>(ACaixa->layout());
        coluna != nullptr && DaMinimoACaixa(coluna) &&
        (coluna->direction() == QBoxLayout::TopToBottom ||
         coluna->direction() == QBoxLayout::BottomToTop)) {
        if (coluna->totalMinimumSize().width() >= largura)
            return;
        const QMargins m = MargensDaCaixa(ACaixa, coluna);
        coluna->addStrut(largura - m.left() - m.right());
        coluna->activate();
        return;
    }
    if (ACaixa->minimumWidth() < largura)
        ACaixa->setMinimumWidth(largura);
}

} // namespace TnOrvaneUtils
