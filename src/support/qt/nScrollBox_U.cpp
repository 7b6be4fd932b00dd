/*
 * On gaining focus, walks the focus chain from the box, backwards if Shift is down, and focuses
 * the first usable tab stop in the same window.
 */
#include "support/qt/nScrollBox_U.h"

#include <QFocusEvent>
#include <QGuiApplication>

TnScrollBox::TnScrollBox(QWidget* parent) : QScrollArea(parent) {}

void TnScrollBox::focusInEvent(QFocusEvent* e) {
    QScrollArea::focusInEvent(e);
    QWidget* janela = window();
    if (!janela || janela == this) {
        return;
    }
    // The key state of this moment, not of the event that led here.
    const bool paraTras = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    QWidget* w = this;
    for (;;) {
        w = paraTras ? w->previousInFocusChain() : w->nextInFocusChain();
        // A full circle found no other tab stop, so the box keeps the focus.
        if (!w || w == this) {
            return;
        }
        // ClickFocus (2) lacks the TabFocus bit (1) and is passed over; StrongFocus (11) has it.
        if (w->window() == janela && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()) {
            break;
        }
    }
    if (hasFocus()) {
        w->setFocus(paraTras ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
}
