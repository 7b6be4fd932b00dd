// The core's port to the user. Core code (connectors, tool location) that must ask or tell
// the user goes through this interface; the Qt layer installs the real dialogs
// (nUserInterfaceQt_U) and tests install a scripted fake. No Qt here.
#pragma once

#include <string>

namespace nUserInterface {

class TnUserInterface {
public:
    virtual ~TnUserInterface() = default;
    // The plain message box (ShowMessage): the application's title, the text, OK.
    virtual void ShowMessage(const std::string& texto) = 0;
    // A warning box with a single OK button.
    virtual void MensagemAvisoOk(const std::string& texto) = 0;
    // A modal open-file dialog: title, filter text exactly as given (one text, e.g. ".exe" or
    // "All files (*.*)|*.*"), default extension (may be empty); no initial folder and no
    // preset file name. The chosen file's full path, or empty when cancelled.
    virtual std::string AbrirArquivo(const std::string& titulo, const std::string& filtro,
                                     const std::string& extensaoPadrao) = 0;
};

// The installed port; never null once set. Until something is installed, a silent default
// answers (no output, every dialog cancelled).
TnUserInterface& UserInterface();
// Installs a port (not owned); nullptr restores the silent default.
void SetUserInterface(TnUserInterface* ui);

} // namespace nUserInterface
