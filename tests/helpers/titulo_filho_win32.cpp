// Another launch of the client on Windows, as far as the title claim goes: claims the title it
// is given, writes "1" (it holds the title) or "0" to the report file, and runs until it is
// killed; with ORVANE_TESTE_JANELA=1, a moment after the claim it shows a minimised window
// with that title.
//   ORVANE_TESTE_TITULO  the title to claim
//   ORVANE_TESTE_RELATO  the report file
//   ORVANE_TESTE_JANELA  "1": show the window
#include "auxiliar_win32.h"
#include "platform/nPlatform_U.h"

int main() {
    const std::wstring titulo = nAuxiliar::Variavel(L"ORVANE_TESTE_TITULO");
    const bool assumiu = nPlatform::AssumirTitulo(nAuxiliar::Utf8(titulo));
    if (!nAuxiliar::Relatar(L"ORVANE_TESTE_RELATO", assumiu ? "1" : "0"))
        return 2;
    if (nAuxiliar::Variavel(L"ORVANE_TESTE_JANELA") == L"1") {
        Sleep(1500);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvaneTituloFilho";
        RegisterClassW(&wc);
        HWND janela = CreateWindowExW(0, wc.lpszClassName, titulo.c_str(), WS_OVERLAPPEDWINDOW, 10,
                                      10, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(janela, SW_SHOWMINIMIZED);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    Sleep(INFINITE);
    return 0;
}
