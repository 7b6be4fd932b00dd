// A scroll box that never keeps the keyboard focus while another tab stop exists: it hands
// it on to the next one (the previous one when Shift is held).
#pragma once

#include <QScrollArea>

class TnScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TnScrollBox(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* e) override;
};
