#include "chat/qt/nProgressoUploads_U.h"

#include "platform/nPlatform_U.h"

#include <QEvent>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>

namespace {

// Percent: the bar's value is what a screen reader reads out as it is (UI Automation on
// Windows gives the raw value), and a step of 1 % is fine for a bar along a window's edge.
constexpr int KEscala = 100;

const char* const KEstilo = "QProgressBar { border: none; background: rgba(0, 0, 0, 40); }"
                            "QProgressBar::chunk { background: #2f7fd8; }";

} // namespace

TnProgressoUploads::TnProgressoUploads(QWidget* AJanela) : QObject(AJanela), FJanela(AJanela) {
    AJanela->installEventFilter(this);
}

QProgressBar* TnProgressoUploads::Barra(TnTipo ATipo) const {
    // Made when first needed: the bars and their style sheet cost milliseconds that the
    // window's first paint should not wait for.
    TnBarra& b = FBarras[ATipo];
    if (b.barra != nullptr) {
        return b.barra;
    }
    const QString descricao = ATipo == KArquivo ? QStringLiteral("Enviando arquivo")
                                                : QStringLiteral("Enviando captura de tela");
    auto* barra = new QProgressBar(FJanela);
    barra->setObjectName(
        QString::fromLatin1(ATipo == KArquivo ? "FProgressoArquivo" : "FProgressoScreenshot"));
    barra->setAccessibleName(descricao);
    barra->setToolTip(descricao);
    barra->setTextVisible(false);
    barra->setStyleSheet(QString::fromLatin1(KEstilo));
    barra->setRange(0, KEscala);
    barra->setFocusPolicy(Qt::NoFocus);
    barra->hide();
    b.barra = barra;
    return barra;
}

TnProgressoUploads::~TnProgressoUploads() {
    if (FBotaoComProgresso) {
        if (const WId id = FJanela->internalWinId()) {
            nPlatform::OcultarProgressoBotaoTarefa(reinterpret_cast<void*>(id));
        }
    }
}

void TnProgressoUploads::Iniciar(TnTipo ATipo) {
    Barra(ATipo);
    TnBarra& b = FBarras[ATipo];
    b.ativa = true;
    b.feito = 0;
    b.total = 0;
    b.barra->setRange(0, KEscala);
    b.barra->setValue(0);
    b.barra->show();
    Posicionar();
    AtualizarBotaoTarefa();
}

void TnProgressoUploads::Atualizar(TnTipo ATipo, int64_t AFeito, int64_t ATotal) {
    TnBarra& b = FBarras[ATipo];
    if (!b.ativa) {
        return;
    }
    b.feito = AFeito;
    b.total = ATotal;
    if (ATotal > 0) {
        b.barra->setRange(0, KEscala);
        b.barra->setValue(static_cast<int>(std::min<int64_t>(AFeito, ATotal) * KEscala / ATotal));
    } else {
        b.barra->setRange(0, 0);
    }
    // The browser area may have been raised over the bar meanwhile (at a load end).
    b.barra->raise();
    AtualizarBotaoTarefa();
}

void TnProgressoUploads::Encerrar(TnTipo ATipo) {
    TnBarra& b = FBarras[ATipo];
    if (!b.ativa) {
        return;
    }
    b.ativa = false;
    b.barra->hide();
    Posicionar();
    AtualizarBotaoTarefa();
}

bool TnProgressoUploads::eventFilter(QObject* AObjeto, QEvent* AEvento) {
    if (AObjeto == FJanela && AEvento->type() == QEvent::Resize) {
        Posicionar();
    }
    return QObject::eventFilter(AObjeto, AEvento);
}

void TnProgressoUploads::Posicionar() {
    // The running ones one below the other from the top edge, in a fixed order.
    int y = 0;
    for (TnBarra& b : FBarras) {
        if (!b.ativa) {
            continue;
        }
        b.barra->setGeometry(0, y, FJanela->width(), KAlturaBarra);
        b.barra->raise();
        y += KAlturaBarra;
    }
}

void TnProgressoUploads::AtualizarBotaoTarefa() {
    const WId id = FJanela->internalWinId();
    if (id == 0) {
        return;
    }
    void* nativa = reinterpret_cast<void*>(id);
    bool alguma = false;
    bool desconhecido = false;
    int64_t feito = 0;
    int64_t total = 0;
    for (const TnBarra& b : FBarras) {
        if (!b.ativa) {
            continue;
        }
        alguma = true;
        desconhecido = desconhecido || b.total <= 0;
        feito += std::min(b.feito, b.total);
        total += b.total;
    }
    if (!alguma) {
        if (FBotaoComProgresso) {
            nPlatform::OcultarProgressoBotaoTarefa(nativa);
            FBotaoComProgresso = false;
        }
        return;
    }
    nPlatform::MostrarProgressoBotaoTarefa(nativa, desconhecido ? 0 : feito,
                                           desconhecido ? 0 : total);
    FBotaoComProgresso = true;
}
