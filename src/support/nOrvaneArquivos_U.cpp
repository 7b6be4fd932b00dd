#include "support/nOrvaneArquivos_U.h"

#include "platform/nPlatform_U.h"
#include "platform/nUtf8_U.h"
#include "support/nTexto_U.h"

namespace TnOrvaneUtils {

namespace {

const std::string KNomeInicio = "\"name\":\"";
const std::string KNomeFim = "\",\"size\"";
const std::string KUrlInicio = "\"url\":\"";
const std::string KUrlFim = "\",\"thumbnailUrl\"";

// 1-based position of the first occurrence, 0 when absent (an empty needle is never found).
std::size_t Pos(const std::string& _ANeedle, const std::string& _AHaystack) {
    if (_ANeedle.empty()) {
        return 0;
    }
    const std::size_t p = _AHaystack.find(_ANeedle);
    return p == std::string::npos ? 0 : p + 1;
}

void RemoverPrimeira(std::string& _AText, const std::string& _AMarcador) {
    const std::size_t p = _AText.find(_AMarcador);
    if (p != std::string::npos) {
        _AText.erase(p, _AMarcador.size());
    }
}

std::string Recortar(const std::string& _ARetorno, const std::string& _AInicio,
                     const std::string& _AFim) {
    std::string fatia = ExtrairTextoEntre(_ARetorno, _AInicio, _AFim);
    RemoverPrimeira(fatia, _AInicio);
    RemoverPrimeira(fatia, _AFim);
    return fatia;
}

// Valid UTF-8 sequences are kept, every invalid byte becomes U+FFFD.
std::string Utf8Saneado(const std::string& _ABytes) {
    std::string saida;
    saida.reserve(_ABytes.size());
    const std::size_t n = _ABytes.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t invalidos = 0;
        const std::size_t len = nPlatform::SequenciaUtf8(_ABytes, i, invalidos);
        if (len > 0) {
            saida.append(_ABytes, i, len);
            i += len;
        } else {
            saida += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return saida;
}

// Appends code point `c` to `_ASaida` in UTF-8.
void AcrescentarUtf8(std::string& _ASaida, char32_t c) {
    if (c < 0x80) {
        _ASaida += static_cast<char>(c);
    } else if (c < 0x800) {
        _ASaida += static_cast<char>(0xC0 | (c >> 6));
        _ASaida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        _ASaida += static_cast<char>(0xE0 | (c >> 12));
        _ASaida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        _ASaida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        _ASaida += static_cast<char>(0xF0 | (c >> 18));
        _ASaida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        _ASaida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        _ASaida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The four hex digits of a \u escape at `_AEm`, or -1 when there are not four.
int Hex4(const std::string& _ATexto, std::size_t _AEm) {
    if (_AEm + 4 > _ATexto.size()) {
        return -1;
    }
    int valor = 0;
    for (std::size_t i = _AEm; i < _AEm + 4; ++i) {
        const char c = _ATexto[i];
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
std::string DecodificarEscapesJson(const std::string& _ACampo) {
    std::string saida;
    saida.reserve(_ACampo.size());
    for (std::size_t i = 0; i < _ACampo.size(); ++i) {
        const char c = _ACampo[i];
        if (c != '\\' || i + 1 >= _ACampo.size()) {
            saida += c;
            continue;
        }
        const char e = _ACampo[i + 1];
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
        const int u = e == 'u' ? Hex4(_ACampo, i + 2) : -1;
        if (u < 0) {
            saida += c;
            continue;
        }
        i += 5;
        char32_t ponto = static_cast<char32_t>(u);
        if (u >= 0xD800 && u <= 0xDBFF) {
            const int baixo =
                i + 2 < _ACampo.size() && _ACampo[i + 1] == '\\' && _ACampo[i + 2] == 'u'
                    ? Hex4(_ACampo, i + 3)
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
        AcrescentarUtf8(saida, ponto);
    }
    return saida;
}

} // namespace

int64_t GetFileSize(const std::string& _AFileName) {
    return nPlatform::TamanhoArquivo(_AFileName);
}

int64_t ConvertMbToBytes(int _AMb) {
    return static_cast<int64_t>(_AMb) * 1048576;
}

bool FileSizeGreaterThanMbSize(const std::string& _AFileName, int _AMbLimit) {
    return GetFileSize(_AFileName) > ConvertMbToBytes(_AMbLimit);
}

std::string PadronizarString(const std::string& _AText) {
    return MinusculasAscii(Aparar(_AText));
}

bool InArrayIgnoreCase(const std::string& _AText, const std::vector<std::string>& _AArray) {
    const std::string procurado = PadronizarString(_AText);
    for (const std::string& item : _AArray) {
        if (PadronizarString(item) == procurado) {
            return true;
        }
    }
    return false;
}

std::string ExtensaoSemPonto(const std::string& _AFileName) {
    const std::string nome = nPlatform::NomeDoArquivo(_AFileName);
    const std::size_t ponto = nome.rfind('.');
    return ponto == std::string::npos ? std::string() : nome.substr(ponto + 1);
}

std::string ExtrairTextoEntre(const std::string& _ASource, const std::string& _AStart,
                              const std::string& _AEnd) {
    const auto b = static_cast<int64_t>(Pos(_AStart, _ASource));
    const auto a = static_cast<int64_t>(Pos(_AEnd, _ASource));
    const int64_t tamanho = a - b + static_cast<int64_t>(_AEnd.size());
    if (tamanho <= 0) {
        return {};
    }
    const std::size_t inicio = b == 0 ? 0 : static_cast<std::size_t>(b - 1);
    if (inicio >= _ASource.size()) {
        return {};
    }
    return _ASource.substr(inicio, static_cast<std::size_t>(tamanho));
}

TnRetornoUpload LerRetornoUpload(const std::string& _ARetorno) {
    // The reply's bytes were read through the ANSI code page, one character per byte; going
    // back through it gives the bytes the service sent, so the slices are cut on those bytes
    // and then read as UTF-8. The address is read the same way as the name, so an address
    // with non-ASCII characters reaches the page intact.
    const std::string bytes = nPlatform::ParaAnsi(_ARetorno);
    TnRetornoUpload r;
    r.Nome = DecodificarEscapesJson(Utf8Saneado(Recortar(bytes, KNomeInicio, KNomeFim)));
    r.Url = DecodificarEscapesJson(Utf8Saneado(Recortar(bytes, KUrlInicio, KUrlFim)));
    return r;
}

std::string MontarEnabledButton(const std::string& _ASelector) {
    return "enabledButton(\"" + _ASelector + "\")";
}

std::string MontarUploadFile(const TnRetornoUpload& _ARetorno) {
    return "uploadFile(" + TextoParaJavaScript(_ARetorno.Nome) + ", " +
           TextoParaJavaScript(_ARetorno.Url) + ")";
}

} // namespace TnOrvaneUtils
