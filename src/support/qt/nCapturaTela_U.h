// The screen capture of the screenshot flows, as a JPEG picture.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

class QWidget;

namespace TnOrvaneUtils {

// A JPEG picture already compressed, ready to be written to a file.
class TJPEGImage {
public:
    explicit TJPEGImage(QByteArray ADados) : FDados(std::move(ADados)) {}
    const QByteArray& Dados() const { return FDados; }
    // Writes the picture, replacing a file of the same name; throws std::runtime_error with
    // the file error when it cannot be written.
    void SaveToFile(const std::string& ANomeArquivo) const;

private:
    QByteArray FDados;
};

// The primary screen, one to one from the desktop's origin over the primary monitor's size in
// device pixels (whatever the display scaling), compressed as JPEG with quality 90; then repaints
// `AWinControl`. Throws std::runtime_error when there is no screen to capture or the picture
// cannot be encoded.
TJPEGImage CapturaTelaJpg(QWidget* AWinControl);

} // namespace TnOrvaneUtils
