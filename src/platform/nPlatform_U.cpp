// The portable half of the os layer: paths, argument storage and the Windows command-line
// split. No operating-system header here, so every backend shares it.
#include "platform/nPlatform_U.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace nPlatform {

namespace {

bool EhDelimitador(char c) {
    const char sep = PathSeparator();
    // A drive colon ends the folder part on Windows ("C:arquivo.txt" lies in "C:").
    return c == sep || (sep == '\\' && c == ':');
}

std::size_t UltimoDelimitador(const std::string& caminho) {
    for (std::size_t i = caminho.size(); i > 0; --i) {
        if (EhDelimitador(caminho[i - 1])) {
            return i - 1;
        }
    }
    return std::string::npos;
}

struct TArgumentos {
    std::mutex trava;
    std::optional<std::vector<std::string>> definidos;
    std::vector<std::string> argv;
};

TArgumentos& Argumentos() {
    // Worker threads read the arguments while the main thread may still register them.
    static TArgumentos argumentos;
    return argumentos;
}

bool EhBranco(unsigned char c) {
    return c >= 1 && c <= 32;
}

std::string ExpandirFormato(const std::string& f) {
    std::string r;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '%' && i + 1 < f.size()) {
            std::size_t j = i + 1;
            // Glibc's flags and alternative forms ("%-d", "%Ey", "%Od") name the same field.
            while (j < f.size() && (f[j] == '-' || f[j] == '_' || f[j] == '0' || f[j] == '^' ||
                                    f[j] == '#' || f[j] == 'E' || f[j] == 'O')) {
                ++j;
            }
            if (j >= f.size()) {
                break;
            }
            switch (f[j]) {
            case 'D':
                r += "%m/%d/%y";
                break;
            case 'F':
                r += "%Y-%m-%d";
                break;
            case 'T':
                r += "%H:%M:%S";
                break;
            case 'R':
                r += "%H:%M";
                break;
            default:
                r += '%';
                r += f[j];
            }
            i = j;
        } else {
            r += f[i];
        }
    }
    return r;
}

} // namespace

std::tm HoraLocal(std::time_t momento) {
    // Never destroyed: the action log's thread stamps its last lines while the process's
    // objects are being destroyed at its end.
    static std::mutex& trava = *new std::mutex;
    std::lock_guard<std::mutex> lock(trava);
    std::tm resultado{};
    if (const std::tm* p = std::localtime(&momento)) {
        resultado = *p;
    }
    return resultado;
}

std::string JuntarCaminho(const std::string& pasta, const std::string& relativoComBarraInvertida) {
    const char sep = PathSeparator();
    std::string resultado = pasta;
    bool precisaSeparador = !resultado.empty() && resultado.back() != sep;
    std::string parte;
    auto acrescentar = [&] {
        if (parte.empty()) {
            return;
        }
        if (precisaSeparador) {
            resultado += sep;
        }
        resultado += parte;
        parte.clear();
        precisaSeparador = true;
    };
    for (char c : relativoComBarraInvertida) {
        if (c == '\\') {
            acrescentar();
        } else {
            parte += c;
        }
    }
    acrescentar();
    if (!relativoComBarraInvertida.empty() && relativoComBarraInvertida.back() == '\\' &&
        !resultado.empty() && resultado.back() != sep) {
        resultado += sep;
    }
    return resultado;
}

std::string PastaDoCaminho(const std::string& caminho) {
    const std::size_t pos = UltimoDelimitador(caminho);
    return pos == std::string::npos ? std::string() : caminho.substr(0, pos + 1);
}

std::string NomeDoArquivo(const std::string& caminho) {
    const std::size_t pos = UltimoDelimitador(caminho);
    return pos == std::string::npos ? caminho : caminho.substr(pos + 1);
}

std::string CaminhoNativo(std::string_view caminho) {
    std::string resultado(caminho);
    const char sep = PathSeparator();
    if (sep != '/') {
        std::replace(resultado.begin(), resultado.end(), '/', sep);
    }
    return resultado;
}

void RegistrarArgv(int argc, char** argv) {
    std::vector<std::string> copia;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        copia.emplace_back(argv[i]);
    }
    TArgumentos& a = Argumentos();
    std::lock_guard<std::mutex> lock(a.trava);
    a.argv = std::move(copia);
}

void DefinirArgumentos(std::vector<std::string> args) {
    TArgumentos& a = Argumentos();
    std::lock_guard<std::mutex> lock(a.trava);
    a.definidos = std::move(args);
}

void RestaurarArgumentos() {
    TArgumentos& a = Argumentos();
    std::lock_guard<std::mutex> lock(a.trava);
    a.definidos.reset();
}

std::optional<std::vector<std::string>> ArgumentosDefinidos() {
    TArgumentos& a = Argumentos();
    std::lock_guard<std::mutex> lock(a.trava);
    return a.definidos;
}

std::vector<std::string> ArgvRegistrado() {
    TArgumentos& a = Argumentos();
    std::lock_guard<std::mutex> lock(a.trava);
    return a.argv;
}

std::vector<std::string> DividirLinhaComando(std::string_view linha) {
    // The raw command line is a zero-terminated text: nothing after a zero byte belongs to it.
    linha = linha.substr(0, linha.find('\0'));
    std::vector<std::string> argumentos;
    std::size_t p = 0;
    const std::size_t n = linha.size();
    for (;;) {
        for (;;) {
            while (p < n && EhBranco(static_cast<unsigned char>(linha[p]))) {
                ++p;
            }
            if (p + 1 < n && linha[p] == '"' && linha[p + 1] == '"') {
                p += 2;
            } else {
                break;
            }
        }
        std::string argumento;
        while (p < n && !EhBranco(static_cast<unsigned char>(linha[p]))) {
            if (linha[p] == '"') {
                ++p;
                while (p < n && linha[p] != '"') {
                    argumento += linha[p++];
                }
                if (p < n) {
                    ++p;
                }
            } else {
                argumento += linha[p++];
            }
        }
        // An empty argument can only come from the end of the line (or a lone quote there):
        // the list ends with it.
        if (argumento.empty()) {
            break;
        }
        argumentos.push_back(std::move(argumento));
    }
    return argumentos;
}

std::optional<TFormatoData> FormatoDataDeStrftime(const std::string& formatoData,
                                                  const std::string& formatoHora) {
    const std::string fmtData = ExpandirFormato(formatoData);
    const std::string fmtHora = ExpandirFormato(formatoHora);
    std::string padrao;
    bool temDia = false, temMes = false, temAno = false;
    char separador = '\0';
    for (std::size_t i = 0; i < fmtData.size(); ++i) {
        if (fmtData[i] == '%' && i + 1 < fmtData.size()) {
            switch (fmtData[++i]) {
            case 'd':
                padrao += "dd";
                temDia = true;
                break;
            case 'e':
                padrao += "d";
                temDia = true;
                break;
            case 'm':
                padrao += "MM";
                temMes = true;
                break;
            case 'b':
            case 'h':
                padrao += "MMM";
                temMes = true;
                break;
            case 'B':
                padrao += "MMMM";
                temMes = true;
                break;
            case 'Y':
                padrao += "yyyy";
                temAno = true;
                break;
            case 'y':
                padrao += "yy";
                temAno = true;
                break;
            default:
                // Weekday names and other fields have no place in a short date.
                break;
            }
        } else {
            // A separator is one byte of the interface: a character outside ASCII (the
            // "年" of "%Y年%m月%d日") would leave half a UTF-8 sequence in every time stamp.
            if (separador == '\0' && !padrao.empty() && fmtData[i] != ' ' &&
                static_cast<unsigned char>(fmtData[i]) < 0x80) {
                separador = fmtData[i];
            }
            padrao += fmtData[i];
        }
    }
    if (!temDia || !temMes || !temAno) {
        return std::nullopt;
    }
    // Text around the fields ("." after the year in some locales) is not part of the pattern.
    auto ehCampo = [](char c) { return c == 'd' || c == 'M' || c == 'y'; };
    while (!padrao.empty() && !ehCampo(padrao.back())) {
        padrao.pop_back();
    }
    while (!padrao.empty() && !ehCampo(padrao.front())) {
        padrao.erase(padrao.begin());
    }
    TFormatoData resultado;
    resultado.padraoDataCurta = padrao;
    resultado.separadorData = separador == '\0' ? '/' : separador;
    resultado.separadorHora = ':';
    for (std::size_t i = 0; i + 2 < fmtHora.size(); ++i) {
        if (fmtHora[i] == '%' &&
            std::string_view("HIklM").find(fmtHora[i + 1]) != std::string_view::npos) {
            const char c = fmtHora[i + 2];
            if (c != '%' && c != ' ' && static_cast<unsigned char>(c) < 0x80) {
                resultado.separadorHora = c;
            }
            break;
        }
    }
    return resultado;
}

std::string NomeDaChave(std::string_view chave) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : chave) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string nome(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) {
        nome[static_cast<std::size_t>(i)] = kHex[h & 0xF];
    }
    return nome;
}

} // namespace nPlatform
