// The client's one reading of an address, which the sender rule, the proxy lookup, the
// credentials store and the engine all go through: scheme, user information, host, port and
// the origin they make, as a browser reads them, and the addresses it refuses.
#include "platform/nEnderecoUrl_U.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using nPlatform::TEnderecoUrl;
using nPlatform::TnOrigem;

namespace nPlatform {
std::ostream& operator<<(std::ostream& os, const TnOrigem& o) {
    return os << OrigemParaTexto(o);
}
} // namespace nPlatform

namespace {

struct TnLido {
    std::string esquema, host;
    int porta;
    // user and password; nullopt: no user information at all
    std::optional<std::pair<std::string, std::string>> credenciais = std::nullopt;
};

TEST(EnderecoUrl, EnderecosSaoLidosComoUmNavegadorOsLeOuRecusados) {
    struct Case {
        std::string url;
        std::optional<TnLido> lido; // nullopt: refused, no address and no origin
    };
    const Case casos[] = {
        // Schemes: any case; only http and https have an origin; no "//", no address.
        {"https://chat.example.com/api/atendimentocliente?token=a+b=",
         TnLido{"https", "chat.example.com", 443}},
        {"HTTP://h:8080", TnLido{"http", "h", 8080}},
        {"hTTpS://h", TnLido{"https", "h", 443}},
        {"socks5://proxy", TnLido{"socks5", "proxy", 1080}},
        {"SOCKS4A://proxy:1081", TnLido{"socks4a", "proxy", 1081}},
        {"ws://h/x", TnLido{"ws", "h", 80}},
        {"foo://h/x", TnLido{"foo", "h", 0}},
        {"http:\\\\h\\x", TnLido{"http", "h", 80}},
        {"about:blank", std::nullopt},
        {"data:text/html,<b>x</b>", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"chrome-error://chromewebdata/", TnLido{"chrome-error", "chromewebdata", 0}},
        {"http:h/x", std::nullopt},
        {"http:/h/x", std::nullopt},
        {"chat.example.com", std::nullopt},
        {"servico/arquivo", std::nullopt},
        {"1http://h/", std::nullopt},
        {"", std::nullopt},
        // Blanks and controls around the address go; tabs and line breaks inside it too.
        {"  http://127.0.0.1:5/  ", TnLido{"http", "127.0.0.1", 5}},
        {"\thttp://ch\nat.exa\rmple.com/\n", TnLido{"http", "chat.example.com", 80}},
        {"http://ch at/", std::nullopt},
        // User information: skipped for the host, kept percent-decoded; the last "@" ends it.
        {"HTTP://user:senha@h:81/x?y#z", TnLido{"http", "h", 81, {{"user", "senha"}}}},
        {"http://jo%40na:s%40nh%3Aa%2@p:3128", TnLido{"http", "p", 3128, {{"jo@na", "s@nh:a%2"}}}},
        {"https://evil.com@chat.example.com/",
         TnLido{"https", "chat.example.com", 443, {{"evil.com", ""}}}},
        {"https://chat.example.com@evil.com/",
         TnLido{"https", "evil.com", 443, {{"chat.example.com", ""}}}},
        {"http://a:b@c@h/", TnLido{"http", "h", 80, {{"a", "b@c"}}}},
        {"http://:@h/", TnLido{"http", "h", 80, {{"", ""}}}},
        {"http://@h/", TnLido{"http", "h", 80}},
        {"http://user@/x", std::nullopt},
        // The host: lower case, percent-decoded, a trailing dot kept (another host to a
        // browser), the path, query and fragment not part of it.
        {"HTTP://Chat.Example.COM:8080/x", TnLido{"http", "chat.example.com", 8080}},
        {"http://ex%41mple.com/", TnLido{"http", "example.com", 80}},
        {"http://example.com./", TnLido{"http", "example.com.", 80}},
        {"http://host?x/api", TnLido{"http", "host", 80}},
        {"http://host#x@evil.com", TnLido{"http", "host", 80}},
        {"http://a<b/", std::nullopt},
        {"http://a%2fb/", std::nullopt},
        {"http://a%00b/", std::nullopt},
        // IPv4 in every notation a browser takes, written back in dotted decimal.
        {"http://0x7f.1/", TnLido{"http", "127.0.0.1", 80}},
        {"http://2130706433/", TnLido{"http", "127.0.0.1", 80}},
        {"http://0177.0.0.01:8080/", TnLido{"http", "127.0.0.1", 8080}},
        {"http://127.0.0.1./", TnLido{"http", "127.0.0.1", 80}},
        {"http://256.0.0.1/", std::nullopt},
        {"http://1.2.3.4.5/", std::nullopt},
        {"http://example.123/", std::nullopt},
        {"http://08.0.0.1/", std::nullopt},
        // IPv6: brackets off, one short form, so that two spellings of one address compare
        // equal.
        {"http://[::1]:9000/", TnLido{"http", "::1", 9000}},
        {"https://[0:0:0:0:0:0:0:1]:8443/x", TnLido{"https", "::1", 8443}},
        {"http://[FE80:0:0::2]/", TnLido{"http", "fe80::2", 80}},
        {"http://[1:0:0:2:0:0:0:3]/", TnLido{"http", "1:0:0:2::3", 80}},
        {"http://[1:0:0:2:0:0:3:4]/", TnLido{"http", "1::2:0:0:3:4", 80}},
        {"http://[1:2:3:4:5:6:7:0]/", TnLido{"http", "1:2:3:4:5:6:7:0", 80}},
        {"http://[::ffff:192.0.2.1]/", TnLido{"http", "::ffff:c000:201", 80}},
        {"http://joana@[fd00::1]:3128", TnLido{"http", "fd00::1", 3128, {{"joana", ""}}}},
        {"http://[::1]x/", std::nullopt},
        {"http://[::1/", std::nullopt},
        {"http://[]/", std::nullopt},
        {"http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
        {"http://[1::2::3]/", std::nullopt},
        {"http://[12345::]/", std::nullopt},
        {"http://[::ffff:192.0.2.01]/", std::nullopt},
        {"http://[fe80::1%25eth0]/", std::nullopt},
        {"http://::1/", std::nullopt},
        // Ports: the scheme's default when none is named (an empty one included), leading
        // zeros as a browser takes them, 1 to 65535 only.
        {"http://host:/x", TnLido{"http", "host", 80}},
        {"https://h:443/", TnLido{"https", "h", 443}},
        {"http://h:0080/", TnLido{"http", "h", 80}},
        {"http://h:65535/", TnLido{"http", "h", 65535}},
        {"http://h:0/", std::nullopt},
        {"http://h:65536/", std::nullopt},
        {"http://h:99999/", std::nullopt},
        {"http://h:8a/", std::nullopt},
        {"http://h:-1/", std::nullopt},
        {"http://a:b:80/", std::nullopt},
        // Empty hosts: nothing is named, nothing is guessed from the path.
        {"http:///api/atendimentocliente?token=x", std::nullopt},
        {"https:///arquivo/upload", std::nullopt},
        {"https://:8443/arquivo/upload", std::nullopt},
        {"https://?arquivo", std::nullopt},
        {"http://", std::nullopt},
        {"file:///tmp/x.html", std::nullopt},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.url);
        const std::optional<TEnderecoUrl> e = nPlatform::LerEnderecoUrl(c.url);
        ASSERT_EQ(e.has_value(), c.lido.has_value());
        std::optional<TnOrigem> origem;
        if (c.lido) {
            EXPECT_EQ(e->esquema, c.lido->esquema);
            EXPECT_EQ(e->host, c.lido->host);
            EXPECT_EQ(e->porta, c.lido->porta);
            EXPECT_EQ(e->comCredenciais, c.lido->credenciais.has_value());
            if (c.lido->credenciais) {
                EXPECT_EQ(e->usuario, c.lido->credenciais->first);
                EXPECT_EQ(e->senha, c.lido->credenciais->second);
            }
            if (c.lido->esquema == "http" || c.lido->esquema == "https")
                origem = TnOrigem{c.lido->esquema, c.lido->host, c.lido->porta};
        }
        EXPECT_EQ(nPlatform::PegarOrigem(c.url), origem);
    }
}

TEST(EnderecoUrl, OrigemEhEscritaComAPortaEHostIpv6EntreColchetes) {
    EXPECT_EQ(nPlatform::OrigemParaTexto(*nPlatform::PegarOrigem("https://Chat.Example.com/x")),
              "https://chat.example.com:443");
    EXPECT_EQ(nPlatform::OrigemParaTexto(*nPlatform::PegarOrigem("http://[0::1]:8080/")),
              "http://[::1]:8080");
}

} // namespace
