/*
 * Watches key presses across the application and, when the copy shortcut reaches a widget inside a
 * message box, puts a text picture of that box on the clipboard. A box is recognised by being a
 * QDialog with a text label of the agreed object name, so renaming that label in a dialog class
 * switches the copy off for it.
 */
#include "support/qt/nCopiaCaixas_U.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <algorithm>

namespace TnOrvaneUtils {

namespace {

// Both QMessageBox and MyMessageDlg name their text label so.
const char* const KRotuloTexto = "qt_msgbox_label";
const char* const KRotuloInformativo = "qt_msgbox_informativelabel";

class TnCopiaCaixas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* _AObjeto, QEvent* _AEvento) override {
        // Only widgets have a window() to look in; this also guards the static_cast below.
        if (_AEvento->type() != QEvent::KeyPress || !_AObjeto->isWidgetType())
            return false;
        if (!static_cast<QKeyEvent*>(_AEvento)->matches(QKeySequence::Copy))
            return false;
        const QString texto = TextoParaCopiar(static_cast<QWidget*>(_AObjeto)->window());
        // Not a message box: the event goes on, so Ctrl+C keeps its usual meaning in other
        // windows.
        if (texto.isEmpty())
            return false;
        QGuiApplication::clipboard()->setText(texto);
        return true;
    }
};

QString SemMnemonico(QString _ATexto) {
    // "&&" stands for a literal ampersand; a single one marks the mnemonic.
    QString r;
    for (qsizetype i = 0; i < _ATexto.size(); ++i) {
        // Skipping the first ampersand and appending what follows turns "&Yes" into "Yes" and "A
        // && B" into "A & B"; a lone one at the end is kept.
        if (_ATexto[i] == u'&' && i + 1 < _ATexto.size())
            ++i;
        r += _ATexto[i];
    }
    return r;
}

} // namespace

QString TextoParaCopiar(const QWidget* _ACaixa) {
    if (qobject_cast<const QDialog*>(_ACaixa) == nullptr)
        return {};
    const auto* rotulo = _ACaixa->findChild<const QLabel*>(QString::fromLatin1(KRotuloTexto),
                                                           Qt::FindDirectChildrenOnly);
    // The direct child comes first so that a label nested deeper cannot win over the box's own.
    if (rotulo == nullptr)
        rotulo = _ACaixa->findChild<const QLabel*>(QString::fromLatin1(KRotuloTexto));
    if (rotulo == nullptr)
        return {};
    const QString regua = QStringLiteral("---------------------------\n");
    QString texto = regua + _ACaixa->windowTitle() + u'\n' + regua + rotulo->text() + u'\n' + regua;
    const auto* informativo =
        _ACaixa->findChild<const QLabel*>(QString::fromLatin1(KRotuloInformativo));
    if (informativo != nullptr && !informativo->text().isEmpty())
        texto += informativo->text() + u'\n' + regua;
    // In the order the user sees them, left to right.
    QList<const QAbstractButton*> lista;
    for (const QAbstractButton* b : _ACaixa->findChildren<const QAbstractButton*>())
        if (b->isVisibleTo(_ACaixa) && !b->text().isEmpty())
            lista.append(b);
    // Buttons may have different parents, so their own x() values are not comparable; mapTo brings
    // each into the box's coordinates.
    std::stable_sort(lista.begin(), lista.end(),
                     [_ACaixa](const QAbstractButton* a, const QAbstractButton* b) {
                         return a->mapTo(_ACaixa, QPoint()).x() < b->mapTo(_ACaixa, QPoint()).x();
                     });
    QString botoes;
    for (const QAbstractButton* b : lista)
        botoes += SemMnemonico(b->text()) + QStringLiteral("   ");
    return texto + botoes + u'\n' + regua;
}

void HabilitarCopiaDasCaixas() {
    // Owned by the application, so a later QApplication (tests) gets a filter of its own.
    static QPointer<TnCopiaCaixas> filtro;
    // The QPointer turns null when the application deletes the filter, which lets a later call
    // install a new one.
    if (!filtro.isNull() || qApp == nullptr)
        return;
    filtro = new TnCopiaCaixas(qApp);
    qApp->installEventFilter(filtro);
}

} // namespace TnOrvaneUtils
