// Capture and JPEG encoding (quality 90) of the primary screen, as a screenshot command does
// it; prints the median over several runs and the picture's size, for an empty desktop and for
// a screen covered by random pixels (the hardest case for the encoder). Needs a display.
#include "support/qt/nCapturaTela_U.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QScreen* tela = QGuiApplication::primaryScreen();
    if (tela == nullptr) {
        std::fprintf(stderr, "bench_captura: no screen\n");
        return 2;
    }
    const QSize tamanho = tela->geometry().size() * tela->devicePixelRatio();
    auto medir = [&](const char* cena) {
        constexpr int KRodadas = 11;
        std::vector<double> tempos;
        qsizetype bytes = 0;
        TnOrvaneUtils::CapturaTelaJpg(nullptr); // warm-up
        for (int i = 0; i < KRodadas; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const TnOrvaneUtils::TJPEGImage jpg = TnOrvaneUtils::CapturaTelaJpg(nullptr);
            tempos.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
            bytes = jpg.Dados().size();
        }
        std::sort(tempos.begin(), tempos.end());
        std::printf("screenshot %d x %d (%s), capture + JPEG 90: median %.1f ms (min %.1f, max "
                    "%.1f), %lld bytes\n",
                    tamanho.width(), tamanho.height(), cena, tempos[tempos.size() / 2],
                    tempos.front(), tempos.back(), static_cast<long long>(bytes));
    };
    medir("empty desktop");

    QImage ruido(tela->geometry().size(), QImage::Format_RGB32);
    for (int y = 0; y < ruido.height(); ++y) {
        auto* linha = reinterpret_cast<quint32*>(ruido.scanLine(y));
        for (int x = 0; x < ruido.width(); ++x) {
            linha[x] = QRandomGenerator::global()->generate() | 0xFF000000u;
        }
    }
    QLabel cobertura;
    cobertura.setPixmap(QPixmap::fromImage(ruido));
    cobertura.setGeometry(tela->geometry());
    cobertura.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cobertura.show();
    QElapsedTimer espera;
    espera.start();
    while (espera.elapsed() < 1000) { // until the window is mapped and painted
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    medir("random pixels");
    return 0;
}
