// The client's folders as a program installed elsewhere finds them: started from a copy in the
// folder under test, it makes its temporary and screenshots folders there, leaves a picture in
// the screenshots folder and a line in the action log, and writes the program folder and the
// two folders it made, one a line, to the file named by ORVANE_PASTAS_OUT.
#include "auxiliar_win32.h"
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"

#include <fstream>

int main() {
    const std::string temp = TnOrvaneUtils::PegarCriarPastaTemp();
    const std::string capturas = TnOrvaneUtils::PegarCriarDiretorio("temp\\orvane_screenshots\\");
    const std::wstring captura = nAuxiliar::Largo(capturas + "ScreenShot_20261221010203.jpg");
    {
        std::ofstream f(captura.c_str(), std::ios::binary | std::ios::trunc);
        f << "\xFF\xD8\xFF\xD9";
    }
    TnOrvaneUtils::LogarAcoesOrvane("Ação na pasta de João");
    return nAuxiliar::Relatar(L"ORVANE_PASTAS_OUT", nPlatform::PegarPastaPrograma() + "\n" + temp +
                                                        "\n" + capturas + "\n")
               ? 0
               : 2;
}
