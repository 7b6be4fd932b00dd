// Screen capture and the open-file prompt of the attachment flows, and the delivery of upload
// completions to the window's thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace TnOrvaneUtils {

// A JPEG picture already compressed, ready to be written to a file.
class TJPEGImage {
public:
    explicit TJPEGImage(QByteArray _ADados) : FDados(std::move(_ADados)) {}
    const QByteArray& Dados() const { return FDados; }
    // Writes the picture, replacing a file of the same name; throws std::runtime_error with
    // the file error when it cannot be written.
    void SaveToFile(const std::string& _ANomeArquivo) const;

private:
    QByteArray FDados;
};

// The primary screen, one to one from the desktop's origin over the primary monitor's size in
// device pixels (whatever the display scaling), compressed as JPEG with quality 90; then repaints
// `_AWinControl`. Throws std::runtime_error when there is no screen to capture or the picture
// cannot be encoded.
TJPEGImage CapturaTelaJpg(QWidget* _AWinControl);

// Asks the user for a file to send: an open dialog titled "Selecione um arquivo para enviar
// ao atendente" whose only filter shows all files, with no default extension, initial folder
// or preset name. The list of extensions is not used. The chosen file's full path (UTF-8), or
// empty when the user cancels.
std::string PromptOpenFile(const std::vector<std::string>& _AExtensoesPermitidas);

// Makes every upload worker hand its completion to the application's main thread. Needs the
// application object; later calls do nothing.
void InstalarPostadorUploadQt();

} // namespace TnOrvaneUtils
