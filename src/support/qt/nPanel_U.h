// A panel that can draw itself with rounded corners and an outline of its own colour.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class QPainter;

class TnPanel : public QFrame {
    Q_OBJECT
public:
    // An event handler taking the panel that sends it.
    using TOnPaint = std::function<void(TnPanel* Sender)>;

    // "No colour" for BorderColor: an invalid colour, unlike black.
    static QColor clNone() { return QColor(); }

    explicit TnPanel(QWidget* parent = nullptr);

    int Radius() const { return FRadius; }
    // Stores the value and repaints at once, also when it does not change.
    void SetRadius(int valor);
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor& valor);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& valor);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& valor);
    // Horizontal placement of the caption (left, right, centre).
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment valor);

    TOnPaint OnPaintRadius; // rounded panels only: after the shape, before the caption
    TOnPaint OnPaint;       // last, in both modes

    // The painter of the paint in progress, for the two handlers; null outside a paint.
    QPainter* Canvas() const { return FCanvas; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void PintarQuadrado(QPainter& p, QPaintEvent* e);
    void PintarArredondado(QPainter& p);
    void DesenharCaption(QPainter& p, bool umaLinhaComReticencias);

    int FRadius = 0;
    QColor FBorderColor;
    QColor FColor;
    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignHCenter;
    QPainter* FCanvas = nullptr;
};
