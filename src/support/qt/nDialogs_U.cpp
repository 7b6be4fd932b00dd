#include "support/qt/nDialogs_U.h"

#include "support/qt/nTituloInteiro_U.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

namespace TnOrvaneUtils {

namespace {

// The layout loop walks this list, so the order in which the caller names the buttons has no
// effect.
constexpr std::array<TMsgDlgBtn, 12> kOrdem{mbYes,     mbNo,       mbOK,     mbCancel,
                                            mbAbort,   mbRetry,    mbIgnore, mbAll,
                                            mbNoToAll, mbYesToAll, mbHelp,   mbClose};

// The toolkit's caption for a standard button, in the language of the loaded translation.
QString CaptionPadrao(TMsgDlgBtn b) {
    QDialogButtonBox::StandardButton padrao = QDialogButtonBox::NoButton;
    switch (b) {
    case mbYes:
        padrao = QDialogButtonBox::Yes;
        break;
    case mbNo:
        padrao = QDialogButtonBox::No;
        break;
    case mbOK:
        padrao = QDialogButtonBox::Ok;
        break;
    case mbCancel:
        padrao = QDialogButtonBox::Cancel;
        break;
    case mbAbort:
        padrao = QDialogButtonBox::Abort;
        break;
    case mbRetry:
        padrao = QDialogButtonBox::Retry;
        break;
    case mbIgnore:
        padrao = QDialogButtonBox::Ignore;
        break;
    case mbAll:
        // The toolkit has no "All" button of its own.
        return QCoreApplication::translate("TnOrvaneUtils", "&All");
    case mbNoToAll:
        padrao = QDialogButtonBox::NoToAll;
        break;
    case mbYesToAll:
        padrao = QDialogButtonBox::YesToAll;
        break;
    case mbHelp:
        padrao = QDialogButtonBox::Help;
        break;
    case mbClose:
        padrao = QDialogButtonBox::Close;
        break;
    }
    // A temporary button box supplies the caption; it owns the button, so both are gone on return
    // and only the text survives.
    QDialogButtonBox caixa;
    return caixa.addButton(padrao)->text();
}

// `tem` tells whether the returned icon counts: for mtCustom it is false and the value is a mere
// filler.
QStyle::StandardPixmap IconeDoTipo(TMsgDlgType t, bool& tem) {
    tem = true;
    switch (t) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case mtCustom:
        break;
    }
    tem = false;
    return QStyle::SP_MessageBoxInformation;
}

void CentrarNaTela(QWidget* w) {
    QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela) {
        return;
    }
    // The size must be settled before it is used for centring. With a screen 1920 wide at x 0 and
    // a box 400 wide, x becomes (1920 - 400) / 2 = 760.
    w->adjustSize();
    const QRect g = tela->geometry();
    w->move(g.x() + (g.width() - w->width()) / 2, g.y() + (g.height() - w->height()) / 2);
}

// A box whose buttons keep a fixed order on every platform: a QMessageBox would sort them by
// role according to the desktop's button layout.
class TnMessageDlg : public QDialog {
public:
    TnMessageDlg(const QString& msg, TMsgDlgType tipo, const TMsgDlgButtons& botoes,
                 const QStringList& captions, const QString& titulo)
        : QDialog(QApplication::activeWindow()) {
        setWindowTitle(TituloLiteral(TextoDeCaixa(titulo)));
        setModal(true);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);

        auto* corpo = new QHBoxLayout;
        bool temIcone = false;
        const QStyle::StandardPixmap sp = IconeDoTipo(tipo, temIcone);
        if (temIcone) {
            auto* icone = new QLabel(this);
            icone->setObjectName(QStringLiteral("qt_msgboxex_icon_label"));
            const int lado = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            icone->setPixmap(style()->standardIcon(sp, nullptr, this).pixmap(lado, lado));
            icone->setAlignment(Qt::AlignTop);
            corpo->addWidget(icone);
        }
        auto* texto = new QLabel(TextoDeCaixa(msg), this);
        // Same name as QMessageBox's label, so whatever reads a box's text finds it.
        texto->setObjectName(QStringLiteral("qt_msgbox_label"));
        texto->setTextFormat(Qt::PlainText);
        texto->setWordWrap(false);
        // A line wider than half the screen wraps there, so the box and its buttons stay on
        // the screen.
        if (QScreen* tela = QGuiApplication::primaryScreen()) {
            const int largura = tela->availableGeometry().width() / 2;
            if (texto->sizeHint().width() > largura) {
                texto->setWordWrap(true);
                texto->setFixedWidth(largura);
                texto->setMinimumHeight(texto->heightForWidth(largura));
            }
        }
        corpo->addWidget(texto, 1);

        auto* linha = new QHBoxLayout;
        linha->addStretch(1);
        int indice = 0;
        for (TMsgDlgBtn b : kOrdem) {
            if (!botoes.Contem(b)) {
                continue;
            }
            auto* botao = new QPushButton(
                indice < captions.size() ? captions[indice] : CaptionPadrao(b), this);
            ++indice;
            botao->setObjectName(QStringLiteral("mb%1").arg(static_cast<int>(b)));
            botao->setAutoDefault(false);
            linha->addWidget(botao);
            FBotoes.append({b, botao});
            connect(botao, &QPushButton::clicked, this, [this, b] { Pressionar(b); });
        }
        linha->addStretch(1);

        auto* tudo = new QVBoxLayout(this);
        tudo->addLayout(corpo);
        tudo->addSpacing(8);
        tudo->addLayout(linha);
        tudo->setSizeConstraint(QLayout::SetFixedSize);

        for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry}) {
            if (QPushButton* p = Botao(b)) {
                p->setDefault(true);
                p->setFocus();
                break;
            }
        }
        for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK}) {
            if (Botao(b)) {
                FEscape = b;
                FTemEscape = true;
                break;
            }
        }
        // Now, so that the box is centred at its full width.
        AjustarLarguraAoTitulo(this);
    }

    int Resultado() const { return FResultado; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Handled before QDialog sees it, since the base class would reject the dialog without
        // going through a button.
        if (e->key() == Qt::Key_Escape) {
            if (FTemEscape) {
                Pressionar(FEscape);
            }
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // Set by Pressionar before done(), so a close event arising from that call cannot
        // overwrite the pressed button's result.
        if (!FFechando) {
            FResultado = FTemEscape ? ResultadoBotao(FEscape) : mrCancel;
        }
        QDialog::closeEvent(e);
    }

private:
    QPushButton* Botao(TMsgDlgBtn b) const {
        for (const auto& [tipo, botao] : FBotoes) {
            if (tipo == b) {
                return botao;
            }
        }
        return nullptr;
    }
    void Pressionar(TMsgDlgBtn b) {
        const int r = ResultadoBotao(b);
        // mbHelp maps to mrNone, so pressing it leaves the box open and the stored result
        // untouched.
        if (r == mrNone) {
            return;
        }
        // Both fields must be set before done(), which ends the modal loop and may close the
        // window.
        FResultado = r;
        FFechando = true;
        done(r);
    }

    QList<QPair<TMsgDlgBtn, QPushButton*>> FBotoes;
    TMsgDlgBtn FEscape = mbCancel;
    bool FTemEscape = false;
    bool FFechando = false;
    int FResultado = mrCancel;
};

void CaixaOk(QMessageBox::Icon icone, const QString& titulo, const QString& texto) {
    QMessageBox caixa(icone, titulo, TextoDeCaixa(texto), QMessageBox::Ok,
                      QApplication::activeWindow());
    caixa.setTextFormat(Qt::PlainText);
    caixa.exec();
}

} // namespace

QString TituloAplicacao() {
    return QStringLiteral("Talmiro Orvane");
}

QString TituloLiteral(const QString& ATitulo) {
    QString r = ATitulo;
    return r.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

void DefinirTituloJanela(QWidget* AJanela, const QString& ATitulo) {
    AJanela->setWindowTitle(TituloLiteral(ATitulo));
}

int ResultadoBotao(TMsgDlgBtn b) {
    switch (b) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        return mrNone;
    case mbClose:
        return mrClose;
    }
    // Reached only by a value outside the enumeration.
    return mrNone;
}

int MyMessageDlg(const QString& Msg, TMsgDlgType DlgTypt, const TMsgDlgButtons& button,
                 const QStringList& Caption, const QString& dlgcaption) {
    TnMessageDlg dlg(Msg, DlgTypt, button, Caption, dlgcaption);
    // Moving the box before it is shown keeps QDialog from placing it over its parent window.
    CentrarNaTela(&dlg);
    dlg.exec();
    // The value of exec() is not used: when the window is closed by other means it is QDialog's
    // own reject code, not the Escape button's result.
    return dlg.Resultado();
}

int MensagemSimNao(const QString& texto, TMsgDlgType tipo) {
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // This title and the missing icon remain for mtCustom; the other kinds replace both.
    QString titulo = TituloAplicacao();
    switch (tipo) {
    case mtWarning:
        icone = QMessageBox::Warning;
        titulo = QCoreApplication::translate("TnOrvaneUtils", "Aviso");
        break;
    case mtError:
        icone = QMessageBox::Critical;
        titulo = QCoreApplication::translate("TnOrvaneUtils", "Erro");
        break;
    case mtInformation:
        icone = QMessageBox::Information;
        titulo = QCoreApplication::translate("TnOrvaneUtils", "Informação");
        break;
    case mtConfirmation:
        icone = QMessageBox::Question;
        titulo = QCoreApplication::translate("TnOrvaneUtils", "Confirmação");
        break;
    case mtCustom:
        break;
    }
    QMessageBox caixa(icone, titulo, TextoDeCaixa(texto), QMessageBox::Yes | QMessageBox::No,
                      QApplication::activeWindow());
    caixa.setTextFormat(Qt::PlainText);
    // Whatever is not Yes counts as mrNo, including dismissing the box with Escape.
    return caixa.exec() == QMessageBox::Yes ? mrYes : mrNo;
}

void ShowMessage(const QString& texto) {
    CaixaOk(QMessageBox::NoIcon, TituloAplicacao(), texto);
}

void MensagemAvisoOk(const QString& texto) {
    CaixaOk(QMessageBox::Warning, TituloAplicacao(), texto);
}

void MensagemErro(const QString& titulo, const QString& texto) {
    // The title comes from the caller here, so "[*]" in it has to be doubled; CaixaOk passes
    // titles on unchanged.
    CaixaOk(QMessageBox::Critical, TituloLiteral(titulo), texto);
}

QString EscolherArquivo(const QString& titulo, const QString& filtro, const QString& sufixoPadrao) {
    QFileDialog dialogo(QApplication::activeWindow(), titulo);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    // An empty filter leaves the dialog's own default in place.
    if (!filtro.isEmpty()) {
        dialogo.setNameFilter(filtro);
    }
    dialogo.setDefaultSuffix(sufixoPadrao);
    if (dialogo.exec() != QDialog::Accepted) {
        return {};
    }
    const QStringList escolhidos = dialogo.selectedFiles();
    // Guards first(), which must not be called on an empty list.
    return escolhidos.isEmpty() ? QString() : escolhidos.first();
}

int PromptIEVersaoInferior(const QString& texto) {
    return MensagemSimNao(texto, mtWarning);
}

} // namespace TnOrvaneUtils
