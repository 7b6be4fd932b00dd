// The client's folders as a program installed elsewhere finds them: started from a copy in the
// folder under test, it makes its temporary and screenshots folders there, leaves a picture in
// the screenshots folder and a line in the action log, and writes the program folder and the
// two folders it made, one a line, to the file named by ORVANE_PASTAS_OUT.
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"

#include <windows.h>

#include <fstream>
#include <string>

namespace {

std::wstring Largo(const std::string& s) {
    if (s.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

} // namespace

int main() {
    wchar_t saida[MAX_PATH];
    if (GetEnvironmentVariableW(L"ORVANE_PASTAS_OUT", saida, MAX_PATH) == 0)
        return 2;
    const std::string temp = TnOrvaneUtils::PegarCriarPastaTemp();
    const std::string capturas = TnOrvaneUtils::PegarCriarDiretorio("temp\\orvane_screenshots\\");
    const std::wstring captura = Largo(capturas + "ScreenShot_20261221010203.jpg");
    {
        std::ofstream f(captura.c_str(), std::ios::binary | std::ios::trunc);
        f << "\xFF\xD8\xFF\xD9";
    }
    TnOrvaneUtils::LogarAcoesOrvane("Ação na pasta de João");
    std::ofstream f(saida, std::ios::binary | std::ios::trunc);
    f << nPlatform::PegarPastaPrograma() + "\n" + temp + "\n" + capturas + "\n";
    return f ? 0 : 1;
}
