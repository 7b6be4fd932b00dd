#include "launch/nOrvaneUrls_U.h"

#include "launch/nParserParameters_U.h"
#include "support/nOrvaneClasses_U.h"
#include "texto/nTexto_U.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

// `prefixo` in lower case.
bool ComecaSemCaixa(const std::string& texto, const std::string& prefixo) {
    return nTexto::MinusculasAscii(texto.substr(0, prefixo.size())) == prefixo;
}

// The address trimmed, with `esquema` in front unless it already has an http(s) scheme.
std::string ComEsquema(const std::string& url, const char* esquema) {
    const std::string t = nTexto::Aparar(url);
    if (ComecaSemCaixa(t, "http://") || ComecaSemCaixa(t, "https://")) {
        return t;
    }
    return esquema + t;
}

// The separators are written even around empty values, so each field keeps its place. OrvaneEncode
// puts the date in front, which makes these fields two to seven and leaves the eighth for the
// room.
std::string TextoBase() {
    using TnParserParameters::GetValue;
    return GetValue("CodigoProduto", "") + "|" + GetValue("NomeProdutoEVersao", "") + "|" +
           GetValue("CnpjCliente", "") + "|" + GetValue("EmailUsuario", "") + "|" +
           GetValue("NomeUsuario", "") + "|" + GetValue("NroSegundosExpira", "10");
}

std::string DoisDigitos(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// The date written by the short date pattern (d, dd, M, MM, y, yy, yyyy; other characters
// as they are); empty when the pattern asks for names.
std::string FormatarData(int ano, int mes, int dia, const std::string& padrao) {
    std::string r;
    for (std::size_t i = 0; i < padrao.size();) {
        const char c = padrao[i];
        std::size_t n = 1;
        // Measures the run of equal characters: "dd/MM/yyyy" is read as runs of 2, 1, 2, 1 and 4.
        while (i + n < padrao.size() && padrao[i + n] == c) {
            ++n;
        }
        if (c == 'd' || c == 'M') {
            // Three or more letters ask for a name; the empty result makes MontarDataToken fall
            // back to day, month and year.
            if (n > 2) {
                return {};
            }
            const int v = c == 'd' ? dia : mes;
            r += n == 2 ? DoisDigitos(v) : std::to_string(v);
        } else if (c == 'y') {
            // For 2024, "y" and "yy" both give "24", and longer runs give "2024".
            r += n <= 2 ? DoisDigitos(ano % 100) : std::to_string(ano);
        } else {
            r.append(n, c);
        }
        i += n;
    }
    return r;
}

} // namespace

namespace nLancamento {

std::string CodificarBase64(const std::string& ABytes) {
    static constexpr char alfabeto[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    r.reserve((ABytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(ABytes[k]); };
    for (; i + 2 < ABytes.size(); i += 3) {
        const unsigned v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        r += alfabeto[v >> 18 & 63];
        r += alfabeto[v >> 12 & 63];
        r += alfabeto[v >> 6 & 63];
        r += alfabeto[v & 63];
    }
    const std::size_t resto = ABytes.size() - i;
    if (resto > 0) {
        const unsigned v = byte(i) << 16 | (resto == 2 ? byte(i + 1) << 8 : 0u);
        r += alfabeto[v >> 18 & 63];
        r += alfabeto[v >> 12 & 63];
        r += resto == 2 ? alfabeto[v >> 6 & 63] : '=';
        r += '=';
    }
    return r;
}

std::string GetUrlRoot() {
    return ComEsquema(TnParserParameters::GetValue("Url", ""), "https://");
}

std::string RemoverFlagEhTalmiro(std::string AUrl) {
    const std::string flag = KFlagEhTalmiro;
    if (const std::size_t pos = AUrl.find(flag); pos != std::string::npos) {
        AUrl.erase(pos, flag.size());
    }
    return AUrl;
}

} // namespace nLancamento

namespace TnOrvaneUtils {

std::string AjustarUrlHttp(const std::string& AUrl) {
    return ComEsquema(AUrl, "http://");
}

std::string OrvaneEncode(const std::string& AText) {
    const std::string texto = MontarDataToken(std::chrono::system_clock::now()) + "|" + AText;
    return nLancamento::CodificarBase64(nPlatform::ParaAnsi(texto));
}

std::string ResolverToken() {
    const std::string token = TnParserParameters::GetValue("token", "");
    return token.empty() ? OrvaneEncode(TextoBase()) : token;
}

std::string MontarUrlChat(bool AEhTalmiro) {
    const std::string raiz = AjustarUrlHttp(TnParserParameters::GetValue("Url", ""));
    std::string token = TnParserParameters::GetValue("token", "");
    if (token.empty()) {
        std::string texto = TextoBase();
        const std::string sala = nTexto::Aparar(TnParserParameters::GetValue("Sala", ""));
        if (!sala.empty()) {
            texto += "|" + sala;
        }
        token = OrvaneEncode(texto);
    }
    return raiz + "/api/atendimentocliente?token=" + token +
           (AEhTalmiro ? nLancamento::KFlagEhTalmiro : "");
}

std::string ValidarMontarUrlOrvaneServico(const std::string& AServico) {
    if (!TnParserParameters::TemValores(nLancamento::KParametrosIdentificacao)) {
        throw std::runtime_error("Operação inválida");
    }
    return AjustarUrlHttp(TnParserParameters::GetValue("Url", "")) + "/api/servicos/" + AServico +
           "?token=" + ResolverToken();
}

int GetVersaoIEMinima() {
    const std::string valor = TnParserParameters::GetValue("VersaoIEMinima", "");
    if (valor.empty()) {
        return 11;
    }
    if (const std::optional<int> v = nTexto::ParaInteiro(valor)) {
        return *v;
    }
    throw std::runtime_error("'" + valor + "' is not a valid integer value");
}

} // namespace TnOrvaneUtils

std::string PreencherEsquerda(const std::string& AText, int AWidth, const std::string& AFiller) {
    std::string r = AText;
    // An empty filler would never make the text longer.
    if (AFiller.empty()) {
        return r;
    }
    while (static_cast<long long>(r.size() + AFiller.size()) <= AWidth) {
        r = AFiller + r;
    }
    return r;
}

std::string MontarDataToken(int AAno, int AMes, int ADia, const nPlatform::TFormatoData& AFormato) {
    const std::string texto = FormatarData(AAno, AMes, ADia, AFormato.padraoDataCurta);
    std::vector<std::string> pedacos = TnOrvaneUtils::StrToStrArray(texto, '/');
    if (pedacos.size() < 3) {
        // Formats without "/" (dd.MM.yyyy, yyyy-MM-dd) get the Brazilian form, which is
        // what the service reads.
        pedacos = {std::to_string(ADia), std::to_string(AMes), std::to_string(AAno)};
    }
    return PreencherEsquerda(pedacos[0], 2, "0") + "/" + PreencherEsquerda(pedacos[1], 2, "0") +
           "/" + PreencherEsquerda(pedacos[2], 4, "0");
}

std::string MontarDataToken(std::chrono::system_clock::time_point AMomento) {
    const std::time_t t = std::chrono::system_clock::to_time_t(AMomento);
    const std::tm local = nPlatform::HoraLocal(t);
    return MontarDataToken(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           nPlatform::FormatoDataUsuario());
}
