// Runs inside the Wine prefix beside the client, for the Wine tier's checks:
//   orvane_ler_janela caixa TITLE   the texts of the system message box titled TITLE (its text
//                                   controls, then its buttons, one a line)
//   orvane_ler_janela area          the clipboard's text
//   orvane_ler_janela lugar TITLE   where the top-level window titled TITLE is: its frame, its
//                                   client area and the work area of its monitor, in screen
//                                   pixels, "x y width height" each, on three lines
// Prints UTF-8; ends with code 1 when there is no such box or no text.
#include "../helpers/auxiliar_win32.h"

#include <windows.h>

#include <string>

namespace {

struct TLeitura {
    std::wstring textos;
    std::wstring botoes;
};

BOOL CALLBACK AoFilho(HWND AJanela, LPARAM ALeitura) {
    auto* leitura = reinterpret_cast<TLeitura*>(ALeitura);
    wchar_t classe[64] = {};
    GetClassNameW(AJanela, classe, 64);
    const int n = GetWindowTextLengthW(AJanela);
    if (n <= 0 || !IsWindowVisible(AJanela)) {
        return TRUE;
    }
    std::wstring texto(static_cast<size_t>(n) + 1, L'\0');
    texto.resize(static_cast<size_t>(GetWindowTextW(AJanela, texto.data(), n + 1)));
    if (lstrcmpiW(classe, L"Button") == 0) {
        leitura->botoes += texto + L"\n";
    } else if (lstrcmpiW(classe, L"Static") == 0) {
        leitura->textos += texto + L"\n";
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && lstrcmpW(argv[1], L"caixa") == 0) {
        HWND caixa = FindWindowW(L"#32770", argv[2]);
        if (caixa == nullptr) {
            return 1;
        }
        TLeitura leitura;
        EnumChildWindows(caixa, AoFilho, reinterpret_cast<LPARAM>(&leitura));
        nAuxiliar::Escrever(nAuxiliar::Utf8(leitura.textos + leitura.botoes));
        return 0;
    }
    if (argc == 3 && lstrcmpW(argv[1], L"lugar") == 0) {
        HWND janela = FindWindowW(nullptr, argv[2]);
        RECT externo{};
        RECT cliente{};
        if (janela == nullptr || !GetWindowRect(janela, &externo) ||
            !GetClientRect(janela, &cliente)) {
            return 1;
        }
        POINT origem{0, 0};
        ClientToScreen(janela, &origem);
        OffsetRect(&cliente, origem.x, origem.y);
        MONITORINFO m{};
        m.cbSize = sizeof(m);
        GetMonitorInfoW(MonitorFromWindow(janela, MONITOR_DEFAULTTONEAREST), &m);
        const auto linha = [](const RECT& q) {
            return std::to_string(q.left) + " " + std::to_string(q.top) + " " +
                   std::to_string(q.right - q.left) + " " + std::to_string(q.bottom - q.top) + "\n";
        };
        nAuxiliar::Escrever(linha(externo) + linha(cliente) + linha(m.rcWork));
        return 0;
    }
    if (argc == 2 && lstrcmpW(argv[1], L"area") == 0) {
        if (!OpenClipboard(nullptr)) {
            return 1;
        }
        std::wstring texto;
        if (HANDLE dados = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(GlobalLock(dados))) {
                texto = p;
                GlobalUnlock(dados);
            }
        }
        CloseClipboard();
        nAuxiliar::Escrever(nAuxiliar::Utf8(texto));
        return texto.empty() ? 1 : 0;
    }
    return 2;
}
