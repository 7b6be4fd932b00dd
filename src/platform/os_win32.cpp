// The Win32 backend of the operating-system layer. UTF-8 at the interface, UTF-16 towards the
// system; "ANSI" is the system code page (CP_ACP).
#include "platform/nPaginaCodigo_U.h"
#include "platform/nPlatform_U.h"
#include "platform/nProxy_U.h"
#include "platform/nWindowsVersion_U.h"

#include <winsock2.h>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <winhttp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace nPlatform {

namespace {

std::wstring ParaUtf16(std::string_view utf8, UINT codePage = CP_UTF8) {
    if (utf8.empty())
        return {};
    const int n =
        MultiByteToWideChar(codePage, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

static_assert(kSemSemelhantes == WC_NO_BEST_FIT_CHARS);

// The flags are chosen for the code page itself: the system's (CP_ACP) may be UTF-8 (a region
// setting since Windows 10 1903), which refuses the flags and the default character the
// Windows-125x code pages take. The conversion itself still names CP_ACP, whose table the
// process holds; a code page named by its number may have to be loaded first, which under
// Wine 10 failed while the process ended, when the action log writes its last lines.
std::string DeUtf16(std::wstring_view wide, UINT codePage = CP_UTF8) {
    if (wide.empty())
        return {};
    const TnConversaoPagina conversao =
        EscolherConversaoPagina(codePage == CP_ACP ? GetACP() : codePage);
    const int n =
        WideCharToMultiByte(codePage, conversao.FFlags, wide.data(), static_cast<int>(wide.size()),
                            nullptr, 0, conversao.FCaracterPadrao, nullptr);
    if (n <= 0)
        return {};
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, conversao.FFlags, wide.data(), static_cast<int>(wide.size()),
                        bytes.data(), n, conversao.FCaracterPadrao, nullptr);
    return bytes;
}

// The system's text for an error code, in the user's language; the code itself when the
// system has none.
std::string MensagemDoSistema(DWORD codigo) {
    wchar_t* texto = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    std::wstring mensagem = n > 0 && texto != nullptr ? std::wstring(texto, n) : std::wstring();
    LocalFree(texto);
    while (!mensagem.empty() && (mensagem.back() == L'\r' || mensagem.back() == L'\n' ||
                                 mensagem.back() == L' ' || mensagem.back() == L'.')) {
        mensagem.pop_back();
    }
    return mensagem.empty() ? "erro " + std::to_string(codigo) : DeUtf16(mensagem);
}

DWORD Atributos(const std::string& caminho) {
    return GetFileAttributesW(ParaUtf16(caminho).c_str());
}

} // namespace

char PathSeparator() {
    return '\\';
}

std::string PegarPastaPrograma() {
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (n == 0)
            return {};
        if (n < caminho.size()) {
            caminho.resize(n);
            break;
        }
        caminho.resize(caminho.size() * 2);
    }
    const size_t barra = caminho.find_last_of(L"\\/");
    return DeUtf16(barra == std::wstring::npos ? std::wstring_view{}
                                               : std::wstring_view(caminho).substr(0, barra + 1));
}

std::string ParaAnsi(std::string_view utf8) {
    // Invalid UTF-8 becomes U+FFFD on the way in, which no ANSI code page holds: '?' again.
    return DeUtf16(ParaUtf16(utf8), CP_ACP);
}

std::string DeAnsi(std::string_view ansi) {
    return DeUtf16(ParaUtf16(ansi, CP_ACP));
}

std::string NomeExecutavel(const std::string& base) {
    return base + ".exe";
}

std::string PadraoTodosArquivos() {
    return "*.*";
}

bool ArquivoExiste(const std::string& caminho) {
    const DWORD a = Atributos(caminho);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool PastaExiste(const std::string& caminho) {
    const DWORD a = Atributos(caminho);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CriarPasta(const std::string& caminho) {
    return CreateDirectoryW(ParaUtf16(caminho).c_str(), nullptr) != 0;
}

void ApagarArvore(const std::string& caminho) {
    // Without a name the source below would be "\", the root of the current drive.
    std::wstring pasta = ParaUtf16(caminho);
    while (!pasta.empty() && (pasta.back() == L'\\' || pasta.back() == L'/'))
        pasta.pop_back();
    if (pasta.empty())
        return;
    // "C:" alone is the current folder of that drive, not a folder of that name.
    if (pasta.size() == 2 && pasta[1] == L':')
        return;
    // The shell resolves relative names against its own idea of the current folder; hand it
    // the full path.
    const DWORD n = GetFullPathNameW(pasta.c_str(), 0, nullptr, nullptr);
    if (n > 0) {
        std::wstring completo(n, L'\0');
        const DWORD m = GetFullPathNameW(pasta.c_str(), n, completo.data(), nullptr);
        if (m > 0 && m < n) {
            completo.resize(m);
            pasta = completo;
        }
    }
    // A drive's or a share's root is never removed ("C:\", "\\servidor\pasta", "\").
    while (!pasta.empty() && (pasta.back() == L'\\' || pasta.back() == L'/'))
        pasta.pop_back();
    const std::filesystem::path alvo(pasta);
    const std::wstring resto = alvo.relative_path().wstring();
    // A share's path has the server for its root name and the share's name for all the rest.
    const bool compartilhamento =
        pasta.rfind(L"\\\\", 0) == 0 && resto.find_first_of(L"\\/") == std::wstring::npos;
    if (resto.empty() || compartilhamento || alvo.root_name().empty())
        return;
    // A symbolic link or junction in the folder's place goes by itself; what it leads to is
    // not this tree and stays as it is.
    const DWORD atributos = GetFileAttributesW(pasta.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if ((atributos & FILE_ATTRIBUTE_DIRECTORY) != 0)
            RemoveDirectoryW(pasta.c_str());
        else
            DeleteFileW(pasta.c_str());
        return;
    }
    // A list of one entry: the name, its terminator and the empty entry that ends the list.
    std::wstring origem = pasta;
    origem.push_back(L'\0');
    origem.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = origem.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

namespace {

bool EhPontoDeReparse(DWORD atributos) {
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Opens `nome` as itself (never what a reparse point leads to) with `acesso` and `partilha`,
// made when missing, and keeps it only when it is a plain file: else closes it and gives
// INVALID_HANDLE_VALUE with the system's reason in `motivo`. `info` gets what the handle says.
HANDLE AbrirArquivoSemReparse(const std::wstring& nome, DWORD acesso, DWORD partilha,
                              BY_HANDLE_FILE_INFORMATION& info, std::string& motivo) {
    HANDLE h = CreateFileW(nome.c_str(), acesso, partilha, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        motivo = MensagemDoSistema(GetLastError());
        return h;
    }
    if (!GetFileInformationByHandle(h, &info) || EhPontoDeReparse(info.dwFileAttributes)) {
        CloseHandle(h);
        motivo = MensagemDoSistema(ERROR_CANT_ACCESS_FILE);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

} // namespace

bool GravarBytesArquivo(const std::string& caminho, std::string_view bytes, bool,
                        std::string& motivo) {
    // Opened as itself, never as what a reparse point (symbolic link, junction) leads to, and
    // without emptying it: only a plain file is emptied and written.
    const std::wstring nome = ParaUtf16(caminho);
    if (EhPontoDeReparse(GetFileAttributesW(nome.c_str()))) {
        motivo = MensagemDoSistema(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    HANDLE h = AbrirArquivoSemReparse(nome, GENERIC_WRITE, FILE_SHARE_READ, info, motivo);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = SetEndOfFile(h) != 0;
    const char* p = bytes.data();
    size_t resta = bytes.size();
    while (ok && resta > 0) {
        const DWORD pedaco = static_cast<DWORD>(std::min<size_t>(resta, 1u << 30));
        DWORD escritos = 0;
        ok = WriteFile(h, p, pedaco, &escritos, nullptr) != 0 && escritos > 0;
        p += escritos;
        resta -= escritos;
    }
    if (!ok)
        motivo = MensagemDoSistema(GetLastError());
    CloseHandle(h);
    return ok;
}

namespace {

// Up to `n` bytes of the file from `desde`.
std::string LerTrecho(HANDLE h, uint64_t desde, DWORD n) {
    std::string r(n, '\0');
    OVERLAPPED em{};
    em.Offset = static_cast<DWORD>(desde & 0xFFFFFFFFu);
    em.OffsetHigh = static_cast<DWORD>(desde >> 32);
    DWORD lidos = 0;
    if (n == 0 || !ReadFile(h, r.data(), n, &lidos, &em))
        lidos = 0;
    r.resize(lidos);
    return r;
}

} // namespace

bool AcrescentarArquivo(const std::string& caminho, const TMontarAcrescimo& montar, bool,
                        std::string& motivo) {
    // Append access alone: every write goes to the end of the file, whoever else appends.
    const std::wstring nome = ParaUtf16(caminho);
    BY_HANDLE_FILE_INFORMATION info{};
    HANDLE h = AbrirArquivoSemReparse(nome, FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, info, motivo);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    const uint64_t tamanho = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const std::string inicio = LerTrecho(h, 0, static_cast<DWORD>(std::min<uint64_t>(tamanho, 3)));
    const DWORD nFim = static_cast<DWORD>(std::min<uint64_t>(tamanho, 2));
    const std::string fim = LerTrecho(h, tamanho - nFim, nFim);
    const std::string bytes = montar(inicio, fim, tamanho);
    bool ok = true;
    size_t feito = 0;
    while (ok && feito < bytes.size()) {
        OVERLAPPED noFim{};
        noFim.Offset = 0xFFFFFFFFu;
        noFim.OffsetHigh = 0xFFFFFFFFu;
        const DWORD pedaco = static_cast<DWORD>(std::min<size_t>(bytes.size() - feito, 1u << 30));
        DWORD escritos = 0;
        ok = WriteFile(h, bytes.data() + feito, pedaco, &escritos, &noFim) != 0 && escritos > 0;
        feito += escritos;
    }
    if (!ok)
        motivo = MensagemDoSistema(GetLastError());
    CloseHandle(h);
    return ok;
}

bool PrepararPastaPrivada(const std::string& caminho, std::string& motivo) {
    // Made with the rights it inherits from its parent: the program folder's beside the
    // program, the user's profile's in the user's own folder.
    const std::wstring nome = ParaUtf16(caminho);
    CreateDirectoryW(nome.c_str(), nullptr);
    const DWORD a = GetFileAttributesW(nome.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        motivo = MensagemDoSistema(GetLastError());
        return false;
    }
    if (EhPontoDeReparse(a)) {
        motivo = MensagemDoSistema(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    if ((a & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        motivo = MensagemDoSistema(ERROR_DIRECTORY);
        return false;
    }
    return true;
}

namespace {

// A chain of folders opened part by part, each held open (not shareable for deletion, so it
// cannot be renamed or replaced) until the holder ends.
class TCadeiaAberta {
public:
    TCadeiaAberta() = default;
    ~TCadeiaAberta() {
        for (HANDLE h : FAbertas)
            CloseHandle(h);
    }
    TCadeiaAberta(const TCadeiaAberta&) = delete;
    TCadeiaAberta& operator=(const TCadeiaAberta&) = delete;

    // Opens `base` and then each part below it as itself; false with the system's error code
    // in `erro` when a part is a reparse point, no folder, not a plain name, or cannot be made.
    bool Abrir(const std::string& base, const std::vector<std::string>& partes, bool criar,
               DWORD& erro) {
        FCaminho = ParaUtf16(base);
        while (!FCaminho.empty() && (FCaminho.back() == L'\\' || FCaminho.back() == L'/'))
            FCaminho.pop_back();
        for (const std::string& parte : partes) {
            if (parte.empty() || parte == "." || parte == ".." ||
                parte.find_first_of("\\/:") != std::string::npos) {
                erro = ERROR_INVALID_NAME;
                return false;
            }
            FCaminho += L'\\';
            FCaminho += ParaUtf16(parte);
            if (criar)
                CreateDirectoryW(FCaminho.c_str(), nullptr);
            HANDLE h =
                CreateFileW(FCaminho.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                erro = GetLastError();
                return false;
            }
            FAbertas.push_back(h);
            BY_HANDLE_FILE_INFORMATION info{};
            if (!GetFileInformationByHandle(h, &info)) {
                erro = GetLastError();
                return false;
            }
            if (EhPontoDeReparse(info.dwFileAttributes)) {
                erro = ERROR_CANT_ACCESS_FILE;
                return false;
            }
            if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                erro = ERROR_DIRECTORY;
                return false;
            }
        }
        return true;
    }
    std::string Caminho() const { return DeUtf16(FCaminho); }

private:
    std::wstring FCaminho;
    std::vector<HANDLE> FAbertas;
};

} // namespace

bool PrepararPastasSemLinks(const std::string& base, const std::vector<std::string>& partes, bool,
                            std::string& motivo) {
    // The rights of each folder are the ones it inherits from its parent (PrepararPastaPrivada).
    TCadeiaAberta cadeia;
    DWORD erro = 0;
    if (!cadeia.Abrir(base, partes, true, erro)) {
        motivo = MensagemDoSistema(erro);
        return false;
    }
    return true;
}

bool GravarBytesSemLinks(const std::string& base, const std::vector<std::string>& partes,
                         const std::string& nome, std::string_view bytes, bool privado,
                         std::string& motivo) {
    TCadeiaAberta cadeia;
    DWORD erro = 0;
    if (!cadeia.Abrir(base, partes, true, erro)) {
        motivo = MensagemDoSistema(erro);
        return false;
    }
    if (nome.empty() || nome == "." || nome == ".." ||
        nome.find_first_of("\\/:") != std::string::npos) {
        motivo = MensagemDoSistema(ERROR_INVALID_NAME);
        return false;
    }
    return GravarBytesArquivo(cadeia.Caminho() + "\\" + nome, bytes, privado, motivo);
}

void ApagarArvoreSemLinks(const std::string& base, const std::vector<std::string>& partes) {
    if (partes.empty())
        return;
    const std::vector<std::string> pais(partes.begin(), partes.end() - 1);
    TCadeiaAberta cadeia;
    DWORD erro = 0;
    const std::string& ultima = partes.back();
    if (ultima.empty() || ultima == "." || ultima == ".." ||
        ultima.find_first_of("\\/:") != std::string::npos || !cadeia.Abrir(base, pais, false, erro))
        return;
    // A reparse point in the last part's place is removed itself (ApagarArvore).
    ApagarArvore(cadeia.Caminho() + "\\" + ultima);
}

bool ApagarArquivo(const std::string& caminho) {
    // DeleteFileW removes a symbolic link itself.
    return DeleteFileW(ParaUtf16(caminho).c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool PastaGravavel(const std::string& pasta) {
    std::wstring base = ParaUtf16(pasta);
    if (base.empty() || (base.back() != L'\\' && base.back() != L'/'))
        base += L'\\';
    // A name of its own, made only if it is not there, and gone once closed.
    const std::wstring nome = base + L".orvane-gravavel-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(GetTickCount64());
    HANDLE h = CreateFileW(
        nome.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

std::string PastaDadosDoUsuario() {
    wchar_t pasta[MAX_PATH] = {};
    std::wstring local;
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, pasta) == S_OK)
        local = pasta;
    if (local.empty()) {
        const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", pasta, MAX_PATH);
        if (n > 0 && n < MAX_PATH)
            local.assign(pasta, n);
    }
    if (local.empty())
        return {};
    if (local.back() != L'\\')
        local += L'\\';
    return DeUtf16(local) + "Orvane\\";
}

bool CaminhoAbsoluto(const std::string& caminho) {
    const bool unidade =
        caminho.size() >= 3 &&
        ((caminho[0] >= 'A' && caminho[0] <= 'Z') || (caminho[0] >= 'a' && caminho[0] <= 'z')) &&
        caminho[1] == ':' && (caminho[2] == '\\' || caminho[2] == '/');
    return unidade || caminho.rfind("\\\\", 0) == 0 || caminho.rfind("//", 0) == 0;
}

int64_t TamanhoArquivo(const std::string& caminho) {
    WIN32_FILE_ATTRIBUTE_DATA dados{};
    if (!GetFileAttributesExW(ParaUtf16(caminho).c_str(), GetFileExInfoStandard, &dados))
        return -1;
    return static_cast<int64_t>(dados.nFileSizeHigh) * 4294967296LL +
           static_cast<int64_t>(dados.nFileSizeLow);
}

std::string ExecutarComandoConsole(const std::string& commandLine, const std::string& work) {
    std::string resultado;

    SECURITY_ATTRIBUTES sa{};
    sa.nLength = sizeof(sa);
    sa.bInheritHandle = TRUE;
    sa.lpSecurityDescriptor = nullptr;
    HANDLE leitura = nullptr;
    HANDLE escrita = nullptr;
    if (!CreatePipe(&leitura, &escrita, &sa, 0))
        return resultado;
    // The child needs only the write end. An inherited read end would stay open in it and in
    // whatever it leaves running (a server started by the command), keeping the pipe alive
    // after this call has returned.
    SetHandleInformation(leitura, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    si.wShowWindow = SW_HIDE;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = escrita;
    si.hStdError = escrita;

    // CreateProcessW may write into the command line, so it gets its own buffer.
    std::wstring linha = ParaUtf16("cmd.exe /C " + commandLine);
    linha.push_back(L'\0');
    const std::wstring pasta = ParaUtf16(work);
    PROCESS_INFORMATION pi{};
    const BOOL iniciou = CreateProcessW(nullptr, linha.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        pasta.empty() ? nullptr : pasta.c_str(), &si, &pi);
    CloseHandle(escrita);
    if (!iniciou) {
        CloseHandle(leitura);
        return resultado;
    }

    char buffer[256];
    for (;;) {
        DWORD lidos = 0;
        if (!ReadFile(leitura, buffer, 255, &lidos, nullptr) || lidos == 0)
            break;
        buffer[lidos] = '\0';
        resultado += DeAnsi(std::string_view(buffer, std::strlen(buffer)));
    }

    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(leitura);
    return resultado;
}

void AbrirNoNavegadorPadrao(const std::string& url) {
    const std::wstring endereco = ParaUtf16(url);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The failure is reported to the caller, who shows it in the client's own box.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = endereco.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        throw std::runtime_error(std::string(KFalhaAbrirNavegador) +
                                 MensagemDoSistema(GetLastError()));
    }
}

void IniciarPrograma(const std::string& caminhoExe, bool minimizado) {
    ShellExecuteW(nullptr, L"open", ParaUtf16(caminhoExe).c_str(), nullptr, nullptr,
                  minimizado ? SW_MINIMIZE : SW_SHOWNORMAL);
}

bool JanelaExiste(const std::string& titulo) {
    if (titulo.empty())
        return false;
    return FindWindowW(nullptr, ParaUtf16(titulo).c_str()) != nullptr;
}

bool JanelaMostrada(const std::string& titulo) {
    if (titulo.empty())
        return false;
    const HWND w = FindWindowW(nullptr, ParaUtf16(titulo).c_str());
    return w != nullptr && (IsWindowVisible(w) || IsIconic(w));
}

std::optional<TMargensMoldura> PedirMargensMoldura(unsigned long, int) {
    // The toolkit computes a window's frame from the system's metrics before showing it.
    return std::nullopt;
}

std::string PastaPrivadaDeExecucao() {
    return {};
}

unsigned long VisualOpenGLLembrado() {
    return 0;
}

void LembrarVisualOpenGL(unsigned long) {}

std::optional<TBarraTitulo> BarraTituloDoSistema() {
    NONCLIENTMETRICSW metricas{};
    metricas.cbSize = sizeof(metricas);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metricas), &metricas, 0)) {
        return std::nullopt;
    }
    // The metrics are in pixels of the screen's density.
    const HDC tela = GetDC(nullptr);
    const int dpi = tela != nullptr ? GetDeviceCaps(tela, LOGPIXELSY) : 0;
    if (tela != nullptr) {
        ReleaseDC(nullptr, tela);
    }
    if (dpi <= 0) {
        return std::nullopt;
    }
    const LOGFONTW& fonte = metricas.lfCaptionFont;
    TBarraTitulo barra;
    barra.fonte = DeUtf16(fonte.lfFaceName);
    // A negative height is the characters' own, a positive one the cell's: close enough
    // for a width that leaves a margin.
    barra.tamanho = std::abs(fonte.lfHeight) * 72.0 / dpi;
    barra.negrito = fonte.lfWeight >= FW_SEMIBOLD;
    barra.larguraBotao = metricas.iCaptionWidth * 72.0 / dpi;
    if (barra.fonte.empty() || barra.tamanho <= 0) {
        return std::nullopt;
    }
    return barra;
}

bool RestaurarEAtivarJanela(const std::string& titulo) {
    if (titulo.empty())
        return false;
    HWND janela = FindWindowW(nullptr, ParaUtf16(titulo).c_str());
    if (janela == nullptr)
        return false;
    ShowWindow(janela, SW_RESTORE);
    SetForegroundWindow(janela);
    return true;
}

bool UsuarioEhSuperusuario() {
    return false;
}

bool EncerrarProcesso(long long pid) {
    if (pid <= 0) {
        return false;
    }
    HANDLE processo = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (processo == nullptr) {
        return false;
    }
    const bool encerrou = TerminateProcess(processo, 1) != 0;
    CloseHandle(processo);
    return encerrou;
}

namespace {

// GetVersionEx answers what the executable's manifest claims to support; RtlGetVersion
// answers the truth.
bool LerVersao(OSVERSIONINFOEXW& v) {
    v = {};
    v.dwOSVersionInfoSize = sizeof(v);
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        auto rtlGetVersion = reinterpret_cast<TRtlGetVersion>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        if (rtlGetVersion != nullptr && rtlGetVersion(&v) == 0) {
            return true;
        }
    }
    v = {};
    v.dwOSVersionInfoSize = sizeof(v);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v)) != 0;
#pragma GCC diagnostic pop
}

} // namespace

std::optional<TVersaoWindows> VersaoWindows() {
    OSVERSIONINFOEXW v;
    if (!LerVersao(v)) {
        return TVersaoWindows{};
    }
    return TVersaoWindows{v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber};
}

std::string NomeSistemaOperacional() {
    OSVERSIONINFOEXW v;
    if (!LerVersao(v)) {
        return "Windows";
    }
    SYSTEM_INFO si{};
    GetNativeSystemInfo(&si);
    const bool is64 = si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
    return NomeWindowsPorVersao(v.dwMajorVersion, v.dwMinorVersion, v.wProductType, is64,
                                GetSystemMetrics(SM_SERVERR2) != 0);
}

TFormatoData FormatoDataUsuario() {
    auto info = [](LCTYPE tipo) {
        wchar_t valor[128] = {};
        const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, tipo, valor, 128);
        return n > 1 ? std::wstring(valor, static_cast<size_t>(n - 1)) : std::wstring();
    };
    // The interface holds a separator as one byte: a separator outside ASCII keeps the default.
    auto separador = [](const std::wstring& s, char padrao) {
        return !s.empty() && s[0] > 0 && s[0] < 0x80 ? static_cast<char>(s[0]) : padrao;
    };
    TFormatoData formato;
    formato.padraoDataCurta = DeUtf16(info(LOCALE_SSHORTDATE));
    formato.separadorData = separador(info(LOCALE_SDATE), formato.separadorData);
    formato.separadorHora = separador(info(LOCALE_STIME), formato.separadorHora);
    if (formato.padraoDataCurta.empty())
        formato.padraoDataCurta = "dd/MM/yyyy";
    return formato;
}

TLeitorRegistroIE LeitorRegistroIE() {
    return [](const std::string& valor) -> std::optional<std::string> {
        HKEY chave = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Internet Explorer", 0,
                          KEY_READ, &chave) != ERROR_SUCCESS)
            return std::nullopt;
        const std::wstring nome = ParaUtf16(valor);
        std::string texto;
        DWORD tipo = 0;
        DWORD tamanho = 0;
        if (RegQueryValueExW(chave, nome.c_str(), nullptr, &tipo, nullptr, &tamanho) ==
                ERROR_SUCCESS &&
            (tipo == REG_SZ || tipo == REG_EXPAND_SZ) && tamanho > 0) {
            // The stored string need not carry its terminator; leave room for one.
            std::wstring dados(tamanho / sizeof(wchar_t) + 1, L'\0');
            DWORD lido = tamanho;
            if (RegQueryValueExW(chave, nome.c_str(), nullptr, &tipo,
                                 reinterpret_cast<BYTE*>(dados.data()), &lido) == ERROR_SUCCESS) {
                dados.resize(lido / sizeof(wchar_t));
                const size_t fim = dados.find(L'\0');
                if (fim != std::wstring::npos)
                    dados.resize(fim);
                texto = DeUtf16(dados);
            }
        }
        RegCloseKey(chave);
        return texto;
    };
}

namespace {

constexpr wchar_t KChaveInternet[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A string value of HKCU's Internet settings; empty when absent.
std::wstring TextoInternet(const wchar_t* nome) {
    DWORD tamanho = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, KChaveInternet, nome, RRF_RT_REG_SZ, nullptr, nullptr,
                     &tamanho) != ERROR_SUCCESS ||
        tamanho < sizeof(wchar_t))
        return {};
    std::wstring valor(tamanho / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, KChaveInternet, nome, RRF_RT_REG_SZ, nullptr, valor.data(),
                     &tamanho) != ERROR_SUCCESS)
        return {};
    valor.resize(wcsnlen(valor.c_str(), valor.size()));
    return valor;
}

DWORD NumeroInternet(const wchar_t* nome) {
    DWORD valor = 0;
    DWORD tamanho = sizeof(valor);
    if (RegGetValueW(HKEY_CURRENT_USER, KChaveInternet, nome, RRF_RT_REG_DWORD, nullptr, &valor,
                     &tamanho) != ERROR_SUCCESS)
        return 0;
    return valor;
}

// The user's Internet settings as the browser reads them, completed by the plain registry
// values that policies and scripts write (ProxyEnable, ProxyServer, ProxyOverride,
// AutoConfigURL) when the per-connection settings lack them.
struct TConfigInternet {
    bool detectar = false;
    std::wstring scriptUrl;
    std::wstring proxy;
    std::wstring excecoes;
};

TConfigInternet LerConfigInternet() {
    TConfigInternet config;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie{};
    if (WinHttpGetIEProxyConfigForCurrentUser(&ie)) {
        config.detectar = ie.fAutoDetect != FALSE;
        if (ie.lpszAutoConfigUrl != nullptr)
            config.scriptUrl = ie.lpszAutoConfigUrl;
        if (ie.lpszProxy != nullptr)
            config.proxy = ie.lpszProxy;
        if (ie.lpszProxyBypass != nullptr)
            config.excecoes = ie.lpszProxyBypass;
        for (LPWSTR p : {ie.lpszAutoConfigUrl, ie.lpszProxy, ie.lpszProxyBypass})
            if (p != nullptr)
                GlobalFree(p);
    }
    if (config.proxy.empty() && NumeroInternet(L"ProxyEnable") != 0) {
        config.proxy = TextoInternet(L"ProxyServer");
        config.excecoes = TextoInternet(L"ProxyOverride");
    }
    if (config.scriptUrl.empty())
        config.scriptUrl = TextoInternet(L"AutoConfigURL");
    return config;
}

// The automatic configuration's answer for an address: the proxy, empty for a direct
// connection, nullopt when there is no answer (no script found, the script failed).
std::optional<std::string> ProxyAutomatico(const TConfigInternet& config, const std::string& url) {
    if (!config.detectar && config.scriptUrl.empty())
        return std::nullopt;
    HINTERNET sessao = WinHttpOpen(L"orvane", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, 0);
    if (sessao == nullptr)
        return std::nullopt;
    WINHTTP_AUTOPROXY_OPTIONS opcoes{};
    if (!config.scriptUrl.empty()) {
        opcoes.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        opcoes.lpszAutoConfigUrl = config.scriptUrl.c_str();
    }
    if (config.detectar) {
        opcoes.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        opcoes.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    opcoes.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    std::optional<std::string> resposta;
    const std::wstring endereco = ParaUtf16(url);
    if (WinHttpGetProxyForUrl(sessao, endereco.c_str(), &opcoes, &info)) {
        resposta = std::string();
        if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy != nullptr) {
            // A script's list in order of preference ("a:1;b:2"): the first one.
            std::string lista = DeUtf16(info.lpszProxy);
            const size_t fim = lista.find_first_of("; ");
            resposta = NormalizarProxy(fim == std::string::npos ? lista : lista.substr(0, fim));
        }
        if (info.lpszProxy != nullptr)
            GlobalFree(info.lpszProxy);
        if (info.lpszProxyBypass != nullptr)
            GlobalFree(info.lpszProxyBypass);
    }
    WinHttpCloseHandle(sessao);
    return resposta;
}

} // namespace

std::string ProxyParaUrl(const std::string& url) {
    const std::optional<TEnderecoUrl> endereco = LerEnderecoUrl(url);
    if (!endereco || EhLoopback(endereco->host))
        return {};
    const TConfigInternet config = LerConfigInternet();
    if (std::optional<std::string> automatico = ProxyAutomatico(config, url))
        return *automatico;
    if (config.proxy.empty() || ExcecaoPorPadroes(*endereco, DeUtf16(config.excecoes)))
        return {};
    return ProxyDaListaWindows(DeUtf16(config.proxy), endereco->esquema);
}

std::intptr_t AbrirSocketNaoHerdavel(int familia, int tipo, int protocolo) {
    const SOCKET s = WSASocketW(familia, tipo, protocolo, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    return s == INVALID_SOCKET ? -1 : static_cast<std::intptr_t>(s);
}

void DesligarSocket(std::intptr_t socket) {
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
}

int FecharSocket(std::intptr_t socket) {
    return ::closesocket(static_cast<SOCKET>(socket));
}

std::vector<std::string> ArgumentosLinhaComando() {
    if (std::optional<std::vector<std::string>> definidos = ArgumentosDefinidos())
        return *definidos;
    // The raw command line, not the C runtime's argv: its splitting rules differ from ours.
    return DividirLinhaComando(DeUtf16(GetCommandLineW()));
}

namespace {

struct TTravas {
    std::mutex trava;
    // Title -> its named mutex, open until the end; `possui` once this process owns it.
    struct TTrava {
        HANDLE mutex;
        bool possui;
    };
    std::map<std::string, TTrava> abertas;
};

TTravas& Travas() {
    static TTravas* travas = new TTravas; // never destroyed: claims last until the process ends
    return *travas;
}

} // namespace

bool AssumirTitulo(const std::string& titulo) {
    if (titulo.empty())
        return false;
    TTravas& travas = Travas();
    std::lock_guard<std::mutex> lock(travas.trava);
    auto it = travas.abertas.find(titulo);
    if (it == travas.abertas.end()) {
        // A named mutex of this session ("Local\\"), where the window search looks too. Its
        // handle is not inheritable. A launch that waits keeps its handle, so that the mutex
        // stays in being when the holder dies: abandoned, which counts as free.
        const std::wstring nome = L"Local\\orvane-titulo-" + ParaUtf16(NomeDaChave(titulo));
        HANDLE mutex = CreateMutexW(nullptr, FALSE, nome.c_str());
        if (mutex == nullptr)
            return true;
        it = travas.abertas.emplace(titulo, TTravas::TTrava{mutex, false}).first;
    }
    if (it->second.possui)
        return true;
    const DWORD r = WaitForSingleObject(it->second.mutex, 0);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) {
        it->second.possui = true;
        return true;
    }
    if (r == WAIT_TIMEOUT)
        return false;
    CloseHandle(it->second.mutex);
    travas.abertas.erase(it);
    return true;
}

void* AbrirBibliotecaHttp(std::string& erro) {
    // The names the library's Windows builds use (vcpkg, the curl project's own, MSYS2).
    for (const wchar_t* nome : {L"libcurl.dll", L"libcurl-x64.dll", L"libcurl-4.dll"}) {
        if (HMODULE h = LoadLibraryW(nome)) {
            return reinterpret_cast<void*>(h);
        }
    }
    erro = "libcurl.dll: error " + std::to_string(GetLastError());
    return nullptr;
}

void* SimboloBiblioteca(void* biblioteca, const char* nome) {
    if (biblioteca == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(biblioteca), nome));
}

} // namespace nPlatform
