// The page policy; see nPoliticaPagina_U.h.
#include "politica/nPoliticaPagina_U.h"

#include "platform/nUtf8_U.h"
#include "texto/nTexto_U.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nPoliticaPagina {

namespace {

using nPlatform::TnOrigem;

bool Permitida(const std::optional<TnOrigem>& AOrigem, const std::vector<TnOrigem>& AOrigens) {
    return AOrigem && std::find(AOrigens.begin(), AOrigens.end(), *AOrigem) != AOrigens.end();
}

bool Permitida(std::string_view AUrl, const std::vector<TnOrigem>& AOrigens) {
    return Permitida(nPlatform::PegarOrigem(AUrl), AOrigens);
}

// --- characters

// One code point of a UTF-8 text, or nullopt for bytes that are none (`tamanho` then covers
// them).
std::optional<char32_t> LerCaractere(std::string_view ATexto, std::size_t AI,
                                     std::size_t& ATamanho) {
    std::size_t invalidos = 0;
    const std::size_t n = nPlatform::SequenciaUtf8(ATexto, AI, invalidos);
    if (n == 0) {
        ATamanho = invalidos;
        return std::nullopt;
    }
    ATamanho = n;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(ATexto[AI + k]); };
    switch (n) {
    case 1:
        return b(0);
    case 2:
        return static_cast<char32_t>(((b(0) & 0x1F) << 6) | (b(1) & 0x3F));
    case 3:
        return static_cast<char32_t>(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
    default:
        return static_cast<char32_t>(((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) |
                                     ((b(2) & 0x3F) << 6) | (b(3) & 0x3F));
    }
}

bool EhControle(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The marks that reorder a line's text (Unicode's bidirectional controls).
bool EhBidirecional(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Unicode's format characters (general category Cf): nothing is drawn for them, and some
// change how the text around them is drawn.
bool EhFormato(char32_t c) {
    static constexpr std::array<std::pair<char32_t, char32_t>, 20> KFaixas{{
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
        {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
        {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE007F},
    }};
    return std::any_of(KFaixas.begin(), KFaixas.end(),
                       [c](const auto& f) { return c >= f.first && c <= f.second; });
}

// Line and paragraph separators (categories Zl and Zp).
bool EhSeparador(char32_t c) {
    return c == 0x2028 || c == 0x2029;
}

bool Aparavel(char c) {
    return c == ' ' || c == '.';
}

// "CON", "nul", "COM7", "lpt1 ": a name Windows gives a device instead of a file.
bool EhNomeDeDispositivo(std::string_view ABase) {
    while (!ABase.empty() && ABase.back() == ' ') {
        ABase.remove_suffix(1);
    }
    const std::string base = nTexto::MaiusculasAscii(std::string(ABase));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") {
        return true;
    }
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

// The start of `ATexto` that fits in `AMax` bytes, never cut inside a character.
std::string_view Caber(std::string_view ATexto, std::size_t AMax) {
    if (ATexto.size() <= AMax) {
        return ATexto;
    }
    std::size_t fim = AMax;
    while (fim > 0 && (static_cast<unsigned char>(ATexto[fim]) & 0xC0) == 0x80) {
        --fim;
    }
    return ATexto.substr(0, fim);
}

} // namespace

// --- navigation

TnNavegacao DecidirNavegacao(std::string_view AUrl, TnTipoNavegacao ATipo, bool AFramePrincipal) {
    const std::optional<nPlatform::TnEsquemaUrl> lido = nPlatform::LerEsquemaUrl(AUrl);
    if (!lido) {
        return TnNavegacao::Recusar;
    }
    const std::string& esquema = lido->esquema;
    if (esquema == "orvane" && lido->resto == "tentar-novamente") {
        return AFramePrincipal ? TnNavegacao::TentarNovamente : TnNavegacao::Recusar;
    }
    if (esquema == "mailto") {
        return AbrirForaPermitido(AUrl) ? TnNavegacao::AbrirNoNavegador : TnNavegacao::Recusar;
    }
    const bool web = esquema == "http" || esquema == "https";
    if (AFramePrincipal && !web && esquema != "chrome-error" &&
        !(ATipo == TnTipoNavegacao::Digitada &&
          (esquema == "data" || (esquema == "about" && lido->resto == "blank")))) {
        return TnNavegacao::Recusar;
    }
    static constexpr std::array<std::string_view, 9> KCarregados{
        "http", "https", "data", "blob", "about", "file", "filesystem", "qrc", "chrome-error"};
    if (std::find(KCarregados.begin(), KCarregados.end(), esquema) == KCarregados.end()) {
        return TnNavegacao::Recusar;
    }
    return TnNavegacao::Carregar;
}

bool AbrirForaPermitido(std::string_view AUrl) {
    const std::optional<nPlatform::TnEsquemaUrl> lido = nPlatform::LerEsquemaUrl(AUrl);
    if (!lido) {
        return false;
    }
    if (lido->esquema == "http" || lido->esquema == "https") {
        const std::optional<nPlatform::TEnderecoUrl> endereco = nPlatform::LerEnderecoUrl(AUrl);
        return endereco && !endereco->host.empty();
    }
    return lido->esquema == "mailto" && !lido->resto.empty();
}

bool AbrirNovaJanela(std::string_view AUrl, bool APeloUsuario) {
    return APeloUsuario && AbrirForaPermitido(AUrl);
}

bool ConcederPermissao(std::string_view /*AOrigem*/) {
    return false;
}

// --- downloads

TnRecusa AvaliarDownload(const std::optional<TnPedido>& APedido, std::optional<bool> APeloUsuario,
                         bool ADaRajada, const std::vector<TnOrigem>& AOrigens) {
    if (!APedido) {
        return TnRecusa::Desconhecido;
    }
    if (APedido->Tipo != TnTipoPedido::FramePrincipal) {
        return TnRecusa::SubFrame;
    }
    if (!APedido->DoCliente) {
        if (!Permitida(APedido->UrlPagina, AOrigens)) {
            return TnRecusa::PaginaDeFora;
        }
        if (!Permitida(APedido->Iniciador, AOrigens)) {
            return TnRecusa::IniciadorDeFora;
        }
    }
    if (APeloUsuario == false) {
        return TnRecusa::SemGesto;
    }
    return ADaRajada ? TnRecusa::MesmaRajada : TnRecusa::Nenhuma;
}

std::string DescreverRecusa(TnRecusa ARecusa, const std::optional<TnPedido>& APedido) {
    const char* motivo = "";
    switch (ARecusa) {
    case TnRecusa::Nenhuma:
        return {};
    case TnRecusa::Desconhecido:
        motivo = "pedido desconhecido";
        break;
    case TnRecusa::SubFrame:
        motivo = "sub-frame";
        break;
    case TnRecusa::PaginaDeFora:
        motivo = "página não autorizada";
        break;
    case TnRecusa::IniciadorDeFora:
        motivo = "origem não autorizada";
        break;
    case TnRecusa::SemGesto:
        motivo = "sem ação do usuário";
        break;
    case TnRecusa::MesmaRajada:
        motivo = "pedido antes da resposta a outro download";
        break;
    }
    std::optional<TnOrigem> origem;
    if (APedido) {
        origem =
            nPlatform::PegarOrigem(APedido->Iniciador.empty() ? APedido->Url : APedido->Iniciador);
    }
    return std::string("Download recusado: ") + motivo + " (" +
           (origem ? nPlatform::OrigemParaTexto(*origem) : std::string("sem origem")) + ")";
}

std::string NomeDownload(std::string_view ANome) {
    std::string nome;
    nome.reserve(ANome.size());
    for (std::size_t i = 0; i < ANome.size();) {
        std::size_t tamanho = 0;
        const std::optional<char32_t> c = LerCaractere(ANome, i, tamanho);
        if (!c || EhControle(*c) || EhBidirecional(*c)) {
            nome += '_';
        } else if (!EhFormato(*c) && !EhSeparador(*c)) {
            nome.append(ANome.substr(i, tamanho));
        }
        i += tamanho;
    }
    const std::size_t inicio = nome.find_first_not_of('.');
    nome.erase(0, inicio == std::string::npos ? nome.size() : inicio);
    while (!nome.empty() && Aparavel(nome.back())) {
        nome.pop_back();
    }
    if (nome.empty()) {
        return "arquivo";
    }
    if (EhNomeDeDispositivo(std::string_view(nome).substr(0, nome.find('.')))) {
        nome = "_" + nome;
    }
    if (nome.size() <= KMaxNomeDownload) {
        return nome;
    }
    // The extension stays when something of the name is left before it.
    const std::size_t ponto = nome.rfind('.');
    const std::string_view extensao =
        ponto == std::string::npos ? std::string_view() : std::string_view(nome).substr(ponto);
    if (extensao.empty() || extensao.size() >= KMaxNomeDownload) {
        return std::string(Caber(nome, KMaxNomeDownload));
    }
    return std::string(Caber(nome, KMaxNomeDownload - extensao.size())) + std::string(extensao);
}

// --- names and passwords

bool PodePerguntarCredenciais(const TnPedidoCredenciais& APedido,
                              const std::vector<TnOrigem>& AOrigens) {
    if (APedido.Proxy) {
        return true;
    }
    if (!APedido.Pedido) {
        return false;
    }
    const TnPedido& p = *APedido.Pedido;
    if (p.Tipo == TnTipoPedido::SubFrame) {
        return false;
    }
    if (p.DoCliente) {
        return p.Tipo == TnTipoPedido::FramePrincipal;
    }
    return Permitida(p.Url, AOrigens) && Permitida(p.UrlPagina, AOrigens) &&
           Permitida(p.Iniciador, AOrigens);
}

std::optional<TnSite> SiteDoPedido(std::string_view AUrl) {
    const std::optional<nPlatform::TEnderecoUrl> endereco = nPlatform::LerEnderecoUrl(AUrl);
    if (!endereco || endereco->host.empty()) {
        return std::nullopt;
    }
    return TnSite{endereco->esquema, endereco->host, endereco->porta};
}

std::string TextoDeFora(std::string_view ATexto) {
    std::string r;
    r.reserve(ATexto.size());
    for (std::size_t i = 0; i < ATexto.size();) {
        std::size_t tamanho = 0;
        const std::optional<char32_t> c = LerCaractere(ATexto, i, tamanho);
        if (!c) {
            r += "\uFFFD";
        } else if (EhControle(*c) || EhFormato(*c) || EhSeparador(*c)) {
            r += ' ';
        } else {
            r.append(ATexto.substr(i, tamanho));
        }
        i += tamanho;
    }
    const std::size_t inicio = r.find_first_not_of(' ');
    if (inicio == std::string::npos) {
        return {};
    }
    return r.substr(inicio, r.find_last_not_of(' ') - inicio + 1);
}

std::string TextoPerguntaCredenciais(bool AProxy, std::string_view AHost, int APorta,
                                     std::string_view ARealm) {
    const std::string quem = AProxy ? "O proxy" : "O site";
    std::string texto = quem + " " + TextoDeFora(AHost) +
                        (APorta > 0 ? ", porta " + std::to_string(APorta) + "," : std::string()) +
                        " pede usuário e senha.";
    const std::string realm = TextoDeFora(ARealm);
    if (!realm.empty()) {
        texto += "\n" + quem + " diz: " + realm;
    }
    return nTexto::TextoDeCaixa(texto);
}

} // namespace nPoliticaPagina
