#include "upload/nOrvaneArquivos_U.h"

#include "platform/nPlatform_U.h"
#include "platform/nUtf8_U.h"
#include "texto/nTexto_U.h"

namespace nUpload {

namespace {

const std::string KNomeInicio = "\"name\":\"";
const std::string KNomeFim = "\",\"size\"";
const std::string KUrlInicio = "\"url\":\"";
const std::string KUrlFim = "\",\"thumbnailUrl\"";

// 1-based position of the first occurrence, 0 when absent (an empty needle is never found).
std::size_t Pos(const std::string& ANeedle, const std::string& AHaystack) {
    if (ANeedle.empty()) {
        return 0;
    }
    const std::size_t p = AHaystack.find(ANeedle);
    return p == std::string::npos ? 0 : p + 1;
}

void RemoverPrimeira(std::string& AText, const std::string& AMarcador) {
    const std::size_t p = AText.find(AMarcador);
    if (p != std::string::npos) {
        AText.erase(p, AMarcador.size());
    }
}

std::string Recortar(const std::string& ARetorno, const std::string& AInicio,
                     const std::string& AFim) {
    std::string fatia = ExtrairTextoEntre(ARetorno, AInicio, AFim);
    RemoverPrimeira(fatia, AInicio);
    RemoverPrimeira(fatia, AFim);
    return fatia;
}

// Valid UTF-8 sequences are kept, every invalid byte becomes U+FFFD.
std::string Utf8Saneado(const std::string& ABytes) {
    std::string saida;
    saida.reserve(ABytes.size());
    const std::size_t n = ABytes.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t invalidos = 0;
        const std::size_t len = nPlatform::SequenciaUtf8(ABytes, i, invalidos);
        if (len > 0) {
            saida.append(ABytes, i, len);
            i += len;
        } else {
            saida += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return saida;
}

// The four hex digits of a \u escape at `AEm`, or -1 when there are not four.
int Hex4(const std::string& ATexto, std::size_t AEm) {
    if (AEm + 4 > ATexto.size()) {
        return -1;
    }
    int valor = 0;
    for (std::size_t i = AEm; i < AEm + 4; ++i) {
        const char c = ATexto[i];
        int d = -1;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        }
        if (d < 0) {
            return -1;
        }
        valor = valor * 16 + d;
    }
    return valor;
}

// A field of the reply as the text it stands for: the body of a JSON string, so its escapes
// mean what they mean in JSON (\" \\ \/ \b \f \n \r \t \uXXXX, surrogate pairs joined). A
// backslash that begins no valid escape is kept as it came, and a lone surrogate becomes
// U+FFFD.
std::string DecodificarEscapesJson(const std::string& ACampo) {
    std::string saida;
    saida.reserve(ACampo.size());
    for (std::size_t i = 0; i < ACampo.size(); ++i) {
        const char c = ACampo[i];
        if (c != '\\' || i + 1 >= ACampo.size()) {
            saida += c;
            continue;
        }
        const char e = ACampo[i + 1];
        const char* simples = nullptr;
        switch (e) {
        case '"':
            simples = "\"";
            break;
        case '\\':
            simples = "\\";
            break;
        case '/':
            simples = "/";
            break;
        case 'b':
            simples = "\b";
            break;
        case 'f':
            simples = "\f";
            break;
        case 'n':
            simples = "\n";
            break;
        case 'r':
            simples = "\r";
            break;
        case 't':
            simples = "\t";
            break;
        default:
            break;
        }
        if (simples != nullptr) {
            saida += simples;
            ++i;
            continue;
        }
        const int u = e == 'u' ? Hex4(ACampo, i + 2) : -1;
        if (u < 0) {
            saida += c;
            continue;
        }
        i += 5;
        char32_t ponto = static_cast<char32_t>(u);
        if (u >= 0xD800 && u <= 0xDBFF) {
            const int baixo = i + 2 < ACampo.size() && ACampo[i + 1] == '\\' && ACampo[i + 2] == 'u'
                                  ? Hex4(ACampo, i + 3)
                                  : -1;
            if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
                ponto = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                        (static_cast<char32_t>(baixo) - 0xDC00);
                i += 6;
            } else {
                ponto = 0xFFFD;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            ponto = 0xFFFD;
        }
        nPlatform::AcrescentarUtf8(saida, ponto);
    }
    return saida;
}

} // namespace

int64_t GetFileSize(const std::string& AFileName) {
    return nPlatform::TamanhoArquivo(AFileName);
}

int64_t ConvertMbToBytes(int AMb) {
    return static_cast<int64_t>(AMb) * 1048576;
}

std::string PadronizarString(const std::string& AText) {
    return nTexto::MinusculasAscii(nTexto::Aparar(AText));
}

std::string ExtensaoSemPonto(const std::string& AFileName) {
    const std::string nome = nPlatform::NomeDoArquivo(AFileName);
    const std::size_t ponto = nome.rfind('.');
    return ponto == std::string::npos ? std::string() : nome.substr(ponto + 1);
}

std::string ExtrairTextoEntre(const std::string& ASource, const std::string& AStart,
                              const std::string& AEnd) {
    const auto b = static_cast<int64_t>(Pos(AStart, ASource));
    const auto a = static_cast<int64_t>(Pos(AEnd, ASource));
    const int64_t tamanho = a - b + static_cast<int64_t>(AEnd.size());
    if (tamanho <= 0) {
        return {};
    }
    const std::size_t inicio = b == 0 ? 0 : static_cast<std::size_t>(b - 1);
    if (inicio >= ASource.size()) {
        return {};
    }
    return ASource.substr(inicio, static_cast<std::size_t>(tamanho));
}

bool RetornoTemArquivo(const std::string& ARetorno) {
    const auto emOrdem = [&ARetorno](const std::string& AInicio, const std::string& AFim) {
        // The end marker is looked for in the whole reply, as the slice looks for it.
        const std::size_t inicio = ARetorno.find(AInicio);
        const std::size_t fim = ARetorno.find(AFim);
        return inicio != std::string::npos && fim != std::string::npos &&
               fim >= inicio + AInicio.size();
    };
    return emOrdem(KNomeInicio, KNomeFim) && emOrdem(KUrlInicio, KUrlFim);
}

TnRetornoUpload LerRetornoUpload(const std::string& ARetorno) {
    // The reply's bytes were read through the ANSI code page, one character per byte; going
    // back through it gives the bytes the service sent, so the slices are cut on those bytes
    // and then read as UTF-8. The address is read the same way as the name, so an address
    // with non-ASCII characters reaches the page intact.
    const std::string bytes = nPlatform::ParaAnsi(ARetorno);
    TnRetornoUpload r;
    r.Nome = DecodificarEscapesJson(Utf8Saneado(Recortar(bytes, KNomeInicio, KNomeFim)));
    r.Url = DecodificarEscapesJson(Utf8Saneado(Recortar(bytes, KUrlInicio, KUrlFim)));
    return r;
}

std::string MontarEnabledButton(const std::string& ASelector) {
    return "enabledButton(\"" + ASelector + "\")";
}

std::string MontarUploadFile(const TnRetornoUpload& ARetorno) {
    return "uploadFile(" + nTexto::TextoParaJavaScript(ARetorno.Nome) + ", " +
           nTexto::TextoParaJavaScript(ARetorno.Url) + ")";
}

} // namespace nUpload

namespace TnOrvaneUtils {

bool FileSizeGreaterThanMbSize(const std::string& AFileName, int AMbLimit) {
    return nUpload::GetFileSize(AFileName) > nUpload::ConvertMbToBytes(AMbLimit);
}

bool InArrayIgnoreCase(const std::string& AText, const std::vector<std::string>& AArray) {
    const std::string procurado = nUpload::PadronizarString(AText);
    for (const std::string& item : AArray) {
        if (nUpload::PadronizarString(item) == procurado) {
            return true;
        }
    }
    return false;
}

} // namespace TnOrvaneUtils
