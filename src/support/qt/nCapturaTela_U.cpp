#include "support/qt/nCapturaTela_U.h"

#include "platform/nPlatform_U.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace TnOrvaneUtils {

namespace {

constexpr int KQualidadeJpeg = 90;

} // namespace

void TJPEGImage::SaveToFile(const std::string& ANomeArquivo) const {
    // A picture of the whole desktop: for this user alone, and never through a link.
    std::string motivo;
    if (!nPlatform::GravarBytesArquivo(
            ANomeArquivo,
            std::string_view(FDados.constData(), static_cast<std::size_t>(FDados.size())), true,
            motivo)) {
        throw std::runtime_error("Não foi possível gravar o arquivo \"" + ANomeArquivo +
                                 "\": " + motivo);
    }
}

TJPEGImage CapturaTelaJpg(QWidget* AWinControl) {
    QScreen* tela = QGuiApplication::primaryScreen();
    if (tela == nullptr) {
        throw std::runtime_error("Nenhuma tela disponível para capturar");
    }
    // The area is given in the screen's own (device-independent) coordinates: Qt scales it to
    // device pixels itself, so under display scaling the picture is still the monitor's size
    // in device pixels, one to one. Rounding of a fractional scale may add a pixel row or
    // column past the monitor, which is cut off again.
    const QSize logico = tela->geometry().size();
    const QSize dispositivo = logico * tela->devicePixelRatio();
    QImage imagem = tela->grabWindow(0, 0, 0, logico.width(), logico.height()).toImage();
    if (imagem.width() > dispositivo.width() || imagem.height() > dispositivo.height()) {
        imagem = imagem.copy(0, 0, std::min(imagem.width(), dispositivo.width()),
                             std::min(imagem.height(), dispositivo.height()));
    }
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    if (imagem.isNull() || !imagem.save(&buffer, "JPG", KQualidadeJpeg)) {
        throw std::runtime_error("Não foi possível capturar a tela");
    }
    if (AWinControl != nullptr) {
        AWinControl->repaint();
    }
    return TJPEGImage(std::move(dados));
}

} // namespace TnOrvaneUtils
