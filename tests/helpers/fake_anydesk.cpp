// Behaves as much of AnyDesk as the client relies on. Started without arguments it shows a
// top-level window and stays until SIGTERM (or a minute at most); with "--get-id" it prints
// this machine's address. Driven by the environment it inherits:
//   ORVANE_FAKE_ANYDESK_LOG       file that gets one line per run: working folder|arguments
//   ORVANE_FAKE_ANYDESK_PIDS      file that gets the process id of every windowed run
//   ORVANE_FAKE_ANYDESK_ID        what "--get-id" prints, exactly
//   ORVANE_FAKE_ANYDESK_TITULO    the window's title (default "AnyDesk")
//   ORVANE_FAKE_ANYDESK_ATRASO_MS wait before the window appears (default 0)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t gTerminar = 0;

void AoTerminar(int) {
    gTerminar = 1;
}

std::string Ambiente(const char* nome, const char* padrao = "") {
    const char* v = std::getenv(nome);
    return v ? v : padrao;
}

void Acrescentar(const std::string& arquivo, const std::string& linha) {
    if (arquivo.empty()) {
        return;
    }
    if (FILE* f = std::fopen(arquivo.c_str(), "a")) {
        std::fputs((linha + "\n").c_str(), f);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char** argv) {
    char pasta[4096] = {};
    if (getcwd(pasta, sizeof pasta) == nullptr) {
        pasta[0] = '\0';
    }
    std::string args;
    bool consulta = false;
    for (int i = 1; i < argc; ++i) {
        args += (i > 1 ? " " : "") + std::string(argv[i]);
        consulta = consulta || std::strcmp(argv[i], "--get-id") == 0;
    }
    Acrescentar(Ambiente("ORVANE_FAKE_ANYDESK_LOG"), std::string(pasta) + "|" + args);
    if (consulta) {
        const std::string id = Ambiente("ORVANE_FAKE_ANYDESK_ID");
        std::fwrite(id.data(), 1, id.size(), stdout);
        return 0;
    }

    std::signal(SIGTERM, AoTerminar);
    Acrescentar(Ambiente("ORVANE_FAKE_ANYDESK_PIDS"), std::to_string(getpid()));
    std::this_thread::sleep_for(std::chrono::milliseconds(
        std::atoi(Ambiente("ORVANE_FAKE_ANYDESK_ATRASO_MS", "0").c_str())));

    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        return 1;
    }
    const std::string titulo = Ambiente("ORVANE_FAKE_ANYDESK_TITULO", "AnyDesk");
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 100, 0, 0, 0);
    XStoreName(d, w, titulo.c_str());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False),
                    XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(titulo.data()),
                    static_cast<int>(titulo.size()));
    XMapWindow(d, w);
    XSync(d, False);
    for (int i = 0; i < 600 && !gTerminar; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return 0;
}
