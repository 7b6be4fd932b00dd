// The real dialogs behind the core's user port: Qt message boxes and the open-file dialog.
#pragma once

#include "support/nUserInterface_U.h"

#include <QString>

#include <string>

namespace nUserInterfaceQt {

class TnUserInterfaceQt final : public nUserInterface::TnUserInterface {
public:
    void ShowMessage(const std::string& texto) override;
    void MensagemAvisoOk(const std::string& texto) override;
    std::string AbrirArquivo(const std::string& titulo, const std::string& filtro,
                             const std::string& extensaoPadrao) override;
};

// Installs the Qt dialogs as the core's user port for the rest of the process. Call once
// the QApplication exists.
void Instalar();

// A filter text as the core writes it ("Descrição|*.a;*.b|..." pairs, or a bare extension
// such as ".exe") in Qt's form ("Descrição (*.a *.b);;..."). A bare extension keeps its text
// as the label and gets the pattern that shows files with that extension.
QString FiltroParaQt(const QString& AFiltro);

// A path a Qt file dialog chose, in the native form the core works with (UTF-8): Qt writes
// "C:/Users/..." on Windows too.
std::string CaminhoDoDialogo(const QString& ACaminho);

} // namespace nUserInterfaceQt
