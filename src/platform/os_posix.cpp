// POSIX backend of the os layer (Linux): files, processes, text conversion, system facts.
// The window search lives in os_x11.cpp.
#include "platform/nPlatform_U.h"
#include "platform/nProxy_U.h"
#include "platform/nUtf8_U.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace nPlatform {

namespace {

// One conversion descriptor per thread and direction: iconv keeps shift state in it, so it
// cannot be shared between threads.
class TConversor {
public:
    TConversor(const char* para, const char* de) : FCd(iconv_open(para, de)) {}
    ~TConversor() {
        if (FCd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(FCd);
        }
    }
    TConversor(const TConversor&) = delete;
    TConversor& operator=(const TConversor&) = delete;

    bool Valido() const { return FCd != reinterpret_cast<iconv_t>(-1); }

    // Converts `entrada` completely into `saida`; false at the first unconvertible
    // character, whose position is then in `consumidos`.
    bool Converter(std::string_view entrada, std::string& saida, std::size_t& consumidos) {
        iconv(FCd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(entrada.data());
        std::size_t inLeft = entrada.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t r = iconv(FCd, &in, &inLeft, &out, &outLeft);
            saida.append(buffer, static_cast<std::size_t>(out - buffer));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                consumidos = entrada.size() - inLeft;
                return false;
            }
        }
        consumidos = entrada.size();
        return true;
    }

private:
    iconv_t FCd;
};

// Windows maps the five bytes Windows-1252 leaves undefined to the C1 controls of the same
// value; iconv refuses them.
bool EhByteIndefinido1252(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// The argument vector posix_spawn takes: pointers into `args`, ended by a null.
std::vector<char*> ArgvDe(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Spawns argv[0] (a path) with the other fds closed; the pid, or -1 with posix_spawn's error
// number in `erro` when given.
pid_t Disparar(const std::vector<std::string>& args, bool procurarNoPath, int* erro = nullptr) {
    std::vector<char*> argv = ArgvDe(args);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
    pid_t pid = -1;
    const int r = procurarNoPath
                      ? posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ)
                      : posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != nullptr) {
        *erro = r;
    }
    return r == 0 ? pid : -1;
}

// The caller does not wait for the program, but someone must reap it so that no zombie
// stays behind while the client runs.
void ColherEmSegundoPlano(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::string SemAspas(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    std::string r;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            ++i;
        }
        r += v[i];
    }
    return r;
}

// The locale the user asked for LC_TIME, as setlocale(LC_TIME, "") would resolve it.
std::string LocaleDeData() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') {
            return v;
        }
    }
    return {};
}

// Writes all of `bytes` to `fd`; false with the system's reason otherwise.
bool EscreverTudo(int fd, std::string_view bytes, std::string& motivo) {
    const char* p = bytes.data();
    std::size_t resta = bytes.size();
    while (resta > 0) {
        const ssize_t n = write(fd, p, resta);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            motivo = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        p += n;
        resta -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

char PathSeparator() {
    return '/';
}

std::string PegarPastaPrograma() {
    std::string caminho(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", caminho.data(), caminho.size());
    if (n <= 0) {
        return "./";
    }
    caminho.resize(static_cast<std::size_t>(n));
    return PastaDoCaminho(caminho);
}

std::string ParaAnsi(std::string_view utf8) {
    thread_local TConversor conversor("WINDOWS-1252", "UTF-8");
    std::string saida;
    saida.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Convert the longest stretch of valid UTF-8 in one go; a bad sequence becomes '?'.
        std::size_t fim = i;
        std::size_t invalidos = 0;
        std::size_t len = 0;
        while (fim < utf8.size() && (len = SequenciaUtf8(utf8, fim, invalidos)) != 0) {
            fim += len;
        }
        std::string_view trecho = utf8.substr(i, fim - i);
        while (!trecho.empty()) {
            std::size_t consumidos = 0;
            if (conversor.Valido() && conversor.Converter(trecho, saida, consumidos)) {
                break;
            }
            if (!conversor.Valido()) {
                consumidos = 0;
            }
            std::size_t ignorado = 0;
            const std::size_t l = SequenciaUtf8(trecho, consumidos, ignorado);
            // U+0081 and its four siblings have Windows bytes of their own.
            if (l == 2 && static_cast<unsigned char>(trecho[consumidos]) == 0xC2 &&
                EhByteIndefinido1252(static_cast<unsigned char>(trecho[consumidos + 1]))) {
                saida += trecho[consumidos + 1];
            } else {
                // Windows converts UTF-16: a character beyond the BMP is two units, two '?'.
                saida += l == 4 ? "??" : "?";
            }
            trecho.remove_prefix(consumidos + (l == 0 ? 1 : l));
        }
        i = fim;
        if (i < utf8.size()) {
            saida += '?';
            i += invalidos;
        }
    }
    return saida;
}

std::string DeAnsi(std::string_view ansi) {
    thread_local TConversor conversor("UTF-8", "WINDOWS-1252");
    std::string saida;
    saida.reserve(ansi.size() + ansi.size() / 2);
    while (!ansi.empty()) {
        std::size_t consumidos = 0;
        if (conversor.Valido() && conversor.Converter(ansi, saida, consumidos)) {
            break;
        }
        if (!conversor.Valido()) {
            consumidos = 0;
        }
        const unsigned char c = static_cast<unsigned char>(ansi[consumidos]);
        // Bytes iconv does not know keep their value as a code point, as on Windows.
        AcrescentarUtf8(saida, c);
        ansi.remove_prefix(consumidos + 1);
    }
    return saida;
}

std::string NomeExecutavel(const std::string& base) {
    return base;
}

std::string PadraoTodosArquivos() {
    return "*";
}

bool ArquivoExiste(const std::string& caminho) {
    struct stat st {};
    return stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PastaExiste(const std::string& caminho) {
    struct stat st {};
    return stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CriarPasta(const std::string& caminho) {
    return mkdir(caminho.c_str(), 0777) == 0;
}

void ApagarArvore(const std::string& caminho) {
    // remove_all removes symbolic links themselves and never descends through them, so
    // nothing outside the tree is touched.
    // A trailing separator would make the last component resolve through a link, so the
    // name is taken without it.
    std::string nome = caminho;
    while (nome.size() > 1 && nome.back() == '/') {
        nome.pop_back();
    }
    if (nome.empty()) {
        return;
    }
    // The root is never removed, however it is written ("/", "//", "/.", "..", "x/.."): a name
    // ending in "." or ".." is what it resolves to; any other last component is a real entry
    // (a link itself at worst), never the root.
    std::error_code erro;
    std::filesystem::path alvo = std::filesystem::absolute(nome, erro);
    if (erro) {
        return;
    }
    const std::filesystem::path ultimo = alvo.filename();
    if (ultimo.empty() || ultimo == "." || ultimo == "..") {
        alvo = std::filesystem::weakly_canonical(alvo, erro);
        if (erro) {
            return;
        }
    }
    if (alvo.relative_path().empty()) {
        return;
    }
    std::filesystem::remove_all(std::filesystem::path(nome), erro);
}

bool CaminhoAbsoluto(const std::string& caminho) {
    return !caminho.empty() && caminho.front() == '/';
}

bool GravarBytesArquivo(const std::string& caminho, std::string_view bytes, bool privado,
                        std::string& motivo) {
    // O_NOFOLLOW: a link in the file's place fails here (ELOOP), before anything is emptied.
    const int fd = open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                        privado ? 0600 : 0666);
    if (fd < 0) {
        motivo = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (privado && fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) != 0) {
        fchmod(fd, st.st_mode & 0700);
    }
    if (!EscreverTudo(fd, bytes, motivo)) {
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        motivo = std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// Up to `n` bytes of the file from `desde`.
std::string LerTrecho(int fd, off_t desde, std::size_t n) {
    std::string r(n, '\0');
    const ssize_t lidos = pread(fd, r.data(), n, desde);
    r.resize(lidos > 0 ? static_cast<std::size_t>(lidos) : 0);
    return r;
}

} // namespace

bool AcrescentarArquivo(const std::string& caminho, const TMontarAcrescimo& montar, bool privado,
                        std::string& motivo) {
    const int fd = open(caminho.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                        privado ? 0600 : 0666);
    if (fd < 0) {
        motivo = std::strerror(errno);
        return false;
    }
    struct stat st {};
    const int erro = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (erro != 0) {
        motivo = std::strerror(erro);
        close(fd);
        return false;
    }
    if (privado && st.st_uid == geteuid() && (st.st_mode & 077) != 0) {
        fchmod(fd, st.st_mode & 0700);
    }
    const auto tamanho = static_cast<uint64_t>(st.st_size);
    const std::string inicio =
        LerTrecho(fd, 0, static_cast<std::size_t>(std::min<uint64_t>(tamanho, 3)));
    const std::size_t nFim = static_cast<std::size_t>(std::min<uint64_t>(tamanho, 2));
    const std::string fim = LerTrecho(fd, static_cast<off_t>(tamanho - nFim), nFim);
    const bool ok = EscreverTudo(fd, montar(inicio, fim, tamanho), motivo);
    if (close(fd) != 0 && ok) {
        motivo = std::strerror(errno);
        return false;
    }
    return ok;
}

bool PrepararPastaPrivada(const std::string& caminho, std::string& motivo) {
    std::string nome = caminho;
    while (nome.size() > 1 && nome.back() == '/') {
        nome.pop_back();
    }
    // 0700 from the start: no moment in which another user could open it.
    const bool criada = mkdir(nome.c_str(), 0700) == 0;
    struct stat st {};
    if (lstat(nome.c_str(), &st) != 0) {
        motivo = std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        motivo = std::strerror(ELOOP);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        motivo = std::strerror(ENOTDIR);
        return false;
    }
    if (st.st_uid != geteuid()) {
        motivo = std::strerror(EPERM);
        return false;
    }
    if (!criada && (st.st_mode & 077) != 0 && chmod(nome.c_str(), st.st_mode & 0700) != 0) {
        motivo = std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// A descriptor of ours, closed with its holder.
class TDescritor {
public:
    explicit TDescritor(int fd = -1) : FFd(fd) {}
    ~TDescritor() {
        if (FFd >= 0) {
            close(FFd);
        }
    }
    TDescritor(const TDescritor&) = delete;
    TDescritor& operator=(const TDescritor&) = delete;
    TDescritor(TDescritor&& outro) noexcept : FFd(outro.FFd) { outro.FFd = -1; }
    TDescritor& operator=(TDescritor&& outro) noexcept {
        std::swap(FFd, outro.FFd);
        return *this;
    }
    int Fd() const { return FFd; }
    // The descriptor, now the caller's to close.
    int Soltar() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

bool ParteValida(const std::string& parte) {
    return !parte.empty() && parte != "." && parte != ".." &&
           parte.find('/') == std::string::npos && parte.find('\0') == std::string::npos;
}

// The folder `parte` of the folder `pasta`, as itself: a link there fails (ELOOP, ENOTDIR).
int AbrirPastaEm(int pasta, const std::string& parte) {
    return openat(pasta, parte.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The descriptor of the chain's last part (of `base` when `partes` is empty); -1 with errno
// set when a part is no folder of its own or cannot be made. `criar`: missing parts are made,
// 0700 for a private last part. `privado`: the last part is checked and closed to others.
int AbrirCadeia(const std::string& base, const std::vector<std::string>& partes, bool criar,
                bool privado) {
    TDescritor pasta(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (pasta.Fd() < 0) {
        return -1;
    }
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const std::string& parte = partes[i];
        if (!ParteValida(parte)) {
            errno = EINVAL;
            return -1;
        }
        const bool ultima = i + 1 == partes.size();
        bool criada = false;
        TDescritor proxima(AbrirPastaEm(pasta.Fd(), parte));
        if (proxima.Fd() < 0 && errno == ENOENT && criar) {
            // 0700 from the start: no moment in which another user could open it.
            if (mkdirat(pasta.Fd(), parte.c_str(), privado && ultima ? 0700 : 0777) == 0) {
                criada = true;
            } else if (errno != EEXIST) {
                return -1;
            }
            proxima = TDescritor(AbrirPastaEm(pasta.Fd(), parte));
        }
        if (proxima.Fd() < 0) {
            return -1;
        }
        if (privado && ultima) {
            struct stat st {};
            if (fstat(proxima.Fd(), &st) != 0) {
                return -1;
            }
            if (st.st_uid != geteuid()) {
                errno = EPERM;
                return -1;
            }
            if (!criada && (st.st_mode & 077) != 0 &&
                fchmod(proxima.Fd(), st.st_mode & 0700) != 0) {
                return -1;
            }
        }
        pasta = std::move(proxima);
    }
    return pasta.Soltar();
}

// Removes `nome` in the folder `pasta` and, when it is a folder of its own, everything in it;
// a link is removed itself.
void ApagarEm(int pasta, const std::string& nome) {
    TDescritor dentro(AbrirPastaEm(pasta, nome));
    if (dentro.Fd() < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            unlinkat(pasta, nome.c_str(), 0);
        }
        return;
    }
    // The names first: the folder is changed while it is read otherwise.
    std::vector<std::string> nomes;
    if (DIR* d = fdopendir(dup(dentro.Fd())); d != nullptr) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") {
                nomes.push_back(n);
            }
        }
        closedir(d);
    }
    for (const std::string& n : nomes) {
        ApagarEm(dentro.Fd(), n);
    }
    unlinkat(pasta, nome.c_str(), AT_REMOVEDIR);
}

} // namespace

bool PrepararPastasSemLinks(const std::string& base, const std::vector<std::string>& partes,
                            bool privado, std::string& motivo) {
    TDescritor pasta(AbrirCadeia(base, partes, true, privado));
    if (pasta.Fd() < 0) {
        motivo = std::strerror(errno);
        return false;
    }
    return true;
}

bool GravarBytesSemLinks(const std::string& base, const std::vector<std::string>& partes,
                         const std::string& nome, std::string_view bytes, bool privado,
                         std::string& motivo) {
    TDescritor pasta(AbrirCadeia(base, partes, true, privado));
    if (pasta.Fd() < 0 || !ParteValida(nome)) {
        motivo = std::strerror(pasta.Fd() < 0 ? errno : EINVAL);
        return false;
    }
    const int fd =
        openat(pasta.Fd(), nome.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
               privado ? 0600 : 0666);
    if (fd < 0) {
        motivo = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (privado && fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) != 0) {
        fchmod(fd, st.st_mode & 0700);
    }
    const bool ok = EscreverTudo(fd, bytes, motivo);
    if (close(fd) != 0 && ok) {
        motivo = std::strerror(errno);
        return false;
    }
    return ok;
}

void ApagarArvoreSemLinks(const std::string& base, const std::vector<std::string>& partes) {
    if (partes.empty() || !ParteValida(partes.back())) {
        return;
    }
    const std::vector<std::string> pais(partes.begin(), partes.end() - 1);
    TDescritor pai(AbrirCadeia(base, pais, false, false));
    if (pai.Fd() >= 0) {
        ApagarEm(pai.Fd(), partes.back());
    }
}

bool ApagarArquivo(const std::string& caminho) {
    return unlink(caminho.c_str()) == 0 || errno == ENOENT;
}

bool PastaGravavel(const std::string& pasta) {
    std::string base = pasta;
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    // A name of its own, made only if it is not there: never someone else's file.
    const std::string nome =
        base + ".orvane-gravavel-" + std::to_string(getpid()) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const int fd = open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    unlink(nome.c_str());
    return true;
}

std::string PastaDadosDoUsuario() {
    const char* dados = std::getenv("XDG_DATA_HOME");
    if (dados != nullptr && dados[0] == '/') {
        std::string pasta = dados;
        if (pasta.back() != '/') {
            pasta += '/';
        }
        return pasta + "orvane/";
    }
    std::string casa;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        casa = home;
    } else if (const passwd* pw = getpwuid(geteuid());
               pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
        casa = pw->pw_dir;
    } else {
        return {};
    }
    if (casa.back() != '/') {
        casa += '/';
    }
    return casa + ".local/share/orvane/";
}

int64_t TamanhoArquivo(const std::string& caminho) {
    struct stat st {};
    if (stat(caminho.c_str(), &st) != 0) {
        return -1;
    }
    // Folders have no size of their own in the file's attributes on Windows.
    return S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
}

namespace {
// Appends one piece of console output: ASCII, the bulk of what programs print, is the same
// in the ANSI code page and in UTF-8 and goes in without a conversion.
void AcrescentarDeAnsi(std::string& ADestino, std::string_view APedaco) {
    for (const char c : APedaco) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ADestino += DeAnsi(APedaco);
            return;
        }
    }
    ADestino.append(APedaco);
}
} // namespace

std::string ExecutarComandoConsole(const std::string& commandLine, const std::string& work) {
    // The working folder comes first in the search path, as cmd.exe looks for a program in
    // the current folder before PATH. The absolute form keeps the entry valid after chdir.
    // Without a folder the command runs in the current one, as CreateProcess does.
    char* absoluto = realpath(work.empty() ? "." : work.c_str(), nullptr);
    if (absoluto == nullptr) {
        return {};
    }
    const std::string pastaAbsoluta = absoluto;
    std::free(absoluto);

    std::vector<std::string> ambiente;
    std::string pathAtual;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        if (std::strncmp(*e, "PATH=", 5) == 0) {
            pathAtual = *e + 5;
        } else {
            ambiente.emplace_back(*e);
        }
    }
    ambiente.push_back(
        "PATH=" + pastaAbsoluta +
        (pathAtual.empty() ? std::string(":/usr/local/bin:/usr/bin:/bin") : ":" + pathAtual));
    std::vector<char*> envp;
    for (std::string& v : ambiente) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);

    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&acoes, pastaAbsoluta.c_str());
    posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
    std::string sh = "/bin/sh", menosC = "-c", comando = commandLine;
    char* argv[] = {sh.data(), menosC.data(), comando.data(), nullptr};
    pid_t pid = -1;
    const int r = posix_spawn(&pid, "/bin/sh", &acoes, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    close(tubo[1]);
    if (r != 0) {
        close(tubo[0]);
        return {};
    }

    // The output is taken in pieces of at most 255 bytes, each cut at its first zero byte and
    // converted on its own. The pipe itself is drained in large blocks cut into such pieces:
    // the same pieces a run of full 255-byte reads would give, without a system call each.
    std::string resultado;
    std::vector<char> bloco(64 * 1024);
    for (;;) {
        const ssize_t n = read(tubo[0], bloco.data(), bloco.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        for (ssize_t inicio = 0; inicio < n; inicio += 255) {
            const std::size_t tamanho =
                static_cast<std::size_t>(std::min<ssize_t>(255, n - inicio));
            const char* pedaco = bloco.data() + inicio;
            AcrescentarDeAnsi(resultado, std::string_view(pedaco, strnlen(pedaco, tamanho)));
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(tubo[0]);
    return resultado;
}

void AbrirNoNavegadorPadrao(const std::string& url) {
    int erro = 0;
    const pid_t pid = Disparar({"xdg-open", url}, true, &erro);
    if (pid < 0) {
        // E.g. an address over the system's limit for one argument (E2BIG), or no xdg-open.
        throw std::runtime_error(std::string(KFalhaAbrirNavegador) +
                                 std::generic_category().message(erro));
    }
    ColherEmSegundoPlano(pid);
}

void IniciarPrograma(const std::string& caminhoExe, bool /*minimizado*/) {
    // X11 offers no portable way to ask another program to start iconified.
    ColherEmSegundoPlano(Disparar({caminhoExe}, false));
}

bool UsuarioEhSuperusuario() {
    return geteuid() == 0;
}

bool EncerrarProcesso(long long pid) {
    return pid > 0 && kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

std::optional<TVersaoWindows> VersaoWindows() {
    return std::nullopt;
}

std::string NomeSistemaOperacional() {
    std::ifstream arquivo("/etc/os-release");
    std::string linha;
    while (std::getline(arquivo, linha)) {
        if (linha.rfind("PRETTY_NAME=", 0) == 0) {
            std::string nome = SemAspas(linha.substr(12));
            if (!nome.empty()) {
                return nome;
            }
        }
    }
    struct utsname u {};
    if (uname(&u) == 0) {
        return std::string(u.sysname) + " " + u.release;
    }
    return "Linux";
}

TFormatoData FormatoDataUsuario() {
    TFormatoData padrao{"dd/MM/yyyy", '/', ':'};
    const std::string nome = LocaleDeData();
    if (nome.empty() || nome == "C" || nome == "POSIX" || nome.rfind("C.", 0) == 0) {
        return padrao;
    }
    // A private locale object: setlocale would change the whole process under Qt's feet.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return padrao;
    }
    const std::string fmtData = nl_langinfo_l(D_FMT, loc);
    const std::string fmtHora = nl_langinfo_l(T_FMT, loc);
    freelocale(loc);
    return FormatoDataDeStrftime(fmtData, fmtHora).value_or(padrao);
}

TLeitorRegistroIE LeitorRegistroIE() {
    return {};
}

namespace {
// What a program found on PATH prints on stdout (stderr discarded); nullopt when it cannot be
// started or does not exit with 0.
std::optional<std::string> SaidaDoPrograma(const std::vector<std::string>& args) {
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    std::vector<char*> argv = ArgvDe(args);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
    pid_t pid = -1;
    const int r = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(tubo[1]);
    if (r != 0) {
        close(tubo[0]);
        return std::nullopt;
    }
    std::string saida;
    char bloco[4096];
    for (;;) {
        const ssize_t n = read(tubo[0], bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        saida.append(bloco, static_cast<std::size_t>(n));
    }
    close(tubo[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return saida;
}
} // namespace

std::string ProxyParaUrl(const std::string& url) {
    const std::optional<TEnderecoUrl> endereco = LerEnderecoUrl(url);
    if (!endereco || EhLoopback(endereco->host)) {
        return {};
    }
    // Chromium reads a GNOME-family desktop's own settings and the environment elsewhere.
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktop != nullptr && DesktopUsaProxyDoGnome(desktop)) {
        if (const std::optional<std::string> listagem =
                SaidaDoPrograma({"gsettings", "list-recursively", "org.gnome.system.proxy"})) {
            if (std::optional<std::string> proxy = ProxyDoGnome(*endereco, *listagem)) {
                return *proxy;
            }
        }
    }
    return ProxyDoAmbiente(*endereco, [](const char* nome) -> std::optional<std::string> {
        const char* v = std::getenv(nome);
        return v == nullptr ? std::nullopt : std::optional<std::string>(v);
    });
}

std::intptr_t AbrirSocketNaoHerdavel(int familia, int tipo, int protocolo) {
    return ::socket(familia, tipo | SOCK_CLOEXEC, protocolo);
}

void DesligarSocket(std::intptr_t socket) {
    ::shutdown(static_cast<int>(socket), SHUT_RDWR);
}

int FecharSocket(std::intptr_t socket) {
    return ::close(static_cast<int>(socket));
}

std::vector<std::string> ArgumentosLinhaComando() {
    if (std::optional<std::vector<std::string>> definidos = ArgumentosDefinidos()) {
        return *definidos;
    }
    std::vector<std::string> origem = ArgvRegistrado();
    if (origem.empty()) {
        // Without RegistrarArgv (a library user, a test runner) the kernel still knows argv.
        std::ifstream arquivo("/proc/self/cmdline", std::ios::binary);
        std::string item;
        while (std::getline(arquivo, item, '\0')) {
            origem.push_back(item);
        }
    }
    std::vector<std::string> resultado;
    for (std::string& a : origem) {
        // The Windows command line cannot carry an empty argument; keep both platforms alike.
        if (!a.empty()) {
            resultado.push_back(std::move(a));
        }
    }
    return resultado;
}

namespace {

// A folder others can write to would let them hold or drop our claims, or plant what we read
// back.
bool PastaPrivada(const std::string& pasta) {
    struct stat st {};
    return lstat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

std::string PastaPrivadaDeExecucao() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && PastaPrivada(runtime)) {
        return runtime;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pasta = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    pasta += "/orvane-" + std::to_string(geteuid());
    mkdir(pasta.c_str(), 0700);
    return PastaPrivada(pasta) ? pasta : std::string();
}

namespace {

struct TTravas {
    std::mutex trava;
    std::map<std::string, int> abertas; // claim key -> its locked file, open until the end
};

TTravas& Travas() {
    static TTravas* travas = new TTravas; // never destroyed: claims last until the process ends
    return *travas;
}

} // namespace

bool AssumirTitulo(const std::string& titulo) {
    if (titulo.empty()) {
        return false;
    }
    // The window search looks at the display of $DISPLAY only, so the claim is per display.
    const char* display = std::getenv("DISPLAY");
    std::string chave = display != nullptr ? display : "";
    chave += '\n';
    chave += titulo;
    TTravas& travas = Travas();
    std::lock_guard<std::mutex> lock(travas.trava);
    if (travas.abertas.count(chave) != 0) {
        return true;
    }
    const std::string pasta = PastaPrivadaDeExecucao();
    if (pasta.empty()) {
        return true;
    }
    // flock belongs to the open file: the kernel drops it when the last descriptor closes,
    // which a process that dies does too. O_CLOEXEC keeps started programs from carrying the
    // descriptor, and the claim, past our end. The file itself stays: removing it would let a
    // later launch lock a new file while another still holds the old one.
    const std::string caminho = pasta + "/orvane-titulo-" + NomeDaChave(chave) + ".lock";
    const int fd = open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool outroDono = errno == EWOULDBLOCK;
        close(fd);
        return !outroDono;
    }
    travas.abertas.emplace(std::move(chave), fd);
    return true;
}

void* AbrirBibliotecaHttp(std::string& erro) {
    // The library's stable name, then the GnuTLS build some systems ship instead.
    for (const char* nome : {"libcurl.so.4", "libcurl-gnutls.so.4"}) {
        if (void* h = dlopen(nome, RTLD_NOW | RTLD_LOCAL)) {
            return h;
        }
        const char* motivo = dlerror();
        if (erro.empty() && motivo != nullptr) {
            erro = motivo;
        }
    }
    return nullptr;
}

void* SimboloBiblioteca(void* biblioteca, const char* nome) {
    return biblioteca != nullptr ? dlsym(biblioteca, nome) : nullptr;
}

} // namespace nPlatform
