// Capture and JPEG encoding (quality 90) of the primary screen, as a screenshot command does
// it; prints the median over several runs and the picture's size. Needs a display.
#include "support/nCapturaTela_U.h"

#include <QApplication>
#include <QGuiApplication>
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
    const QSize tamanho = tela->geometry().size() * tela->devicePixelRatio();
    std::printf("screenshot %d x %d, capture + JPEG 90: median %.1f ms (min %.1f, max %.1f), "
                "%lld bytes\n",
                tamanho.width(), tamanho.height(), tempos[tempos.size() / 2], tempos.front(),
                tempos.back(), static_cast<long long>(bytes));
    return 0;
}
