/*
 * Carries one download from the save question to its end. Oferecer asks for a path, accepts the
 * download there and hands it to a progress window that it doesn't keep track of. From then on the
 * download drives the window: each change it reports makes the window read state, amounts and
 * failure afresh and redraw itself. Both hold the download through a shared pointer, so it lasts
 * at least as long as its window, whose destructor still needs it.
 */
#include "chat/qt/nDownloads_U.h"

#include "engine/nChromiumMotor_U.h"
#include "politica/nPoliticaPagina_U.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace nDownloads {

namespace {

using TnEstado = nMotor::TnDownload::TnEstado;
using TnFalha = nMotor::TnDownload::TnFalha;

// Counts in steps of 1024 with one decimal and a Brazilian comma, whatever the system's language:
// 1536 bytes read as 1,5 of the kilo unit.
QString Tamanho(qint64 ABytes) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .formattedDataSize(ABytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The switch has no default, so a compiler can point out an enumerator added later; until it gets
// a case, it ends in the general sentence below, as Desconhecida does.
QString MotivoFalha(TnFalha AFalha) {
    switch (AFalha) {
    case TnFalha::SemPermissao:
        return QStringLiteral("Sem permissão para gravar o arquivo.");
    case TnFalha::SemEspaco:
        return QStringLiteral("Não há espaço suficiente no disco.");
    case TnFalha::NomeLongo:
        return QStringLiteral("O nome ou o caminho do arquivo é longo demais.");
    case TnFalha::GrandeDemais:
        return QStringLiteral("O arquivo é grande demais para esta pasta.");
    case TnFalha::Bloqueado:
        return QStringLiteral("O arquivo foi bloqueado pelo sistema.");
    case TnFalha::Gravacao:
        return QStringLiteral("Não foi possível gravar o arquivo.");
    case TnFalha::Conexao:
        return QStringLiteral("A conexão foi interrompida.");
    case TnFalha::Demora:
        return QStringLiteral("O servidor demorou demais para responder.");
    case TnFalha::ServidorInacessivel:
        return QStringLiteral("O servidor não está acessível.");
    case TnFalha::ServidorNaoEntregou:
        return QStringLiteral("O servidor não entregou o arquivo.");
    case TnFalha::AcessoRecusado:
        return QStringLiteral("O servidor recusou o acesso ao arquivo.");
    case TnFalha::Certificado:
        return QStringLiteral("O certificado do servidor não é válido.");
    case TnFalha::Cancelado:
        return QStringLiteral("O download foi cancelado.");
    case TnFalha::Nenhuma:
    case TnFalha::Desconhecida:
        break;
    }
    return QStringLiteral("Erro desconhecido.");
}

// One download's window: its name, a progress bar and the amount received, then a clear end
// or error. Closing it while the download runs cancels the download.
class TnJanelaDownload : public QDialog {
public:
    TnJanelaDownload(QWidget* ADono, std::shared_ptr<nMotor::TnDownload> ADownload,
                     const QString& ANome)
        : QDialog(ADono), FDownload(std::move(ADownload)), FNome(ANome) {
        // Nobody keeps a pointer to this window, so closing it must delete it; that also runs the
        // destructor, which cancels an unfinished download.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Download de arquivo"));
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        setModal(false);

        FTexto = new QLabel(this);
        FTexto->setTextFormat(Qt::PlainText);
        FBarra = new QProgressBar(this);
        FBarra->setTextVisible(true);
        FDetalhe = new QLabel(this);
        FDetalhe->setTextFormat(Qt::PlainText);
        FBotao = new QPushButton(QStringLiteral("Cancelar"), this);
        // One button with two roles, chosen by FTerminado. Cancelling doesn't close the window: it
        // stays to show the cancelled state once Atualizar reads it.
        connect(FBotao, &QPushButton::clicked, this, [this] {
            if (!FTerminado) {
                FDownload->Cancelar();
            } else {
                close();
            }
        });

        auto* linha = new QHBoxLayout;
        linha->addStretch(1);
        linha->addWidget(FBotao);
        auto* tudo = new QVBoxLayout(this);
        tudo->addWidget(FTexto);
        tudo->addWidget(FBarra);
        tudo->addWidget(FDetalhe);
        tudo->addLayout(linha);
        setMinimumWidth(360);

        // The download is shared and may report after this window is gone, so the callback holds a
        // guarded pointer, not a bare this.
        QPointer<TnJanelaDownload> viva(this);
        FDownload->AoMudar([viva] {
            if (viva) {
                viva->Atualizar();
            }
        });
        // The download was accepted before this window existed, so the first drawing can't wait
        // for a report.
        Atualizar();
    }

    ~TnJanelaDownload() override {
        // An interrupted download could be resumed; nobody is left to do it, so its partial
        // file goes.
        const TnEstado estado = FDownload->Estado();
        // Besides an interrupted download, this covers one still requested or running, also when
        // the window goes because its owner was destroyed.
        if (estado != TnEstado::Concluido && estado != TnEstado::Cancelado) {
            FDownload->Cancelar();
        }
    }

private:
    void Atualizar() {
        const qint64 recebidos = FDownload->Recebidos();
        const qint64 total = FDownload->Total();
        switch (FDownload->Estado()) {
        case TnEstado::Pedido:
        case TnEstado::Baixando:
            FTexto->setText(QStringLiteral("Baixando \u201c%1\u201d\u2026").arg(FNome));
            // Also keeps a zero total out of the division below.
            if (total > 0) {
                FBarra->setRange(0, 100);
                // Multiplied before dividing, since integer division first would give 0 until the
                // end: 300 of 800 bytes gives 30000 / 800 = 37.
                FBarra->setValue(static_cast<int>(recebidos * 100 / total));
                FDetalhe->setText(
                    QStringLiteral("%1 de %2").arg(Tamanho(recebidos), Tamanho(total)));
            } else {
                // Size not told by the server: a busy bar and what has come so far.
                FBarra->setRange(0, 0);
                FDetalhe->setText(QStringLiteral("%1 recebidos").arg(Tamanho(recebidos)));
            }
            break;
        case TnEstado::Concluido:
            // The range is set again in each final state because an unknown size leaves it at 0 to
            // 0, which would keep the bar busy.
            FBarra->setRange(0, 100);
            FBarra->setValue(100);
            FTexto->setText(QStringLiteral("Download concluído: \u201c%1\u201d").arg(FNome));
            FDetalhe->setText(
                QStringLiteral("Salvo em %1").arg(QDir::toNativeSeparators(FDownload->Pasta())));
            Terminar();
            break;
        case TnEstado::Cancelado:
            FBarra->setRange(0, 100);
            FBarra->setValue(0);
            FTexto->setText(QStringLiteral("Download cancelado: \u201c%1\u201d").arg(FNome));
            FDetalhe->setText(QStringLiteral("Nenhum arquivo foi gravado."));
            Terminar();
            break;
        case TnEstado::Interrompido:
            FBarra->setRange(0, 100);
            FBarra->setValue(0);
            FTexto->setText(QStringLiteral("Não foi possível baixar \u201c%1\u201d.").arg(FNome));
            FDetalhe->setText(MotivoFalha(FDownload->Falha()));
            Terminar();
            break;
        }
        // A screen reader hears the bar by what the window says: the download and its state.
        FBarra->setAccessibleName(FTexto->text());
        setAccessibleDescription(FTexto->text() + u' ' + FDetalhe->text());
    }

    // Called for all three final states, after which the button closes the window instead of
    // cancelling.
    void Terminar() {
        FTerminado = true;
        FBotao->setText(QStringLiteral("Fechar"));
        FBotao->setDefault(true);
        FBotao->setFocus();
    }

    std::shared_ptr<nMotor::TnDownload> FDownload;
    QString FNome;
    bool FTerminado = false;
    QLabel* FTexto = nullptr;
    QProgressBar* FBarra = nullptr;
    QLabel* FDetalhe = nullptr;
    QPushButton* FBotao = nullptr;
};

// Qt returns an empty path when it can't determine the location; the home folder stands in then.
QString PastaDownloads() {
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return pasta.isEmpty() ? QDir::homePath() : pasta;
}

} // namespace

// Returning before Aceitar is how a download is declined here; no path calls Cancelar.
void Oferecer(QWidget* AJanela, const std::shared_ptr<nMotor::TnDownload>& ADownload) {
    if (!AJanela) {
        return;
    }
    const QString nome = QString::fromStdString(
        nPoliticaPagina::NomeDownload(ADownload->NomeDoServidor().toStdString()));
    // The dialog runs its own event loop, in which the asking window can be destroyed; this
    // pointer then turns null, while AJanela would dangle.
    QPointer<QWidget> janela(AJanela);
    // The engine drops a download not accepted by the time its report returns: the dialog is
    // modal here.
    const QString destino = QFileDialog::getSaveFileName(AJanela, QStringLiteral("Salvar arquivo"),
                                                         QDir(PastaDownloads()).filePath(nome));
    // An empty path means the user dismissed the dialog. The download may also have left the
    // requested state while it was open, and only one still waiting is accepted.
    if (destino.isEmpty() || !janela || ADownload->Estado() != TnEstado::Pedido) {
        return;
    }
    // Splits the chosen path for Aceitar, which takes folder and name apart: /tmp/nota.pdf gives
    // /tmp and nota.pdf. The name may differ from the proposed one, so the window shows this one.
    const QFileInfo info(destino);
    ADownload->Aceitar(info.absolutePath(), info.fileName());
    auto* progresso = new TnJanelaDownload(janela, ADownload, info.fileName());
    progresso->show();
}

} // namespace nDownloads
