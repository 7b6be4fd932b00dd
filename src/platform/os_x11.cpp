// X11 half of the POSIX backend: top-level windows of the desktop, any process, by title.
// Each call opens its own display connection, so it never shares Xlib state with Qt's.
#include "platform/nPlatform_U.h"
#include "platform/nUtf8_U.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace nPlatform {

namespace {

// Windows can vanish between listing and asking for their title; Xlib's default error
// handler would end the process for that. Errors on our own connections are ignored, all
// others go to the handler that was installed before.
std::mutex gTravaConexoes;
std::set<Display*> gConexoes;
XErrorHandler gTratadorAnterior = nullptr;

int TratarErro(Display* d, XErrorEvent* e) {
    {
        std::lock_guard<std::mutex> lock(gTravaConexoes);
        if (gConexoes.count(d) != 0) {
            return 0;
        }
    }
    return gTratadorAnterior != nullptr ? gTratadorAnterior(d, e) : 0;
}

class TConexao {
public:
    TConexao() {
        const char* nome = std::getenv("DISPLAY");
        if (nome == nullptr || *nome == '\0') {
            return;
        }
        static std::once_flag instalado;
        std::call_once(instalado, [] { gTratadorAnterior = XSetErrorHandler(TratarErro); });
        FDisplay = XOpenDisplay(nome);
        if (FDisplay != nullptr) {
            std::lock_guard<std::mutex> lock(gTravaConexoes);
            gConexoes.insert(FDisplay);
        }
    }
    ~TConexao() {
        if (FDisplay == nullptr) {
            return;
        }
        XSync(FDisplay, False);
        {
            std::lock_guard<std::mutex> lock(gTravaConexoes);
            gConexoes.erase(FDisplay);
        }
        XCloseDisplay(FDisplay);
    }
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    Display* d() const { return FDisplay; }

private:
    Display* FDisplay = nullptr;
};

// Reads a property as raw items; empty when it is missing or of another type.
std::vector<unsigned char> LerPropriedade(Display* d, Window w, Atom prop, Atom tipo, int& formato,
                                          unsigned long& itens) {
    Atom tipoReal = None;
    unsigned long restante = 0;
    unsigned char* dados = nullptr;
    itens = 0;
    formato = 0;
    std::vector<unsigned char> r;
    if (XGetWindowProperty(d, w, prop, 0, 1L << 20, False, tipo, &tipoReal, &formato, &itens,
                           &restante, &dados) == Success &&
        dados != nullptr) {
        if (tipoReal == tipo || tipo == AnyPropertyType) {
            // Xlib hands 32-bit items as longs.
            const std::size_t tam = formato == 32   ? sizeof(long)
                                    : formato == 16 ? sizeof(short)
                                                    : 1;
            r.assign(dados, dados + itens * tam);
        } else {
            itens = 0;
        }
        XFree(dados);
    }
    return r;
}

std::string Latin1ParaUtf8(const unsigned char* s, std::size_t n) {
    std::string r;
    for (std::size_t i = 0; i < n; ++i) {
        AcrescentarUtf8(r, s[i]);
    }
    return r;
}

// The title a window manager shows: _NET_WM_NAME when set, else the classic WM_NAME.
bool TituloDaJanela(Display* d, Window w, std::string& titulo) {
    const Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    int formato = 0;
    unsigned long itens = 0;
    std::vector<unsigned char> v = LerPropriedade(d, w, netWmName, utf8, formato, itens);
    if (formato == 8 && itens > 0) {
        titulo.assign(v.begin(), v.end());
        return true;
    }
    XTextProperty prop{};
    if (XGetWMName(d, w, &prop) == 0 || prop.value == nullptr) {
        return false;
    }
    bool ok = false;
    if (prop.encoding == XA_STRING) {
        titulo = Latin1ParaUtf8(prop.value, prop.nitems);
        ok = true;
    } else if (prop.encoding == utf8) {
        titulo.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
        ok = true;
    } else {
        char** lista = nullptr;
        int n = 0;
        if (Xutf8TextPropertyToTextList(d, &prop, &lista, &n) >= Success && lista != nullptr) {
            if (n > 0 && lista[0] != nullptr) {
                titulo = lista[0];
                ok = true;
            }
            XFreeStringList(lista);
        }
    }
    XFree(prop.value);
    return ok;
}

std::vector<Window> Filhas(Display* d, Window w) {
    Window raiz = 0, pai = 0;
    Window* filhas = nullptr;
    unsigned int n = 0;
    std::vector<Window> r;
    if (XQueryTree(d, w, &raiz, &pai, &filhas, &n) != 0 && filhas != nullptr) {
        r.assign(filhas, filhas + n);
        XFree(filhas);
    }
    return r;
}

// The client windows the window manager lists, then the root's children and, since window
// managers put clients inside frames, the frames' children.
Window ProcurarJanela(Display* d, const std::string& titulo) {
    const Window raiz = DefaultRootWindow(d);
    std::vector<Window> candidatas;
    int formato = 0;
    unsigned long itens = 0;
    const Atom lista = XInternAtom(d, "_NET_CLIENT_LIST", False);
    std::vector<unsigned char> v = LerPropriedade(d, raiz, lista, XA_WINDOW, formato, itens);
    if (formato == 32) {
        const long* ids = reinterpret_cast<const long*>(v.data());
        for (unsigned long i = 0; i < itens; ++i) {
            candidatas.push_back(static_cast<Window>(ids[i]));
        }
    }
    for (Window w : Filhas(d, raiz)) {
        candidatas.push_back(w);
        for (Window c : Filhas(d, w)) {
            candidatas.push_back(c);
        }
    }
    std::string t;
    for (Window w : candidatas) {
        t.clear();
        if (TituloDaJanela(d, w, t) && t == titulo) {
            return w;
        }
    }
    return None;
}

// Shown: mapped now, or in the window manager's care (WM_STATE normal or iconic, e.g.
// minimised). A window made and not yet mapped, or withdrawn, is neither.
bool FoiMostrada(Display* d, Window w) {
    XWindowAttributes atributos{};
    if (XGetWindowAttributes(d, w, &atributos) != 0 && atributos.map_state != IsUnmapped) {
        return true;
    }
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    int formato = 0;
    unsigned long itens = 0;
    const std::vector<unsigned char> v = LerPropriedade(d, w, wmState, wmState, formato, itens);
    if (formato != 32 || itens < 1) {
        return false;
    }
    const long estado = reinterpret_cast<const long*>(v.data())[0];
    return estado == NormalState || estado == IconicState;
}

bool GerenciadorSuporta(Display* d, Atom recurso) {
    int formato = 0;
    unsigned long itens = 0;
    const Atom suportados = XInternAtom(d, "_NET_SUPPORTED", False);
    std::vector<unsigned char> v =
        LerPropriedade(d, DefaultRootWindow(d), suportados, XA_ATOM, formato, itens);
    if (formato != 32) {
        return false;
    }
    const long* atoms = reinterpret_cast<const long*>(v.data());
    return std::find(atoms, atoms + itens, static_cast<long>(recurso)) != atoms + itens;
}

} // namespace

bool JanelaExiste(const std::string& titulo) {
    if (titulo.empty()) {
        return false;
    }
    TConexao conexao;
    return conexao.d() != nullptr && ProcurarJanela(conexao.d(), titulo) != None;
}

bool JanelaMostrada(const std::string& titulo) {
    if (titulo.empty()) {
        return false;
    }
    TConexao conexao;
    if (conexao.d() == nullptr) {
        return false;
    }
    const Window w = ProcurarJanela(conexao.d(), titulo);
    return w != None && FoiMostrada(conexao.d(), w);
}

std::optional<TMargensMoldura> PedirMargensMoldura(unsigned long janela, int limiteMs) {
    TConexao conexao;
    Display* d = conexao.d();
    if (d == nullptr || janela == 0) {
        return std::nullopt;
    }
    const Atom pedido = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extensoes = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    if (!GerenciadorSuporta(d, pedido)) {
        return std::nullopt;
    }
    auto ler = [&]() -> std::optional<TMargensMoldura> {
        int formato = 0;
        unsigned long itens = 0;
        const std::vector<unsigned char> v =
            LerPropriedade(d, janela, extensoes, XA_CARDINAL, formato, itens);
        if (formato != 32 || itens < 4) {
            return std::nullopt;
        }
        const long* m = reinterpret_cast<const long*>(v.data());
        return TMargensMoldura{static_cast<int>(m[0]), static_cast<int>(m[1]),
                               static_cast<int>(m[2]), static_cast<int>(m[3])};
    };
    // The answer is a property the window manager sets on the window (EWMH).
    XSelectInput(d, janela, PropertyChangeMask);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = janela;
    ev.xclient.message_type = pedido;
    ev.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &ev);
    XFlush(d);
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(limiteMs);
    for (;;) {
        while (XPending(d) > 0) {
            XNextEvent(d, &ev);
            if (ev.type == PropertyNotify && ev.xproperty.atom == extensoes) {
                return ler();
            }
        }
        const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(
                               prazo - std::chrono::steady_clock::now())
                               .count();
        if (falta <= 0) {
            // Set before we listened, or never: what is there, if anything.
            return ler();
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(falta));
    }
}

namespace {

// Where the visual is remembered for this display: a file named by a key of the display, the
// visuals its server offers (their numbers belong to the server's run) and the variables by
// which a user steers the OpenGL library's choice. Empty without a private folder.
std::string ArquivoDoVisualOpenGL(Display* d) {
    const std::string pasta = PastaPrivadaDeExecucao();
    if (pasta.empty()) {
        return {};
    }
    std::ostringstream chave;
    chave << DisplayString(d) << '\n' << ServerVendor(d) << '\n' << VendorRelease(d) << '\n';
    XVisualInfo modelo{};
    int n = 0;
    XVisualInfo* visuais = XGetVisualInfo(d, VisualNoMask, &modelo, &n);
    for (int i = 0; i < n; ++i) {
        const XVisualInfo& v = visuais[i];
        chave << std::hex << v.visualid << ':' << v.screen << ':' << v.depth << ':' << v.c_class
              << ':' << v.red_mask << ':' << v.green_mask << ':' << v.blue_mask << ' ';
    }
    if (visuais != nullptr) {
        XFree(visuais);
    }
    for (const char* nome :
         {"LIBGL_ALWAYS_SOFTWARE", "LIBGL_ALWAYS_INDIRECT", "__GLX_VENDOR_LIBRARY_NAME",
          "MESA_LOADER_DRIVER_OVERRIDE", "GALLIUM_DRIVER", "LD_LIBRARY_PATH"}) {
        const char* valor = std::getenv(nome);
        chave << '\n' << nome << '=' << (valor != nullptr ? valor : "");
    }
    return pasta + "/orvane-visual-opengl-" + NomeDaChave(chave.str());
}

bool VisualDaTela(Display* d, unsigned long visual) {
    XVisualInfo modelo{};
    modelo.visualid = visual;
    int n = 0;
    XVisualInfo* achados = XGetVisualInfo(d, VisualIDMask, &modelo, &n);
    if (achados != nullptr) {
        XFree(achados);
    }
    return n > 0;
}

} // namespace

std::optional<TBarraTitulo> BarraTituloDoSistema() {
    return std::nullopt;
}

unsigned long VisualOpenGLLembrado() {
    TConexao conexao;
    Display* d = conexao.d();
    if (d == nullptr) {
        return 0;
    }
    const std::string arquivo = ArquivoDoVisualOpenGL(d);
    if (arquivo.empty()) {
        return 0;
    }
    const int fd = open(arquivo.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return 0;
    }
    char texto[32] = {};
    const ssize_t lidos = read(fd, texto, sizeof texto - 1);
    close(fd);
    if (lidos <= 0) {
        return 0;
    }
    char* fim = nullptr;
    errno = 0;
    const unsigned long visual = std::strtoul(texto, &fim, 16);
    if (errno != 0 || fim == texto || (*fim != '\n' && *fim != '\0') || visual == 0 ||
        !VisualDaTela(d, visual)) {
        return 0;
    }
    return visual;
}

void LembrarVisualOpenGL(unsigned long visual) {
    TConexao conexao;
    Display* d = conexao.d();
    if (d == nullptr || visual == 0 || !VisualDaTela(d, visual)) {
        return;
    }
    const std::string arquivo = ArquivoDoVisualOpenGL(d);
    if (arquivo.empty()) {
        return;
    }
    std::ostringstream texto;
    texto << std::hex << visual << '\n';
    // Written aside and renamed over, so that a launch reading it at the same moment gets the
    // old content or the new one, never a part.
    const std::string aparte = arquivo + "." + std::to_string(getpid());
    const int fd =
        open(aparte.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }
    const std::string s = texto.str();
    const bool escrito = write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
    close(fd);
    if (!escrito || rename(aparte.c_str(), arquivo.c_str()) != 0) {
        unlink(aparte.c_str());
    }
}

bool RestaurarEAtivarJanela(const std::string& titulo) {
    if (titulo.empty()) {
        return false;
    }
    TConexao conexao;
    Display* d = conexao.d();
    if (d == nullptr) {
        return false;
    }
    const Window w = ProcurarJanela(d, titulo);
    if (w == None) {
        return false;
    }
    // Mapping an iconic window asks the window manager to bring it back to the normal state,
    // which clears _NET_WM_STATE_HIDDEN.
    XMapRaised(d, w);
    const Atom ativa = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    if (GerenciadorSuporta(d, ativa)) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = ativa;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2; // from a pager: the window manager does not second-guess it
        ev.xclient.data.l[1] = CurrentTime;
        ev.xclient.data.l[2] = 0;
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
        // Without a window manager the window is viewable once the map is through.
        XSync(d, False);
        XWindowAttributes atributos{};
        if (XGetWindowAttributes(d, w, &atributos) != 0 && atributos.map_state == IsViewable) {
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
        }
    }
    XFlush(d);
    return true;
}

} // namespace nPlatform
