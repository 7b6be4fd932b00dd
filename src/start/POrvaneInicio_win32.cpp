// orvane.exe on Windows: runs before any Qt DLL is loaded. Qt 6's DLLs need Windows 10
// (1809); on an older system they do not load and a program linked to them never reaches
// main. This program uses the system's own DLLs only: it checks the system, refuses an old
// one with the offer of the default browser, and otherwise runs the Qt program beside it
// (orvane_qt.exe) with the same command line, passing its exit code on.
#include "platform/nPlatform_U.h"
#include "start/nProgramEntry_U.h"

#include <windows.h>

#include <exception>
#include <string>

namespace {

const wchar_t kProgramaQt[] = L"orvane_qt.exe";

std::wstring Largo(const std::string& ATexto) {
    if (ATexto.empty()) {
        return std::wstring();
    }
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, ATexto.data(), static_cast<int>(ATexto.size()), nullptr, 0);
    std::wstring r(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, ATexto.data(), static_cast<int>(ATexto.size()), r.data(), n);
    return r;
}

// The box's buttons in Portuguese whatever the system's language, as the Qt program's boxes
// have them: renamed when the box is activated, before it is seen.
HHOOK gGancho = nullptr;

LRESULT CALLBACK AoAtivarCaixa(int ACodigo, WPARAM AW, LPARAM AL) {
    if (ACodigo == HCBT_ACTIVATE) {
        HWND caixa = reinterpret_cast<HWND>(AW);
        SetDlgItemTextW(caixa, IDYES, L"&Sim");
        SetDlgItemTextW(caixa, IDNO, L"&Não");
        SetDlgItemTextW(caixa, IDOK, L"OK");
        UnhookWindowsHookEx(gGancho);
        gGancho = nullptr;
        return 0;
    }
    return CallNextHookEx(gGancho, ACodigo, AW, AL);
}

int Caixa(const std::wstring& ATexto, const wchar_t* ATitulo, UINT ATipo) {
    gGancho = SetWindowsHookExW(WH_CBT, AoAtivarCaixa, nullptr, GetCurrentThreadId());
    const int r = MessageBoxW(nullptr, ATexto.c_str(), ATitulo, ATipo | MB_SETFOREGROUND);
    if (gGancho != nullptr) {
        UnhookWindowsHookEx(gGancho);
        gGancho = nullptr;
    }
    return r;
}

std::wstring MensagemDoSistema(DWORD ACodigo) {
    wchar_t* texto = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, ACodigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    std::wstring r = texto != nullptr ? texto : L"";
    LocalFree(texto);
    while (!r.empty() && (r.back() == L'\r' || r.back() == L'\n' || r.back() == L' ')) {
        r.pop_back();
    }
    return r.empty() ? L"Erro " + std::to_wstring(ACodigo) : r;
}

// This program's folder, with its final backslash.
std::wstring PastaDestePrograma() {
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (n == 0) {
            return std::wstring();
        }
        if (n < caminho.size()) {
            caminho.resize(n);
            break;
        }
        caminho.resize(caminho.size() * 2);
    }
    return caminho.substr(0, caminho.find_last_of(L'\\') + 1);
}

// The command line without its program name (as the system's own rule reads it: quoted, or
// up to the first blank), blanks before the arguments kept.
std::wstring ArgumentosDaLinha(const wchar_t* ALinha) {
    const wchar_t* p = ALinha;
    if (*p == L'"') {
        ++p;
        while (*p != L'\0' && *p != L'"') {
            ++p;
        }
        if (*p == L'"') {
            ++p;
        }
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t') {
            ++p;
        }
    }
    return p;
}

// Runs the Qt program with this process's command line and start-up information (window
// state, standard handles) and waits for it. It dies with this process: a host that ends
// orvane.exe ends the client too; what the client starts itself (the default browser, the
// remote-assistance tools) is left out of that.
int ExecutarProgramaQt() {
    const std::wstring programa = PastaDestePrograma() + kProgramaQt;
    std::wstring linha = L"\"" + programa + L"\"" + ArgumentosDaLinha(GetCommandLineW());
    STARTUPINFOW si{};
    GetStartupInfoW(&si);
    si.cb = sizeof(si);
    si.lpReserved = nullptr;
    si.cbReserved2 = 0;
    si.lpReserved2 = nullptr;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &si, &pi)) {
        const DWORD erro = GetLastError();
        Caixa(L"Não foi possível iniciar " + programa + L":\r\n" + MensagemDoSistema(erro),
              L"Application Error", MB_OK | MB_ICONERROR);
        return 1;
    }
    if (HANDLE job = CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
        limites.BasicLimitInformation.LimitFlags =
            JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
        // Kept open until this process ends, which closes it. Where the host's own job
        // allows no nesting, the client simply runs outside one of ours.
        if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limites,
                                     sizeof(limites)) ||
            !AssignProcessToJobObject(job, pi.hProcess)) {
            CloseHandle(job);
        }
    }
    // The host started this program in front; the client's window may come to the front too.
    AllowSetForegroundWindow(pi.dwProcessId);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD codigo = 1;
    GetExitCodeProcess(pi.hProcess, &codigo);
    CloseHandle(pi.hProcess);
    return static_cast<int>(codigo);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        const std::string recusa = nInicio::TextoRecusaSistema();
        if (recusa.empty()) {
            return ExecutarProgramaQt();
        }
        if (Caixa(Largo(recusa), L"Aviso", MB_YESNO | MB_ICONWARNING) == IDYES) {
            nInicio::AbrirAtendimentoNoBrowser();
        }
        return 0;
    } catch (const std::exception& e) {
        Caixa(Largo(e.what()), L"Application Error", MB_OK | MB_ICONERROR);
        return 1;
    }
}
