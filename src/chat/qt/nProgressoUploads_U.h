// How far the chat window's running uploads are: a thin bar per running upload kind along
// the top of the window, over the browser area, and the progress of all of them together on
// the window's taskbar button (where the desktop has one). A bar shows from the upload's
// start to its end.
#pragma once

#include <QObject>

#include <array>
#include <cstdint>

class QProgressBar;
class QWidget;

class TnProgressoUploads : public QObject {
    Q_OBJECT
public:
    enum TnTipo { KArquivo, KScreenshot };

    // Watches `AJanela` to keep the bars along its top edge; the bars are its children.
    explicit TnProgressoUploads(QWidget* AJanela);
    ~TnProgressoUploads() override;

    // An upload of this kind has started: its bar shows, empty.
    void Iniciar(TnTipo ATipo);
    // Bytes sent so far and in all (0 while the whole is not known: the bar shows work of
    // unknown length).
    void Atualizar(TnTipo ATipo, int64_t AFeito, int64_t ATotal);
    // The upload of this kind has ended: its bar goes.
    void Encerrar(TnTipo ATipo);

    // The bar of a kind (hidden while no upload of that kind runs), made when first asked for.
    QProgressBar* Barra(TnTipo ATipo) const;

    static constexpr int KAlturaBarra = 4;

protected:
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

private:
    struct TnBarra {
        QProgressBar* barra = nullptr;
        bool ativa = false;
        int64_t feito = 0;
        int64_t total = 0;
    };
    void Posicionar();
    void AtualizarBotaoTarefa();

    QWidget* FJanela;
    mutable std::array<TnBarra, 2> FBarras;
    bool FBotaoComProgresso = false;
};
