#include "support/nOrvaneClasses_U.h"

#include "platform/nPlatform_U.h"
#include "platform/nUtf8_U.h"
#include "texto/nTexto_U.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace nSuporte {

using namespace TnOrvaneUtils;

namespace {

enum class TCodificacao { Ansi, Utf8, Utf16LE, Utf16BE };

// The encoding travels with the lines so that an append can write the file back as it was found. A
// new file keeps the Ansi default. The lines hold UTF-8 without their terminators.
struct TArquivoTexto {
    TCodificacao codificacao = TCodificacao::Ansi;
    std::vector<std::string> linhas;
};

std::filesystem::path CaminhoNativo(const std::string& utf8) {
    // Through char8_t, so that Windows receives the path as UTF-16 and not in the ANSI page.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string MotivoDoErro() {
    // Copied before anything else runs, since later calls may change errno. Zero means the stream
    // failed without leaving a system reason.
    const int e = errno;
    return e != 0 ? std::strerror(e) : "Unknown error";
}

constexpr char32_t kSubstituto = 0xFFFD;

// Decodes UTF-8 one code point at a time; an ill-formed sequence yields kSubstituto and
// consumes its maximal ill-formed prefix (at least one byte).
char32_t ProximoUtf8(std::string_view s, std::size_t& i) {
    std::size_t invalidos = 0;
    const std::size_t len = nPlatform::SequenciaUtf8(s, i, invalidos);
    // A length of 0 marks an ill-formed sequence, and invalidos then says how many bytes to pass
    // over. The callers loop until i reaches the end, so i has to advance on this path too.
    if (len == 0) {
        i += invalidos;
        return kSubstituto;
    }
    // The lead byte's payload bits: 7, 5, 4 or 3 by the sequence's length.
    static constexpr unsigned char kCarga[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // Example: C3 A9 has length 2, so C3 & 1F gives 3, and (3 << 6) | 29 gives E9. Entry 0 of the
    // table only keeps the index equal to the length.
    char32_t cp = static_cast<unsigned char>(s[i]) & kCarga[len];
    for (std::size_t k = 1; k < len; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += len;
    return cp;
}

std::string Utf8Valido(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        nPlatform::AcrescentarUtf8(r, ProximoUtf8(s, i));
    }
    return r;
}

std::string DeUtf16(std::string_view bytes, bool bigEndian) {
    std::string r;
    r.reserve(bytes.size());
    const auto unidade = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unidade(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t v = unidade(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                nPlatform::AcrescentarUtf8(r, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                i += 2;
                continue;
            }
        }
        nPlatform::AcrescentarUtf8(r, (u >= 0xD800 && u <= 0xDFFF) ? kSubstituto : u);
    }
    if (i < bytes.size()) {
        nPlatform::AcrescentarUtf8(r, kSubstituto); // a lone trailing byte
    }
    return r;
}

std::string ParaUtf16(std::string_view utf8, bool bigEndian) {
    std::string r;
    // Twice the input is the upper bound: ASCII doubles, longer sequences need at most four bytes,
    // and an ill-formed prefix becomes a single two-byte unit.
    r.reserve(utf8.size() * 2);
    const auto unidade = [&](char32_t u) {
        const char alto = static_cast<char>(u >> 8), baixo = static_cast<char>(u & 0xFF);
        r += bigEndian ? alto : baixo;
        r += bigEndian ? baixo : alto;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = ProximoUtf8(utf8, i);
        if (c >= 0x10000) {
            // The reverse of the joining in DeUtf16: 1F600 less 10000 is F600, whose upper ten
            // bits are 3D and lower ten 200, giving D83D DE00.
            unidade(0xD800 + ((c - 0x10000) >> 10));
            unidade(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unidade(c);
        }
    }
    return r;
}

// Breaks at CR LF, a lone CR or a lone LF. Empty lines in the middle stay, but a final line end
// adds none: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string> DividirLinhas(std::string_view texto) {
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\r' || texto[i] == '\n') {
            linhas.emplace_back(texto.substr(inicio, i - inicio));
            // CR LF counts as one break; without this step the LF would add an empty line.
            if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
                ++i;
            }
            inicio = i + 1;
        }
    }
    if (inicio < texto.size()) {
        linhas.emplace_back(texto.substr(inicio));
    }
    return linhas;
}

TArquivoTexto LerArquivoTexto(const std::string& caminho) {
    // Cleared so that a code left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    std::ifstream entrada(CaminhoNativo(caminho), std::ios::binary);
    if (!entrada) {
        throw std::runtime_error("Cannot open file \"" + caminho + "\". " + MotivoDoErro());
    }
    const std::string bytes((std::istreambuf_iterator<char>(entrada)),
                            std::istreambuf_iterator<char>());
    if (entrada.bad()) {
        throw std::runtime_error("Cannot read file \"" + caminho + "\". " + MotivoDoErro());
    }
    TArquivoTexto arquivo;
    std::string_view v(bytes);
    std::string texto;
    // substr stops at the end of the view, so a file shorter than a mark simply fails the
    // comparison, and an empty file ends in the last branch.
    if (v.substr(0, 3) == "\xEF\xBB\xBF") {
        arquivo.codificacao = TCodificacao::Utf8;
        texto = Utf8Valido(v.substr(3));
    } else if (v.substr(0, 2) == "\xFF\xFE") {
        arquivo.codificacao = TCodificacao::Utf16LE;
        texto = DeUtf16(v.substr(2), false);
    } else if (v.substr(0, 2) == "\xFE\xFF") {
        arquivo.codificacao = TCodificacao::Utf16BE;
        texto = DeUtf16(v.substr(2), true);
    } else {
        // The content is not examined for UTF-8: without a mark the bytes go through DeAnsi
        // whatever they hold.
        texto = nPlatform::DeAnsi(v);
    }
    arquivo.linhas = DividirLinhas(texto);
    return arquivo;
}

// Builds the whole file in memory and hands it over in one call. Line ends are not remembered from
// reading, so a file that used a lone LF comes back with CR LF, after its last line too.
void EscreverArquivoTexto(const std::string& caminho, const TArquivoTexto& arquivo, bool privado) {
    std::string texto;
    for (const std::string& linha : arquivo.linhas) {
        texto += linha;
        texto += "\r\n";
    }
    std::string bytes;
    switch (arquivo.codificacao) {
    case TCodificacao::Ansi:
        bytes = nPlatform::ParaAnsi(texto);
        break;
    case TCodificacao::Utf8:
        bytes = "\xEF\xBB\xBF" + Utf8Valido(texto);
        break;
    case TCodificacao::Utf16LE:
        bytes = "\xFF\xFE" + ParaUtf16(texto, false);
        break;
    case TCodificacao::Utf16BE:
        bytes = "\xFE\xFF" + ParaUtf16(texto, true);
        break;
    }
    std::string motivo;
    if (!nPlatform::GravarBytesArquivo(caminho, bytes, privado, motivo)) {
        throw std::runtime_error("Cannot create file \"" + caminho + "\". " + motivo);
    }
}

std::string CarimboDeTempo(std::time_t AMomento) {
    const nPlatform::TFormatoData formato = nPlatform::FormatoDataUsuario();
    const std::tm t = nPlatform::HoraLocal(AMomento);
    char texto[64];
    std::snprintf(texto, sizeof texto, "%02d%c%02d%c%04d %02d%c%02d%c%02d", t.tm_mday,
                  formato.separadorData, t.tm_mon + 1, formato.separadorData, t.tm_year + 1900,
                  t.tm_hour, formato.separadorHora, t.tm_min, formato.separadorHora, t.tm_sec);
    return texto;
}

// True for an empty text as well, which lets CriarCadeia drop empty parts with it. The unsigned
// char keeps bytes from 128 up from comparing as negative and passing for blanks.
bool SoBrancos(const std::string& s) {
    for (unsigned char c : s) {
        if (c > 32) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

// The bytes that append `ATexto` (UTF-8 lines, each ended by CR LF) to a file that begins with
// `AInicio`, ends with `AFim` and is `ATamanho` bytes long: in the encoding its byte-order
// mark names (ANSI without one, and for a new file), after a line break when its last line has
// none, so that the old last line and the new one stay apart.
std::string MontarAcrescimo(std::string_view AInicio, std::string_view AFim, uint64_t ATamanho,
                            const std::string& ATexto) {
    TCodificacao codificacao = TCodificacao::Ansi;
    uint64_t marca = 0;
    if (AInicio.substr(0, 3) == "\xEF\xBB\xBF") {
        codificacao = TCodificacao::Utf8;
        marca = 3;
    } else if (AInicio.substr(0, 2) == "\xFF\xFE") {
        codificacao = TCodificacao::Utf16LE;
        marca = 2;
    } else if (AInicio.substr(0, 2) == "\xFE\xFF") {
        codificacao = TCodificacao::Utf16BE;
        marca = 2;
    }
    const auto quebra = [](char c) { return c == '\r' || c == '\n'; };
    const bool utf16 = marca == 2;
    // A UTF-16 file of an odd length ends in half a unit: one byte more makes it a whole one,
    // so that what follows is read in step. That byte is chosen so that the unit it completes
    // is never a line break (U+FFxx little-endian, U+xxFD big-endian): the old text keeps its
    // lines.
    const bool meiaUnidade = utf16 && (ATamanho - marca) % 2 != 0;
    bool terminaComQuebra = true;
    if (ATamanho > marca) {
        if (!utf16) {
            terminaComQuebra = !AFim.empty() && quebra(AFim.back());
        } else if (meiaUnidade || AFim.size() < 2) {
            terminaComQuebra = false;
        } else {
            const bool le = codificacao == TCodificacao::Utf16LE;
            const char alto = le ? AFim[1] : AFim[0];
            const char baixo = le ? AFim[0] : AFim[1];
            terminaComQuebra = alto == '\0' && quebra(baixo);
        }
    }
    const std::string texto = terminaComQuebra ? ATexto : "\r\n" + ATexto;
    switch (codificacao) {
    case TCodificacao::Ansi:
        return nPlatform::ParaAnsi(texto);
    case TCodificacao::Utf8:
        return Utf8Valido(texto);
    case TCodificacao::Utf16LE:
        return (meiaUnidade ? std::string(1, '\xFF') : std::string()) + ParaUtf16(texto, false);
    case TCodificacao::Utf16BE:
        return (meiaUnidade ? std::string(1, '\xFD') : std::string()) + ParaUtf16(texto, true);
    }
    return {};
}

// The action log's writer: one thread of its own appends what any thread hands over, in the
// order it was handed over. Never destroyed: its thread may still run while the process's
// other objects are being destroyed at its end.
class TnEscritorLog {
public:
    static TnEscritorLog& Unico() {
        static TnEscritorLog* const escritor = new TnEscritorLog;
        return *escritor;
    }

    void Entregar(const std::string& AMsg, bool ARecusa) {
        std::unique_lock<std::mutex> trava(FTrava);
        if (ARecusa && !FLimite.Admitir(TipoDaRecusa(AMsg), TnRelogio::now())) {
            return;
        }
        if (FFila.size() >= KLinhasEmEsperaLog) {
            ++FDescartadas;
            return;
        }
        if (FEncerrado) {
            // A line of the process's last moments: written here, as nobody else will.
            std::vector<TnLinha> lote{{std::time(nullptr), AMsg}};
            trava.unlock();
            Gravar(lote);
            return;
        }
        if (!IniciarSeParado()) {
            return;
        }
        FFila.push_back({std::time(nullptr), AMsg});
        FTrabalho.notify_one();
    }

    bool Descarregar(int ALimiteMs) {
        std::unique_lock<std::mutex> trava(FTrava);
        if (!FIniciado || FEncerrado) {
            return true;
        }
        ++FDescarregando;
        FTrabalho.notify_one();
        const bool feito = FGravado.wait_for(trava, std::chrono::milliseconds(ALimiteMs), [this] {
            return FFila.empty() && !FGravando && FDescartadas == 0 && !FLimite.TemContagens();
        });
        --FDescarregando;
        return feito;
    }

    // At the process's end: once the log's thread has finished the lines it holds (within
    // the bound), the calling thread writes what is left itself, counts included. While the
    // process is torn down the log's thread may no longer be run (Windows' runtime at exit),
    // so the last lines must not depend on it.
    void Encerrar(int ALimiteMs) {
        std::unique_lock<std::mutex> trava(FTrava);
        FEncerrado = true;
        FGravado.wait_for(trava, std::chrono::milliseconds(ALimiteMs),
                          [this] { return !FGravando; });
        std::vector<TnLinha> lote = TirarLote(true);
        trava.unlock();
        if (!lote.empty()) {
            Gravar(lote);
        }
    }

private:
    using TnRelogio = TnLimiteRecusas::TnRelogio;
    struct TnLinha {
        std::time_t momento;
        std::string texto;
    };

    TnEscritorLog() = default;

    // Under the lock. The thread and the exit handler come with the first line; false when no
    // thread can be made (the line is then dropped: the log is a technician's aid).
    bool IniciarSeParado() {
        if (FIniciado) {
            return true;
        }
        try {
            std::thread([this] { Rodar(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        FIniciado = true;
        std::atexit([] { TnEscritorLog::Unico().Encerrar(KEsperaFimLogMs); });
        return true;
    }

    // Under the lock: the lines waiting, the counts that are due (`ATodas`: every count) and
    // the note of dropped lines, in that order.
    std::vector<TnLinha> TirarLote(bool ATodas) {
        for (const TnLimiteRecusas::TnContagem& c : FLimite.Vencidas(TnRelogio::now(), ATodas)) {
            FFila.push_back({std::time(nullptr), c.tipo + ": mais " + std::to_string(c.omitidas) +
                                                     " iguais no último segundo"});
        }
        std::vector<TnLinha> lote(std::make_move_iterator(FFila.begin()),
                                  std::make_move_iterator(FFila.end()));
        FFila.clear();
        if (FDescartadas > 0) {
            lote.push_back({std::time(nullptr),
                            "Linhas do log descartadas: " + std::to_string(FDescartadas) +
                                " (mais de " + std::to_string(KLinhasEmEsperaLog) + " à espera)"});
            FDescartadas = 0;
        }
        return lote;
    }

    void Rodar() {
        std::unique_lock<std::mutex> trava(FTrava);
        for (;;) {
            if (!FEncerrado) {
                std::vector<TnLinha> lote = TirarLote(FDescarregando > 0);
                if (!lote.empty()) {
                    FGravando = true;
                    trava.unlock();
                    Gravar(lote);
                    trava.lock();
                    FGravando = false;
                    continue;
                }
            }
            FGravado.notify_all();
            if (FEncerrado) {
                FTrabalho.wait(trava);
            } else if (const std::optional<TnRelogio::time_point> fim = FLimite.ProximoFim()) {
                FTrabalho.wait_until(trava, *fim);
            } else {
                FTrabalho.wait(trava);
            }
        }
    }

    // Off the lock, on the log's thread: the switch, the file and the masking of secrets.
    static void Gravar(const std::vector<TnLinha>& ALinhas) {
        if (!nPlatform::ArquivoExiste(nPlatform::PegarPastaPrograma() + "logar_orvane")) {
            return;
        }
        std::string texto;
        for (const TnLinha& linha : ALinhas) {
            texto += CarimboDeTempo(linha.momento);
            texto += " - ";
            texto += MascararSegredos(linha.texto);
            texto += "\r\n";
        }
        // A current folder the user cannot write (the program's own, installed for all users)
        // has no log: what was logged goes ahead all the same.
        std::string motivo;
        nPlatform::AcrescentarArquivo(
            nPlatform::JuntarCaminho(PegarDirTemp(), "orvaneLog.txt"),
            [&texto](std::string_view AInicio, std::string_view AFim, uint64_t ATamanho) {
                return MontarAcrescimo(AInicio, AFim, ATamanho, texto);
            },
            true, motivo);
    }

    std::mutex FTrava;
    std::condition_variable FTrabalho; // a line, a flush asked for
    std::condition_variable FGravado;  // nothing waits any more
    std::deque<TnLinha> FFila;
    TnLimiteRecusas FLimite;
    std::size_t FDescartadas = 0;
    int FDescarregando = 0;
    bool FEncerrado = false; // the process is ending: the calling threads write
    bool FGravando = false;
    bool FIniciado = false;
};

} // namespace

} // namespace nSuporte

namespace TnOrvaneUtils {

using namespace nSuporte;

void LogarAcoesOrvane(const std::string& AMsg) {
    TnEscritorLog::Unico().Entregar(AMsg, false);
}

} // namespace TnOrvaneUtils

namespace nSuporte {

void LogarRecusa(const std::string& AMsg) {
    TnEscritorLog::Unico().Entregar(AMsg, true);
}

bool DescarregarLog(int ALimiteMs) {
    return TnEscritorLog::Unico().Descarregar(ALimiteMs);
}

std::string TipoDaRecusa(const std::string& ALinha) {
    return ALinha.substr(0, ALinha.find(" ("));
}

bool TnLimiteRecusas::Admitir(const std::string& ATipo, TnRelogio::time_point AAgora) {
    auto it = FTipos.find(ATipo);
    if (it == FTipos.end() && FTipos.size() >= KTiposMax) {
        it = FTipos.find(std::string());
        if (it == FTipos.end()) {
            it = FTipos.emplace(std::string(), TnJanela{AAgora, 0}).first;
        }
    }
    if (it != FTipos.end() && AAgora < it->second.fim) {
        ++it->second.omitidas;
        return false;
    }
    const TnJanela nova{AAgora + std::chrono::seconds(1), 0};
    if (it == FTipos.end()) {
        FTipos.emplace(ATipo, nova);
    } else {
        it->second = nova;
    }
    return true;
}

std::vector<TnLimiteRecusas::TnContagem> TnLimiteRecusas::Vencidas(TnRelogio::time_point AAgora,
                                                                   bool ATodas) {
    std::vector<TnContagem> contagens;
    for (auto it = FTipos.begin(); it != FTipos.end();) {
        TnJanela& janela = it->second;
        if (janela.omitidas > 0 && (ATodas || janela.fim <= AAgora)) {
            contagens.push_back(
                {it->first.empty() ? "Outras recusas" : it->first, janela.omitidas});
            janela = TnJanela{AAgora + std::chrono::seconds(1), 0};
            ++it;
        } else if (janela.fim <= AAgora) {
            it = FTipos.erase(it);
        } else {
            ++it;
        }
    }
    return contagens;
}

std::optional<TnLimiteRecusas::TnRelogio::time_point> TnLimiteRecusas::ProximoFim() const {
    std::optional<TnRelogio::time_point> fim;
    for (const auto& [tipo, janela] : FTipos) {
        if (!fim || janela.fim < *fim) {
            fim = janela.fim;
        }
    }
    return fim;
}

bool TnLimiteRecusas::TemContagens() const {
    for (const auto& [tipo, janela] : FTipos) {
        if (janela.omitidas > 0) {
            return true;
        }
    }
    return false;
}

std::string MascararSegredos(const std::string& ATexto) {
    std::string r = ATexto;
    // The password of every address's user information: the authority runs from "//" to the
    // path, query or fragment, and the user information to its last "@".
    std::size_t p = 0;
    while ((p = r.find("://", p)) != std::string::npos) {
        const std::size_t inicio = p + 3;
        std::size_t fim = std::min(r.find_first_of("/?#\\", inicio), r.size());
        const std::size_t arroba = fim > inicio ? r.rfind('@', fim - 1) : std::string::npos;
        if (arroba != std::string::npos && arroba >= inicio) {
            const std::size_t doisPontos = r.find(':', inicio);
            if (doisPontos != std::string::npos && doisPontos + 1 < arroba) {
                r.replace(doisPontos + 1, arroba - doisPontos - 1, "***");
                fim = fim - (arroba - doisPontos - 1) + 3;
            }
        }
        p = fim;
    }
    // The token's value. A ready-made token goes into the address exactly as given, so any
    // "&", "#" or blank after "token=" may be part of it: the value runs to the end, less the
    // flag the client itself puts last.
    const std::size_t consulta = r.find('?');
    if (consulta == std::string::npos) {
        return r;
    }
    const std::string minusculas = nTexto::MinusculasAscii(r);
    for (std::size_t t = minusculas.find("token=", consulta); t != std::string::npos;
         t = minusculas.find("token=", t + 1)) {
        if (r[t - 1] != '?' && r[t - 1] != '&') {
            continue;
        }
        const std::size_t valor = t + 6;
        std::size_t fim = r.size();
        const std::string_view flag = "&isTalmiro=true";
        if (fim - valor >= flag.size() && std::string_view(r).substr(fim - flag.size()) == flag) {
            fim -= flag.size();
        }
        if (fim > valor) {
            r.replace(valor, fim - valor, "***");
        }
        break;
    }
    return r;
}

} // namespace nSuporte

namespace TnOrvaneUtils {

void AbrirUrlNoBrowser(const std::string& AUrl) {
    LogarAcoesOrvane("AbrirUrlNoBrowser " + AUrl);
    try {
        nPlatform::AbrirNoNavegadorPadrao(AUrl);
    } catch (const std::runtime_error& erro) {
        // The line above says only that it was tried.
        LogarAcoesOrvane(std::string("AbrirUrlNoBrowser falhou: ") + erro.what());
        throw;
    }
}

void GravarArquivo(const std::string& AConteudo, const std::string& APath, bool AAppend,
                   bool APrivado) {
    TArquivoTexto arquivo;
    if (AAppend && nPlatform::ArquivoExiste(APath)) {
        arquivo = LerArquivoTexto(APath);
        arquivo.linhas.push_back(AConteudo);
    } else {
        arquivo.linhas = DividirLinhas(AConteudo);
    }
    EscreverArquivoTexto(APath, arquivo, APrivado);
}

std::string PegarConteudoArquivo(const std::string& ANomeArquivo) {
    std::string texto;
    for (const std::string& linha : LerArquivoTexto(ANomeArquivo).linhas) {
        texto += linha;
        texto += "\r\n";
    }
    return texto;
}

std::string PegarDirTemp() {
    return "temp";
}

} // namespace TnOrvaneUtils

namespace nSuporte {

std::string EscolherPastaDados(const std::string& APastaPrograma,
                               const std::string& APastaUsuario) {
    if (nPlatform::PastaGravavel(APastaPrograma) || APastaUsuario.empty()) {
        return APastaPrograma;
    }
    // Its parents as any program makes them; the folder itself for this user alone.
    const char sep = nPlatform::PathSeparator();
    for (std::size_t p = APastaUsuario.find(sep, 1);
         p != std::string::npos && p + 1 < APastaUsuario.size();
         p = APastaUsuario.find(sep, p + 1)) {
        const std::string pai = APastaUsuario.substr(0, p);
        if (!nPlatform::PastaExiste(pai)) {
            nPlatform::CriarPasta(pai);
        }
    }
    std::string motivo;
    if (!nPlatform::PrepararPastaPrivada(APastaUsuario, motivo)) {
        // Nowhere better: the writes beside the program fail and say why, as they would.
        return APastaPrograma;
    }
    return APastaUsuario;
}

std::string PegarPastaDados() {
    // Chosen once: the screenshots removed at the window's close and the caches read at the
    // next connect are where this run put them.
    static const std::string pasta =
        EscolherPastaDados(nPlatform::PegarPastaPrograma(), nPlatform::PastaDadosDoUsuario());
    return pasta;
}

namespace {

// The parts of ADir (backslash-separated), blank ones skipped.
std::vector<std::string> PartesDe(const std::string& ADir) {
    std::vector<std::string> partes = StrToStrArray(ADir, '\\');
    std::erase_if(partes, SoBrancos);
    return partes;
}

// The path of the parts under the folder where the client writes, ending with the separator.
std::string CaminhoDasPartes(const std::vector<std::string>& APartes) {
    const char sep = nPlatform::PathSeparator();
    std::string caminho = PegarPastaDados();
    for (const std::string& parte : APartes) {
        if (caminho.empty() || caminho.back() != sep) {
            caminho += sep;
        }
        caminho += parte;
    }
    if (caminho.empty() || caminho.back() != sep) {
        caminho += sep;
    }
    return caminho;
}

} // namespace

} // namespace nSuporte

namespace TnOrvaneUtils {

std::string PegarCriarPastaTemp() {
    std::string motivo;
    nPlatform::PrepararPastasSemLinks(PegarPastaDados(), {"temp"}, false, motivo);
    return CaminhoDasPartes({"temp"});
}

std::string PegarCriarDiretorio(const std::string& ADir) {
    const std::vector<std::string> partes = PartesDe(ADir);
    std::string motivo;
    nPlatform::PrepararPastasSemLinks(PegarPastaDados(), partes, false, motivo);
    return CaminhoDasPartes(partes);
}

} // namespace TnOrvaneUtils

namespace nSuporte {

namespace {

std::string CriarCadeiaOuFalhar(const std::string& ADir, bool APrivada) {
    const std::vector<std::string> partes = PartesDe(ADir);
    const std::string caminho = CaminhoDasPartes(partes);
    std::string motivo;
    if (!nPlatform::PrepararPastasSemLinks(PegarPastaDados(), partes, APrivada, motivo)) {
        throw std::runtime_error("Não foi possível usar a pasta \"" + caminho + "\": " + motivo);
    }
    return caminho;
}

} // namespace

std::string PegarCriarPastaPrivada(const std::string& ADir) {
    return CriarCadeiaOuFalhar(ADir, true);
}

std::string PegarCriarPastaSemLinks(const std::string& ADir) {
    return CriarCadeiaOuFalhar(ADir, false);
}

std::string GravarArquivoPrivado(const std::string& ADir, const std::string& ANome,
                                 std::string_view ABytes) {
    const std::vector<std::string> partes = PartesDe(ADir);
    const std::string caminho = CaminhoDasPartes(partes) + ANome;
    std::string motivo;
    if (!nPlatform::GravarBytesSemLinks(PegarPastaDados(), partes, ANome, ABytes, true, motivo)) {
        throw std::runtime_error("Não foi possível gravar o arquivo \"" + caminho +
                                 "\": " + motivo);
    }
    return caminho;
}

void ApagarPastaDados(const std::string& ADir) {
    nPlatform::ApagarArvoreSemLinks(PegarPastaDados(), PartesDe(ADir));
}

std::string PegarCaminhoDiretorio(const std::string& ADir) {
    return nPlatform::JuntarCaminho(PegarPastaDados(), ADir);
}

} // namespace nSuporte

namespace TnOrvaneUtils {

void DeleteFolder(const std::string& FolderName, void* /*AHandle*/) {
    // An empty name plus the separator would name the root of the drive.
    if (FolderName.empty()) {
        return;
    }
    nPlatform::ApagarArvore(FolderName);
}

std::vector<std::string> StrToStrArray(const std::string& AStr, char ASep) {
    std::vector<std::string> partes;
    const std::size_t n = AStr.size();
    std::size_t p = 0;
    while (p < n) {
        std::string parte;
        if (AStr[p] == '"') {
            ++p;
            while (p < n) {
                if (AStr[p] == '"') {
                    if (p + 1 < n && AStr[p + 1] == '"') {
                        parte += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                parte += AStr[p++];
            }
        } else {
            const std::size_t fim = std::min(AStr.find(ASep, p), n);
            parte = AStr.substr(p, fim - p);
            p = fim;
        }
        partes.push_back(std::move(parte));
        if (p < n && AStr[p] == ASep) {
            ++p;
            if (p == n) {
                partes.emplace_back();
            }
        }
    }
    return partes;
}

std::string GetDosOutput(const std::string& CommandLine, const std::string& Work) {
    return nPlatform::ExecutarComandoConsole(CommandLine, Work);
}

} // namespace TnOrvaneUtils
