// The proxy rules: the notations of the environment, of GNOME's settings and of Windows'
// Internet settings, and (off Windows) the real lookup through the environment and gsettings.
#include "platform/nCredenciais_U.h"
#include "platform/nPlatform_U.h"
#include "platform/nProxy_U.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#ifndef _WIN32
#include "comum/nAmbienteTeste_U.h"
#include "support/nTesteArquivos_U.h"
#endif

using namespace nPlatform;

namespace {

// Parses the addresses that the rule tests feed to the exception, environment and GNOME functions,
// which take a parsed address and not text. A failed parse is recorded with the address, and an
// empty value is returned so that the remaining cases still run. Those tests hand in their
// settings as strings or a lookup function, so they do not depend on the machine. The
// ProxyDoSistema tests at the end call ProxyParaUrl instead, which reads the real environment and
// gsettings, so they save and restore the variables they change.
TEnderecoUrl Endereco(const std::string& url) {
    const std::optional<TEnderecoUrl> e = LerEnderecoUrl(url);
    EXPECT_TRUE(e.has_value()) << url;
    return e.value_or(TEnderecoUrl{});
}

} // namespace

TEST(Proxy, LoopbackNuncaPassaPeloProxy) {
    // Besides the plain name, this covers names under ".localhost", a closing dot, brackets around
    // IPv6 and the 127.x.x.x range beyond 127.0.0.1.
    for (const char* sim : {"localhost", "LOCALHOST", "a.localhost", "127.0.0.1", "127.9.8.7",
                            "::1", "[::1]", "localhost."}) {
        EXPECT_TRUE(EhLoopback(sim)) << sim;
    }
    // Near misses: "meulocalhost" has no dot before "localhost", and "127.0.0.1.nip.io" begins
    // like a loopback address but is a DNS name that can resolve elsewhere.
    for (const char* nao : {"localhost.empresa", "128.0.0.1", "10.0.0.1", "::2", "meulocalhost",
                            "127.0.0.1.nip.io"}) {
        EXPECT_FALSE(EhLoopback(nao)) << nao;
    }
}

TEST(Proxy, NotacaoNormalizada) {
    const std::pair<std::string, std::string> casos[] = {
        {"proxy:3128", "http://proxy:3128"},
        {"proxy", "http://proxy:80"},
        {" http://proxy.empresa:8080/ ", "http://proxy.empresa:8080"},
        {"HTTPS://p", "https://p:443"},
        {"socks5://p", "socks5://p:1080"},
        {"socks://p:9", "socks4://p:9"},
        {"http://joao:s%40nha@p:3128", "http://joao:s%40nha@p:3128"},
        {"[fd00::1]:3128", "http://[fd00::1]:3128"},
        {"", ""},
        {"ftp://p:21", ""},
        {"p:porta", ""},
    };
    for (const auto& [valor, esperado] : casos) {
        EXPECT_EQ(NormalizarProxy(valor), esperado) << valor;
    }
    // The second argument is the scheme for a value that names none, and it also decides the
    // default port.
    EXPECT_EQ(NormalizarProxy("p", "socks5"), "socks5://p:1080");
}

TEST(Proxy, CredenciaisDaConfiguracaoSeparadas) {
    struct Case {
        std::string proxy, semCredenciais, host;
        int porta;
        std::optional<TnCredenciais> credenciais;
    };
    // The proxy text keeps the brackets of an IPv6 host, while the host field drops them. A user
    // without a password gets an empty password, which differs from having no credentials at all.
    const Case casos[] = {
        {"http://p:3128", "http://p:3128", "p", 3128, std::nullopt},
        {"http://joana:s3nha@p:3128", "http://p:3128", "p", 3128, TnCredenciais{"joana", "s3nha"}},
        // Percent-encoded, as an address must carry "@" and ":"; the last "@" ends them.
        {"http://jo%40na:s%40nh%3Aa%2@p:3128", "http://p:3128", "p", 3128,
         TnCredenciais{"jo@na", "s@nh:a%2"}},
        {"http://dominio%5Cjoana:a@b@p:80", "http://p:80", "p", 80,
         TnCredenciais{"dominio\\joana", "a@b"}},
        {"http://joana@[fd00::1]:3128", "http://[fd00::1]:3128", "fd00::1", 3128,
         TnCredenciais{"joana", ""}},
        {"", "", "", 0, std::nullopt},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.proxy);
        const TnProxySeparado r = SepararCredenciais(c.proxy);
        EXPECT_EQ(r.proxy, c.semCredenciais);
        EXPECT_EQ(r.alvo.host, c.host);
        EXPECT_EQ(r.alvo.porta, c.porta);
        // This has to stop the test on a mismatch, because the lines below dereference the
        // optional.
        ASSERT_EQ(r.credenciais.has_value(), c.credenciais.has_value());
        if (c.credenciais) {
            EXPECT_EQ(r.credenciais->usuario, c.credenciais->usuario);
            EXPECT_EQ(r.credenciais->senha, c.credenciais->senha);
        }
    }
}

// The store outlives a single call and is keyed by host, port and whether the target is a proxy or
// a site. The order matters: save, look up, then forget.
TEST(Proxy, CredenciaisGuardadasPorProxyESite) {
    const TnProxySeparado proxy = SepararCredenciais("http://p:3128");
    const TnProxySeparado outraPorta = SepararCredenciais("http://p:8080");
    GuardarCredenciais(proxy.alvo, {"joana", "s3nha"});
    ASSERT_TRUE(CredenciaisDoProxy(proxy));
    EXPECT_EQ(CredenciaisDoProxy(proxy)->senha, "s3nha");
    // The same host on another port is a different proxy, so nothing saved for 3128 is offered to
    // 8080.
    EXPECT_FALSE(CredenciaisDoProxy(outraPorta));
    // What the user gave wins over the setting's own: they were asked once those failed.
    EXPECT_EQ(CredenciaisDoProxy(SepararCredenciais("http://ana:x@p:3128"))->usuario, "joana");
    // Nothing is stored for port 8080, so the credentials written in the address itself are used.
    EXPECT_EQ(CredenciaisDoProxy(SepararCredenciais("http://ana:x@p:8080"))->usuario, "ana");
    // A site of the same host and port is someone else.
    const std::optional<TnAlvoCredenciais> site = SiteDoEndereco("http://P:3128/arquivo/upload");
    // Guards the dereference of the optional in the next check.
    ASSERT_TRUE(site);
    EXPECT_FALSE(CredenciaisGuardadas(*site));
    // With no port in the address, the one of the scheme is used.
    EXPECT_EQ(SiteDoEndereco("https://servico.exemplo/x")->porta, 443);
    // Removes the entry so that it does not leak into other tests; the lookup below then finds
    // nothing, since this proxy's address carries no credentials either.
    EsquecerCredenciais(proxy.alvo);
    EXPECT_FALSE(CredenciaisDoProxy(proxy));
    EXPECT_FALSE(CredenciaisDoProxy(SepararCredenciais("")));
}

TEST(Proxy, ExcecoesDoAmbiente) {
    struct Case {
        std::string url, lista;
        bool excecao;
    };
    const Case casos[] = {
        {"http://servico.empresa.com/x", "empresa.com", true},
        {"http://empresa.com/x", ".empresa.com", true},
        {"http://servico.empresa.com/x", "*.empresa.com", true},
        {"http://outraempresa.com/x", "empresa.com", false},
        {"http://servico.empresa.com/x", "intranet, empresa.com", true},
        {"http://servico.empresa.com/x", "intranet empresa.com", true},
        {"http://qualquer/x", "*", true},
        {"http://10.1.2.3/x", "10.0.0.0/8", true},
        {"http://11.1.2.3/x", "10.0.0.0/8", false},
        {"http://h:8080/x", "h:8080", true},
        {"http://h:8081/x", "h:8080", false},
        {"http://SERVICO.Empresa.com/x", "EMPRESA.COM", true},
        {"http://h/x", "", false},
        {"http://h/x", ",,", false},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.url + " / " + c.lista);
        EXPECT_EQ(ExcecaoDoAmbiente(Endereco(c.url), c.lista), c.excecao);
    }
}

TEST(Proxy, ExcecoesPorPadroes) {
    struct Case {
        std::string url, lista;
        bool excecao;
    };
    const Case casos[] = {
        {"http://intranet/x", "<local>", true},
        {"http://intranet.empresa/x", "<local>", false},
        {"http://10.0.0.1/x", "<local>", false},
        {"http://a.interno/x", "*.interno;<local>", true},
        {"http://interno/x", "*.interno", false},
        {"http://a.b.interno/x", ".interno", true},
        {"http://10.20.30.40/x", "10.*", true},
        {"http://110.20.30.40/x", "10.*", false},
        {"http://192.168.1.9/x", "192.168.0.0/16", true},
        {"https://servico/x", "http://servico", false},
        {"http://servico/x", "http://servico", true},
        {"http://servico:8080/x", "servico:8080", true},
        {"http://servico/x", "servico:8080", false},
        {"http://Servico.Empresa/x", "*.EMPRESA", true},
        {"http://servico.empresa/x", "servico.emp*", true},
        {"http://servico.empresa/x", "localhost,127.0.0.0/8,::1", false},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.url + " / " + c.lista);
        EXPECT_EQ(ExcecaoPorPadroes(Endereco(c.url), c.lista), c.excecao);
    }
}

TEST(Proxy, ListaDoWindows) {
    struct Case {
        std::string lista, esquema, esperado;
    };
    // An entry without "name=" also serves https. Otherwise the entry of the scheme is taken, then
    // the socks one, read as socks4; an http entry does not stand in for https. The name before
    // "=" is the scheme of the visited address, not that of the proxy, which stays http unless
    // written out.
    const Case casos[] = {
        {"proxy.empresa:3128", "https", "http://proxy.empresa:3128"},
        {"http=p1:1;https=p2:2", "http", "http://p1:1"},
        {"http=p1:1;https=p2:2", "https", "http://p2:2"},
        {"http=p1:1", "https", ""},
        {"http=p1:1;socks=s:1080", "https", "socks4://s:1080"},
        {"HTTPS=p2:2", "https", "http://p2:2"},
        {"https=https://p2:2", "https", "https://p2:2"},
        {"", "http", ""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.lista + " / " + c.esquema);
        EXPECT_EQ(ProxyDaListaWindows(c.lista, c.esquema), c.esperado);
    }
}

TEST(Proxy, Ambiente) {
    using TVars = std::map<std::string, std::string>;
    struct Case {
        std::string nome, url;
        TVars vars;
        std::string esperado;
    };
    // Lower case is tried before capitals, and a blank value falls through to the next name: " "
    // in http_proxy lets HTTP_PROXY decide. all_proxy comes ahead of the variable for the scheme,
    // and http_proxy is not used for https.
    const Case casos[] = {
        {"nada", "http://s/x", {}, ""},
        {"por esquema",
         "http://s/x",
         {{"http_proxy", "p:1"}, {"https_proxy", "q:2"}},
         "http://p:1"},
        {"por esquema https",
         "https://s/x",
         {{"http_proxy", "p:1"}, {"https_proxy", "q:2"}},
         "http://q:2"},
        {"https sem o seu", "https://s/x", {{"http_proxy", "p:1"}}, ""},
        {"capitais", "http://s/x", {{"HTTP_PROXY", "P:1"}}, "http://P:1"},
        {"minusculas primeiro",
         "http://s/x",
         {{"HTTP_PROXY", "a:1"}, {"http_proxy", "b:2"}},
         "http://b:2"},
        {"vazia conta como ausente",
         "http://s/x",
         {{"http_proxy", " "}, {"HTTP_PROXY", "a:1"}},
         "http://a:1"},
        {"all_proxy vence",
         "https://s/x",
         {{"all_proxy", "socks5://t"}, {"https_proxy", "q:2"}},
         "socks5://t:1080"},
        {"socks_server",
         "http://s/x",
         {{"SOCKS_SERVER", "t:9"}, {"SOCKS_VERSION", "4"}},
         "socks4://t:9"},
        {"no_proxy", "http://s.empresa/x", {{"http_proxy", "p:1"}, {"no_proxy", "empresa"}}, ""},
        {"NO_PROXY", "http://s.empresa/x", {{"http_proxy", "p:1"}, {"NO_PROXY", ".empresa"}}, ""},
        {"no_proxy de outro",
         "http://s.outra/x",
         {{"http_proxy", "p:1"}, {"no_proxy", "empresa"}},
         "http://p:1"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        // The variables come through a lookup function, so each case has its own environment and
        // the real one stays untouched.
        EXPECT_EQ(ProxyDoAmbiente(Endereco(c.url),
                                  [&](const char* nome) -> std::optional<std::string> {
                                      const auto v = c.vars.find(nome);
                                      // An absent name must give nullopt and not an empty string,
                                      // as the real environment tells the two apart.
                                      return v == c.vars.end()
                                                 ? std::nullopt
                                                 : std::optional<std::string>(v->second);
                                  }),
                  c.esperado);
    }
}

namespace {

// What `gsettings list-recursively org.gnome.system.proxy` prints, with some values changed.
std::string ListagemGnome(const std::map<std::string, std::string>& mudancas) {
    // Values are in the notation gsettings prints, with quotes around strings, so the changes
    // passed in must carry their own quotes.
    std::map<std::string, std::string> v = {
        {"autoconfig-url", "''"}, {"ignore-hosts", "['localhost', '127.0.0.0/8', '::1']"},
        {"mode", "'none'"},       {"use-same-proxy", "true"},
        {"http.host", "''"},      {"http.port", "8080"},
        {"https.host", "''"},     {"https.port", "0"},
        {"socks.host", "''"},     {"socks.port", "0"},
    };
    for (const auto& [k, valor] : mudancas) {
        v[k] = valor;
    }
    std::string texto;
    // The map is sorted by key, so the http lines come before the mode line. The reader under test
    // therefore cannot count on knowing the mode first.
    for (const auto& [k, valor] : v) {
        // A dot in the key marks a child schema: "http.host" becomes "org.gnome.system.proxy.http
        // host ''", while "mode" stays under the parent schema.
        const std::size_t ponto = k.find('.');
        texto += ponto == std::string::npos ? "org.gnome.system.proxy " + k + " " + valor + "\n"
                                            : "org.gnome.system.proxy." + k.substr(0, ponto) + " " +
                                                  k.substr(ponto + 1) + " " + valor + "\n";
    }
    return texto;
}

} // namespace

TEST(Proxy, ConfiguracaoDoGnome) {
    using TMudancas = std::map<std::string, std::string>;
    struct Case {
        std::string nome, url;
        TMudancas mudancas;
        std::string esperado;
    };
    // The port 8080 and use-same-proxy "true" come from the defaults of ListagemGnome, which is
    // why the https case below expects the http proxy.
    const TMudancas manual = {{"mode", "'manual'"}, {"http.host", "'proxy.empresa'"}};
    // An empty result means a direct connection. With use-same-proxy off, https needs a host of
    // its own; the socks host is used when no http host is set.
    const Case casos[] = {

        {"manual", "http://s/x", manual, "http://proxy.empresa:8080"},
        {"manual, o mesmo para https", "https://s/x", manual, "http://proxy.empresa:8080"},
        {"https proprio",
         "https://s/x",
         {{"mode", "'manual'"},
          {"use-same-proxy", "false"},
          {"http.host", "'p'"},
          {"https.host", "'q'"},
          {"https.port", "3129"}},
         "http://q:3129"},
        {"https sem o seu",
         "https://s/x",
         {{"mode", "'manual'"}, {"use-same-proxy", "false"}, {"http.host", "'p'"}},
         ""},
        {"socks",
         "https://s/x",
         {{"mode", "'manual'"}, {"socks.host", "'t'"}, {"socks.port", "1081"}},
         "socks5://t:1081"},
        {"ignore-hosts",
         "http://a.interno/x",
         {{"mode", "'manual'"},
          {"http.host", "'p'"},
          {"ignore-hosts", "['localhost', '*.interno']"}},
         ""},
        {"manual sem host", "http://s/x", {{"mode", "'manual'"}}, ""},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        // The result is an optional, and nullopt does not equal a string. Cases expecting "" thus
        // demand a decision to connect directly, not the lack of a decision.
        EXPECT_EQ(ProxyDoGnome(Endereco(c.url), ListagemGnome(c.mudancas)), c.esperado);
    }
    // Other modes leave the decision to the environment.
    EXPECT_FALSE(ProxyDoGnome(Endereco("http://s/x"), ListagemGnome({{"http.host", "'p'"}})));
    EXPECT_FALSE(ProxyDoGnome(Endereco("http://s/x"),
                              ListagemGnome({{"mode", "'auto'"}, {"http.host", "'p'"}})));
    // Empty output or an error message from gsettings counts as no decision, so the environment
    // can still be asked.
    EXPECT_FALSE(ProxyDoGnome(Endereco("http://s/x"), "").has_value());
    EXPECT_FALSE(ProxyDoGnome(Endereco("http://s/x"), "No such schema\n").has_value());

    // The value may be a list separated by colons, where one matching name is enough.
    for (const char* sim : {"GNOME", "ubuntu:GNOME", "Unity", "X-Cinnamon", "Budgie:GNOME"}) {
        EXPECT_TRUE(DesktopUsaProxyDoGnome(sim)) << sim;
    }
    // Names are compared whole, so "GNOMEX" does not pass for GNOME.
    for (const char* nao : {"", "KDE", "XFCE", "LXQt", "GNOMEX"}) {
        EXPECT_FALSE(DesktopUsaProxyDoGnome(nao)) << nao;
    }
}

#ifndef _WIN32

namespace {

// The desktop variable is cleared along with the proxy ones, so that a GNOME session running the
// tests does not bring its own settings into the result.
const char* const KVariaveisProxy[] = {
    "http_proxy", "HTTP_PROXY", "https_proxy",  "HTTPS_PROXY",   "all_proxy",          "ALL_PROXY",
    "no_proxy",   "NO_PROXY",   "SOCKS_SERVER", "SOCKS_VERSION", "XDG_CURRENT_DESKTOP"};

} // namespace

TEST(ProxyDoSistema, AmbienteSemDesktop) {
    nTeste::TnAmbienteTeste amb;
    for (const char* v : KVariaveisProxy) {
        amb.Remover(v);
    }
    EXPECT_EQ(ProxyParaUrl("https://servico.empresa/arquivo/upload"), "");
    amb.Definir("HTTPS_PROXY", "proxy.empresa:3128");
    amb.Definir("no_proxy", "interno");
    EXPECT_EQ(ProxyParaUrl("https://servico.empresa/arquivo/upload"), "http://proxy.empresa:3128");
    EXPECT_EQ(ProxyParaUrl("https://a.interno/arquivo/upload"), "");
    EXPECT_EQ(ProxyParaUrl("https://127.0.0.1:9/arquivo/upload"), "");
    EXPECT_EQ(ProxyParaUrl("https://localhost:9/arquivo/upload"), "");
    EXPECT_EQ(ProxyParaUrl("https:///arquivo/upload"), "");
}

TEST(ProxyDoSistema, DesktopGnomeLidoPeloGsettings) {
    // gsettings itself, on a settings file of this test's own (GIO's keyfile backend).
    nTeste::TPastaTemporaria pasta{"orvane_gsettings_"};
    nTeste::TnAmbienteTeste amb;
    for (const char* v : KVariaveisProxy) {
        amb.Remover(v);
    }
    amb.Definir("GSETTINGS_BACKEND", "keyfile");
    amb.Definir("XDG_CONFIG_HOME", pasta.path().string());
    auto gsettings = [](const std::string& args) {
        ASSERT_EQ(std::system(("gsettings set org.gnome.system.proxy" + args).c_str()), 0) << args;
    };
    gsettings(" mode manual");
    gsettings(".http host proxy.gnome");
    gsettings(".http port 3130");
    gsettings(" ignore-hosts \"['localhost', '*.interno']\"");
    amb.Definir("http_proxy", "proxy.ambiente:1");

    // Without a GNOME-family desktop the environment decides, as for the browser.
    EXPECT_EQ(ProxyParaUrl("http://servico.empresa/x"), "http://proxy.ambiente:1");
    amb.Definir("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_EQ(ProxyParaUrl("http://servico.empresa/x"), "http://proxy.gnome:3130");
    EXPECT_EQ(ProxyParaUrl("https://servico.empresa/x"), "http://proxy.gnome:3130");
    EXPECT_EQ(ProxyParaUrl("http://a.interno/x"), "");
    // Not in manual mode, the environment decides, which the chat page reads too.
    gsettings(" mode none");
    EXPECT_EQ(ProxyParaUrl("http://servico.empresa/x"), "http://proxy.ambiente:1");
    gsettings(" mode manual");
    // No gsettings to ask: the environment again.
    amb.Definir("PATH", pasta.path().string());
    EXPECT_EQ(ProxyParaUrl("http://servico.empresa/x"), "http://proxy.ambiente:1");
}

#endif
