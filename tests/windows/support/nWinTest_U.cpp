/*
 * Puts the fixtures into Win32 calls. Text stays UTF-8 on the callers' side and passes through
 * Largo on its way to the system and through Estreito on its way back. Both ways of starting a
 * child, waiting for its exit code or holding it in a TFilho, meet in IniciarFilho, whose caller
 * owns the process handle it returns. EsperarArquivo polls for a file that another process may
 * still be writing.
 */
#include "support/nWinTest_U.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace nWinTest {

std::wstring Largo(const std::string& utf8) {
    // The conversion call treats a source length of zero as an error, so empty text is answered
    // here.
    if (utf8.empty())
        return {};
    // The first call only measures and the second fills. As the length is passed explicitly, no
    // terminator is counted: the two bytes of "é" give n = 1.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string Estreito(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(), n,
                        nullptr, nullptr);
    return s;
}

namespace {

// Works depth first, because Windows removes only empty folders. Results are not checked: an entry
// that cannot be deleted stays behind, with the folders above it, and no error is raised.
void ApagarRecursivo(const std::wstring& pasta) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((pasta + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring nome = fd.cFileName;
            // Following ".." would climb out of the folder and delete its siblings.
            if (nome == L"." || nome == L"..")
                continue;
            const std::wstring caminho = pasta + L"\\" + nome;
            // A read-only file would refuse deletion. The directory test below still uses the
            // attributes found by the search.
            SetFileAttributesW(caminho.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ApagarRecursivo(caminho);
            else
                DeleteFileW(caminho.c_str());
        } while (FindNextFileW(h, &fd));
        // Closed before the removal, since an open search handle can keep the folder in place.
        FindClose(h);
    }
    RemoveDirectoryW(pasta.c_str());
}

} // namespace

TPastaTemporaria::TPastaTemporaria() {
    wchar_t base[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, base);
    if (n == 0)
        throw std::runtime_error("GetTempPathW failed");
    std::wstring raiz(base, n);
    // GetTempPathW ends its path with a backslash, which would be doubled by the join below.
    if (!raiz.empty() && raiz.back() == L'\\')
        raiz.pop_back();
    for (unsigned i = 0;; ++i) {
        const std::wstring tentativa =
            raiz + L"\\orvane_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(GetTickCount64()) + L"_" + std::to_wstring(i);
        if (CreateDirectoryW(tentativa.c_str(), nullptr)) {
            FCaminho = Estreito(tentativa);
            return;
        }
        // Only a name already taken leads to another attempt with the next i; any other error
        // would come back on each round.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot create a temporary folder");
    }
}

TPastaTemporaria::~TPastaTemporaria() {
    ApagarRecursivo(Largo(FCaminho));
}

std::string TPastaTemporaria::Em(const std::string& relativo) const {
    return FCaminho + "\\" + relativo;
}

void GravarBytes(const std::string& caminho, const std::string& bytes) {
    // The wide path keeps non-ASCII names independent of the ANSI code page, and binary mode keeps
    // "\n" from being written as "\r\n".
    std::ofstream f(Largo(caminho).c_str(), std::ios::binary | std::ios::trunc);
    if (!f)
        throw std::runtime_error("cannot write " + caminho);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string LerBytes(const std::string& caminho) {
    std::ifstream f(Largo(caminho).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> linhas;
    size_t inicio = 0;
    // "a\nb\nc" gives "a" and "b"; a "\r" before the line feed stays in its line.
    for (size_t fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
        linhas.push_back(texto.substr(inicio, fim - inicio));
    return linhas;
}

std::string ProgramaAtual() {
    wchar_t caminho[32768];
    const DWORD n = GetModuleFileNameW(nullptr, caminho, 32768);
    return Estreito(std::wstring(caminho, n));
}

unsigned PaginaDoSistemaEsperada() {
    wchar_t valor[16] = {};
    const DWORD n = GetEnvironmentVariableW(L"ORVANE_PAGINA_DO_SISTEMA", valor, 16);
    // Zero means unset or empty, and 16 or more means the value did not fit in the buffer; both
    // fall back to 1252. "65001" gives n = 5 and is parsed.
    return n > 0 && n < 16 ? static_cast<unsigned>(_wtoi(valor)) : 1252u;
}

std::string ProgramaAuxiliar(const std::string& nome) {
    const std::string atual = ProgramaAtual();
    // Keeps everything up to the last separator: "C:\t\a.exe" with nome "x" becomes "C:\t\x.exe".
    return atual.substr(0, atual.find_last_of("\\/") + 1) + nome + ".exe";
}

namespace {

// Starts the program with the whole raw command line, the extra variables and the current
// folder; the process handle, or nullptr.
HANDLE IniciarFilho(const std::string& programa, std::wstring linha,
                    const std::vector<std::wstring>& ambiente, const std::string& pasta) {
    // The child's environment: ours plus the given variables.
    std::wstring bloco;
    if (wchar_t* atual = GetEnvironmentStringsW()) {
        // The block is a run of NUL-terminated strings closed by an empty one, so each step skips
        // a string and its terminator.
        for (const wchar_t* p = atual; *p; p += wcslen(p) + 1)
            bloco.append(p).push_back(L'\0');
        FreeEnvironmentStringsW(atual);
    }
    for (const std::wstring& v : ambiente)
        bloco.append(v).push_back(L'\0');
    // This second NUL in a row marks the end of the block.
    bloco.push_back(L'\0');

    // CreateProcessW may write into the command line, hence the by-value copy and its mutable
    // buffer.
    linha.push_back(L'\0');
    const std::wstring pastaLarga = Largo(pasta);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // Naming the program separately leaves the first token of linha free. The flag declares the
    // block as UTF-16; without it, it would be read as ANSI.
    if (!CreateProcessW(Largo(programa).c_str(), linha.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, bloco.data(),
                        pasta.empty() ? nullptr : pastaLarga.c_str(), &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

std::wstring LinhaCom(const std::string& programa, const std::wstring& cauda) {
    return L"\"" + Largo(programa) + L"\" " + cauda;
}

} // namespace

int ExecutarLinha(const std::string& programa, const std::wstring& linha,
                  const std::vector<std::wstring>& ambiente, const std::string& pasta) {
    HANDLE processo = IniciarFilho(programa, linha, ambiente, pasta);
    if (processo == nullptr)
        return -1;
    WaitForSingleObject(processo, INFINITE);
    DWORD codigo = 0;
    GetExitCodeProcess(processo, &codigo);
    CloseHandle(processo);
    // An exit code of 0xFFFFFFFF also becomes -1, the value for a failed start.
    return static_cast<int>(codigo);
}

int Executar(const std::string& programa, const std::wstring& cauda,
             const std::vector<std::wstring>& ambiente, const std::string& pasta) {
    return ExecutarLinha(programa, LinhaCom(programa, cauda), ambiente, pasta);
}

TFilho::TFilho(const std::string& programa, const std::wstring& cauda,
               const std::vector<std::wstring>& ambiente)
    : FProcesso(IniciarFilho(programa, LinhaCom(programa, cauda), ambiente, {})) {}

TFilho::~TFilho() {
    Matar();
}

// Clearing the handle lets the destructor follow an explicit call harmlessly. The wait is needed
// because TerminateProcess returns before the process has gone.
void TFilho::Matar() {
    if (FProcesso == nullptr)
        return;
    TerminateProcess(FProcesso, 9);
    WaitForSingleObject(FProcesso, INFINITE);
    CloseHandle(FProcesso);
    FProcesso = nullptr;
}

// Needs two successive polls, about 100 ms apart, with the same nonzero size: 0, 1, 1 succeeds on
// the third. A file that stays empty runs into the limit.
bool EsperarArquivo(const std::string& caminho, unsigned limiteMs) {
    const std::wstring w = Largo(caminho);
    const ULONGLONG fim = GetTickCount64() + limiteMs;
    LONGLONG anterior = -1;
    while (GetTickCount64() < fim) {
        WIN32_FILE_ATTRIBUTE_DATA d;
        if (GetFileAttributesExW(w.c_str(), GetFileExInfoStandard, &d)) {
            const LONGLONG tamanho =
                (static_cast<LONGLONG>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
            if (tamanho > 0 && tamanho == anterior)
                return true;
            anterior = tamanho;
        }
        Sleep(100);
    }
    return false;
}

} // namespace nWinTest
