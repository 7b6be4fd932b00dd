/*
 * Paints the panel in one of two ways, chosen by the radius: a square with the QFrame bevels, or a
 * rounded shape over the parent's background colour. The setters store a value and request a new
 * paint. The painter lives on paintEvent's stack, and FCanvas lends it to the handlers until the
 * paint ends.
 */
#include "support/qt/nPanel_U.h"

#include <QPaintEvent>
#include <QPainter>

TnPanel::TnPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    FColor = palette().color(QPalette::Window);
}

void TnPanel::SetRadius(int valor) {
    FRadius = valor;
    // On a visible panel repaint() paints before it returns, where update() only queues; called
    // from a paint handler it would recurse.
    repaint();
}

void TnPanel::SetBorderColor(const QColor& valor) {
    FBorderColor = valor;
    repaint();
}

void TnPanel::SetColor(const QColor& valor) {
    FColor = valor;
    update();
}

void TnPanel::SetCaption(const QString& valor) {
    FCaption = valor;
    update();
}

void TnPanel::SetAlignment(Qt::Alignment valor) {
    // Vertical bits are dropped because DesenharCaption adds its own AlignVCenter.
    FAlignment = valor & Qt::AlignHorizontal_Mask;
    update();
}

void TnPanel::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    FCanvas = &p;
    if (FRadius <= 0) {
        PintarQuadrado(p, e);
    } else {
        PintarArredondado(p);
    }
    if (OnPaint) {
        OnPaint(this);
    }
    FCanvas = nullptr;
}

void TnPanel::PintarQuadrado(QPainter& p, QPaintEvent* e) {
    p.fillRect(rect(), FColor);
    // QFrame opens its own painter on this widget, which takes one active painter at a time.
    p.end();
    QFrame::paintEvent(e); // the bevels
    p.begin(this);
    DesenharCaption(p, false);
    if (FBorderColor.isValid()) {
        // A flat panel: the fill covers bevels and caption, only the outline stays.
        p.setPen(FBorderColor);
        p.setBrush(FColor);
        // The pen adds a pixel at the right and bottom: a 100 by 40 panel needs a 99 by 39
        // rectangle.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TnPanel::PintarArredondado(QPainter& p) {
    if (QWidget* pai = parentWidget()) {
        const QColor fundo = pai->palette().color(pai->backgroundRole());
        p.setPen(fundo);
        p.setBrush(fundo);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setPen(FBorderColor.isValid() ? FBorderColor : FColor);
    p.setBrush(FColor);
    // The corner is a quarter of an ellipse Radius wide and high.
    p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), FRadius / 2.0, FRadius / 2.0);
    if (OnPaintRadius) {
        OnPaintRadius(this);
    }
    DesenharCaption(p, true);
}

void TnPanel::DesenharCaption(QPainter& p, bool umaLinhaComReticencias) {
    if (FCaption.isEmpty()) {
        return;
    }
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(Qt::NoBrush);
    // The rounded caption is shortened to fit; the square one is clipped inside the frame.
    const QRect area = umaLinhaComReticencias ? rect() : contentsRect();
    const QString texto = umaLinhaComReticencias
                              ? p.fontMetrics().elidedText(FCaption, Qt::ElideRight, area.width())
                              : FCaption;
    p.drawText(area, static_cast<int>(FAlignment | Qt::AlignVCenter | Qt::TextSingleLine), texto);
}
