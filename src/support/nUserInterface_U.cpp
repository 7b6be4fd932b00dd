#include "support/nUserInterface_U.h"

namespace nUserInterface {

namespace {
class TSilentUserInterface final : public TnUserInterface {
public:
    void ShowMessage(const std::string&) override {}
    void MensagemAvisoOk(const std::string&) override {}
    std::string AbrirArquivo(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
};

TSilentUserInterface gSilent;
TnUserInterface* gCurrent = &gSilent;
} // namespace

TnUserInterface& UserInterface() {
    return *gCurrent;
}

void SetUserInterface(TnUserInterface* ui) {
    gCurrent = ui ? ui : &gSilent;
}

} // namespace nUserInterface
