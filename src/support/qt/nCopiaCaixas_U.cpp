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
#include <QTextDocument>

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
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
        if (AEvento->type() != QEvent::KeyPress || !AObjeto->isWidgetType())
            return false;
        if (!static_cast<QKeyEvent*>(AEvento)->matches(QKeySequence::Copy))
            return false;
        const QString texto = TextoParaCopiar(static_cast<QWidget*>(AObjeto)->window());
        if (texto.isEmpty())
            return false;
        QGuiApplication::clipboard()->setText(texto);
        return true;
    }
};

QString SemMnemonico(QString ATexto) {
    // "&&" stands for a literal ampersand; a single one marks the mnemonic.
    QString r;
    for (qsizetype i = 0; i < ATexto.size(); ++i) {
        if (ATexto[i] == u'&' && i + 1 < ATexto.size())
            ++i;
        r += ATexto[i];
    }
    return r;
}

// What a label says, as the user reads it: a text set as markup without its tags.
QString TextoDoRotulo(const QLabel& ARotulo) {
    const QString texto = ARotulo.text();
    if (ARotulo.textFormat() == Qt::RichText ||
        (ARotulo.textFormat() == Qt::AutoText && Qt::mightBeRichText(texto))) {
        QTextDocument documento;
        documento.setHtml(texto);
        return documento.toPlainText();
    }
    return texto;
}

} // namespace

QString TextoParaCopiar(const QWidget* ACaixa) {
    if (qobject_cast<const QDialog*>(ACaixa) == nullptr)
        return {};
    const auto* rotulo = ACaixa->findChild<const QLabel*>(QString::fromLatin1(KRotuloTexto),
                                                          Qt::FindDirectChildrenOnly);
    if (rotulo == nullptr)
        rotulo = ACaixa->findChild<const QLabel*>(QString::fromLatin1(KRotuloTexto));
    if (rotulo == nullptr)
        return {};
    const QString regua = QStringLiteral("---------------------------\n");
    QString texto =
        regua + ACaixa->windowTitle() + u'\n' + regua + TextoDoRotulo(*rotulo) + u'\n' + regua;
    const auto* informativo =
        ACaixa->findChild<const QLabel*>(QString::fromLatin1(KRotuloInformativo));
    if (informativo != nullptr && !informativo->text().isEmpty())
        texto += informativo->text() + u'\n' + regua;
    // In the order the user sees them, left to right.
    QList<const QAbstractButton*> lista;
    for (const QAbstractButton* b : ACaixa->findChildren<const QAbstractButton*>())
        if (b->isVisibleTo(ACaixa) && !b->text().isEmpty())
            lista.append(b);
    std::stable_sort(lista.begin(), lista.end(),
                     [ACaixa](const QAbstractButton* a, const QAbstractButton* b) {
                         return a->mapTo(ACaixa, QPoint()).x() < b->mapTo(ACaixa, QPoint()).x();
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
