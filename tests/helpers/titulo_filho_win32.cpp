// Another launch of the client on Windows, as far as the title claim goes: claims the title it
// is given, writes "1" (it holds the title) or "0" to the report file, and runs until it is
// killed; with ORVANE_TESTE_JANELA=1, a moment after the claim it shows a minimised window
// with that title.
//   ORVANE_TESTE_TITULO  the title to claim
//   ORVANE_TESTE_RELATO  the report file
//   ORVANE_TESTE_JANELA  "1": show the window
#include "platform/nPlatform_U.h"

#include <windows.h>

#include <fstream>
#include <string>

namespace {

std::wstring Variavel(const wchar_t* nome) {
    wchar_t valor[4096];
    const DWORD n = GetEnvironmentVariableW(nome, valor, 4096);
    return n > 0 && n < 4096 ? std::wstring(valor, n) : std::wstring();
}

std::string Utf8(const std::wstring& w) {
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

} // namespace

int main() {
    const std::wstring relato = Variavel(L"ORVANE_TESTE_RELATO");
    if (relato.empty())
        return 2;
    const std::wstring titulo = Variavel(L"ORVANE_TESTE_TITULO");
    const bool assumiu = nPlatform::AssumirTitulo(Utf8(titulo));
    {
        std::ofstream f(relato.c_str(), std::ios::binary | std::ios::trunc);
        f << (assumiu ? "1" : "0");
    }
    if (Variavel(L"ORVANE_TESTE_JANELA") == L"1") {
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
