#include "support/qt/nPosicaoJanela_U.h"

#include "platform/nPlatform_U.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace TnOrvaneUtils {

void MoveFormToTopOfRightmostMonitor(QWidget* Form) {
    const QList<QScreen*> telas = QGuiApplication::screens();
    if (!Form || telas.isEmpty()) {
        return;
    }
    const QRect monitor = telas.first()->geometry();
    // The outer size: with the window manager's frame once it has one.
    const QRect moldura = Form->frameGeometry();
    const QSize externo =
        moldura.size().isValid() && moldura != Form->geometry() ? moldura.size() : Form->size();
    Form->move(monitor.width() - externo.width(), monitor.height() - externo.height() - 50);
}

namespace {

// The minimum size, like the window's size, is given as an outer size.
void AjustarTamanhos(QWidget* AJanela, const QSize& AExterno, const QSize& AMargem) {
    if (!AJanela->minimumSize().isNull()) {
        AJanela->setMinimumSize((AJanela->minimumSize() - AMargem).expandedTo(QSize(0, 0)));
    }
    AJanela->resize((AExterno - AMargem).expandedTo(QSize(1, 1)));
}

} // namespace

void PosicionarAntesDeMostrar(QWidget* AJanela, const QSize& AExterno) {
    AJanela->resize(AExterno);
    // The window manager tells the frame it will give the window before it is mapped, so
    // that it is seen at once at its size and place.
    const WId nativa = AJanela->winId();
    // The window system must know the window before another connection asks about it.
    QGuiApplication::sync();
    const auto margens = nPlatform::PedirMargensMoldura(nativa, 100);
    if (margens) {
        AjustarTamanhos(AJanela, AExterno,
                        QSize(margens->esquerda + margens->direita, margens->topo + margens->base));
        const QList<QScreen*> telas = QGuiApplication::screens();
        if (!telas.isEmpty()) {
            const QRect monitor = telas.first()->geometry();
            // The client area's place: the toolkit cannot turn an outer place into one for a
            // window it has not seen framed.
            AJanela->setGeometry(
                QRect(QPoint(monitor.width() - AExterno.width() + margens->esquerda,
                             monitor.height() - AExterno.height() - 50 + margens->topo),
                      AJanela->size()));
        }
    } else {
        MoveFormToTopOfRightmostMonitor(AJanela);
    }
}

void DimensionarEPosicionarJanelaPrincipal(QWidget* AJanela, const QSize& AExterno) {
    // Width and height, like the window's minimum size, are outer sizes: frame included. The
    // frame arrives from the window manager a moment after the window is shown; unless it
    // was known beforehand (PosicionarAntesDeMostrar), the size was set as a client size and
    // is corrected once the frame is known.
    QDeadlineTimer prazo(300);
    while (AJanela->isVisible() && AJanela->frameGeometry() == AJanela->geometry() &&
           !prazo.hasExpired()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    const QSize margem = AJanela->frameGeometry().size() - AJanela->geometry().size();
    if (margem.width() <= 0 && margem.height() <= 0) {
        return;
    }
    if (AJanela->size() != (AExterno - margem).expandedTo(QSize(1, 1))) {
        AjustarTamanhos(AJanela, AExterno, margem);
    }
    MoveFormToTopOfRightmostMonitor(AJanela);
}

} // namespace TnOrvaneUtils
