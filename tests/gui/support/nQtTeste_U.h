// Shared pieces of the gui tests: the one QApplication, a started engine with the page
// extension, waiting on the event loop, answering a modal box, a loopback HTTP peer and a
// default browser that records what it was asked to open. The Windows build (under Wine, no
// engine) has the first four.
#pragma once

#include "engine/nChromium_U.h"

#ifndef _WIN32
#include <httplib.h>
#endif

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace nQtTeste {

inline QApplication& App() {
    static int argc = 1;
    static char nome[] = "orvane_gui_test";
    static char* argv[] = {nome, nullptr};
    static QApplication* app = [] {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Runs the event loop until `cond` holds or `ms` pass; returns whether it held.
inline bool EsperarAte(const std::function<bool()>& cond, int ms = 20000) {
    QDeadlineTimer prazo(ms);
    while (!cond()) {
        if (prazo.hasExpired()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline void Processar(int ms) {
    QDeadlineTimer prazo(ms);
    while (!prazo.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The engine as the program starts it, with its folders under a temporary folder and the
// page extension "external" / "Notificar" registered.
inline TCefApplication& Engine() {
    static QTemporaryDir pasta;
    static TCefApplication* app = [] {
        App();
        auto* a = new TCefApplication;
        const QString raiz = pasta.path() + QStringLiteral("/engine_chrome/");
        a->EnableGPU = true;
        a->Cache = raiz + QStringLiteral("cache");
        a->Cookies = raiz + QStringLiteral("cookies");
        a->UserDataPath = raiz + QStringLiteral("User Data");
        a->OnWebKitInitialized = [a] {
            a->RegistrarExtensao(QStringLiteral("external"), QStringLiteral("Notificar"));
        };
        a->StartMainProcess();
        return a;
    }();
    GlobalCEFApp = app;
    return *app;
}

// Answers the next modal box: `responder` gets it (e.g. to read its text) and returns the
// button to click; polled until a box appears.
struct TnDialogoInfo {
    QString titulo;
    QString texto;
    // The text as the user gets it: what the accessibility tree says the box shows (markup, if
    // the box took its text for markup, rendered).
    QString textoLido;
    QRect geometria;    // the box's frame, on the screen
    QStringList botoes; // left to right
    bool visto = false;
};

inline void ResponderProximoDialogo(std::function<QAbstractButton*(QWidget*)> responder,
                                    TnDialogoInfo* info = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, responder, info] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (info) {
            info->visto = true;
            info->titulo = w->windowTitle();
            // QMessageBox and our own boxes name their text label alike.
            if (auto* rotulo = w->findChild<QLabel*>("qt_msgbox_label")) {
                info->texto = rotulo->text();
                if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rotulo)) {
                    info->textoLido = a->text(QAccessible::Name);
                }
            }
            auto botoes = w->findChildren<QPushButton*>();
            std::sort(botoes.begin(), botoes.end(), [w](QPushButton* a, QPushButton* b) {
                return a->mapTo(w, QPoint()).x() < b->mapTo(w, QPoint()).x();
            });
            for (auto* b : botoes) {
                info->botoes << b->text();
            }
        }
        if (QAbstractButton* b = responder(w)) {
            b->click();
        }
    });
    timer->start();
}

// The button of a modal box with this caption.
inline QAbstractButton* BotaoComTexto(QWidget* w, const QString& texto) {
    for (auto* b : w->findChildren<QAbstractButton*>()) {
        if (b->text() == texto) {
            return b;
        }
    }
    return nullptr;
}

// Holds Shift down for real while it lives, as a user does (the keyboard state of the moment is
// what the toolkit reads).
struct TnShift {
    explicit TnShift(bool segurar) : FSegurar(segurar) { Tecla(true); }
    ~TnShift() { Tecla(false); }
    TnShift(const TnShift&) = delete;
    TnShift& operator=(const TnShift&) = delete;

private:
    void Tecla(bool descer) {
        if (!FSegurar) {
            return;
        }
#ifdef _WIN32
        // Wine's X11 driver takes the modifiers from the X server's keyboard state: the key goes
        // down there, through Wine's way of starting a program of the host.
        QProcess::execute(QStringLiteral("start"),
                          {QStringLiteral("/wait"), QStringLiteral("/unix"),
                           QStringLiteral("/usr/bin/xdotool"),
                           descer ? QStringLiteral("keydown") : QStringLiteral("keyup"),
                           QStringLiteral("shift")});
        for (int i = 0; i < 100 && ((GetKeyState(VK_SHIFT) & 0x8000) != 0) != descer; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
#else
        QProcess::execute(QStringLiteral("xdotool"),
                          {descer ? QStringLiteral("keydown") : QStringLiteral("keyup"),
                           QStringLiteral("shift")});
#endif
    }
    bool FSegurar;
};

#ifdef _WIN32
// Answers the system's own file dialog titled `titulo` (the toolkit shows the native one on
// Windows) as a user does: types `caminho` into its name field and opens it, or cancels when
// `caminho` is empty. Runs beside the dialog's modal loop; join the thread once it is answered.
// `visto` tells whether such a dialog came.
inline std::thread ResponderDialogoNativo(const QString& titulo, const QString& caminho,
                                          std::atomic<bool>& visto) {
    return std::thread([titulo = titulo.toStdWString(), caminho = caminho.toStdWString(), &visto] {
        // Answered once it is shown, and again while it stays: a dialog still setting itself
        // up may let an early answer go.
        for (int i = 0; i < 600; ++i) {
            HWND dialogo = FindWindowW(L"#32770", titulo.c_str());
            if (dialogo == nullptr || !IsWindowVisible(dialogo)) {
                if (visto && dialogo == nullptr) {
                    return;
                }
                Sleep(50);
                continue;
            }
            visto = true;
            if (caminho.empty()) {
                PostMessageW(dialogo, WM_COMMAND, IDCANCEL, 0);
            } else {
                HWND nome = nullptr;
                EnumChildWindows(
                    dialogo,
                    [](HWND filho, LPARAM achado) -> BOOL {
                        wchar_t classe[32] = {};
                        GetClassNameW(filho, classe, 32);
                        if (lstrcmpiW(classe, L"Edit") == 0 && IsWindowVisible(filho)) {
                            *reinterpret_cast<HWND*>(achado) = filho;
                            return FALSE;
                        }
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&nome));
                if (nome != nullptr) {
                    SendMessageW(nome, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caminho.c_str()));
                }
                PostMessageW(dialogo, WM_COMMAND, IDOK, 0);
            }
            Sleep(500);
        }
    });
}
#endif

#ifndef _WIN32
// An HTTP peer on 127.0.0.1 with a random port serving fixed pages.
class TnServidorTeste {
public:
    TnServidorTeste() {
        // One request per connection: Chromium keeps idle connections open, which would hold
        // the server's stop for the keep-alive timeout.
        FServidor.set_keep_alive_max_count(1);
        FPorta = FServidor.bind_to_any_port("127.0.0.1");
        FServidor.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(FMutex);
            FPedidos.push_back(req.target);
            if (const auto r = FRedirecoes.find(req.path); r != FRedirecoes.end()) {
                res.set_redirect(r->second);
                return;
            }
            if (const auto a = FAnexos.find(req.path); a != FAnexos.end()) {
                res.set_header("Content-Disposition", "attachment; " + a->second.second);
                res.set_content(a->second.first, "application/octet-stream");
                return;
            }
            auto it = FPaginas.find(req.path);
            if (it == FPaginas.end()) {
                res.status = 404;
                res.set_content("<html><body>nada</body></html>", "text/html");
                return;
            }
            const std::chrono::milliseconds atraso = FAtraso.load();
            if (atraso.count() > 0) {
                std::this_thread::sleep_for(atraso);
            }
            res.set_content(it->second, "text/html; charset=utf-8");
        });
        FServidor.Post("/arquivo/upload", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(FMutex);
            if (FRespostaUpload.empty()) {
                res.status = 404;
                return;
            }
            res.set_content(FRespostaUpload, "application/json");
        });
        FThread = std::thread([this] { FServidor.listen_after_bind(); });
        while (!FServidor.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~TnServidorTeste() {
        FServidor.stop();
        FThread.join();
    }
    void Pagina(const std::string& caminho, const std::string& html) {
        std::lock_guard<std::mutex> trava(FMutex);
        FPaginas[caminho] = html;
    }
    // Serves `conteudo` at `caminho` as an attachment to download, named by the
    // Content-Disposition parameter `nome` ("anexo.bin" unless told).
    void Anexo(const std::string& caminho, const std::string& conteudo,
               const std::string& nome = "filename=\"anexo.bin\"") {
        std::lock_guard<std::mutex> trava(FMutex);
        FAnexos[caminho] = {conteudo, nome};
    }
    // Takes uploads at /arquivo/upload and answers each with `corpo` (404 until then).
    void RespostaUpload(const std::string& corpo) {
        std::lock_guard<std::mutex> trava(FMutex);
        FRespostaUpload = corpo;
    }
    // Answers `caminho` with a redirect to `destino` instead of a page.
    void Redirecionar(const std::string& caminho, const std::string& destino) {
        std::lock_guard<std::mutex> trava(FMutex);
        FRedirecoes[caminho] = destino;
    }
    // Delays every page served from now on (to look at what shows meanwhile).
    void Atraso(std::chrono::milliseconds ms) { FAtraso = ms; }
    // Request targets (path and query as sent) in order of arrival.
    std::vector<std::string> Pedidos() {
        std::lock_guard<std::mutex> trava(FMutex);
        return FPedidos;
    }
    int Porta() const { return FPorta; }
    // "http://host:port", for a host name of the same loopback peer (another origin).
    std::string Raiz(const std::string& host = "127.0.0.1") const {
        return "http://" + host + ":" + std::to_string(FPorta);
    }
    QString Url(const std::string& caminho) const {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(FPorta)
            .arg(QString::fromStdString(caminho));
    }

private:
    httplib::Server FServidor;
    int FPorta = 0;
    std::thread FThread;
    std::mutex FMutex;
    std::map<std::string, std::string> FPaginas;
    std::map<std::string, std::string> FRedirecoes;
    std::map<std::string, std::pair<std::string, std::string>> FAnexos;
    std::vector<std::string> FPedidos;
    std::string FRespostaUpload;
    std::atomic<std::chrono::milliseconds> FAtraso{std::chrono::milliseconds(0)};
};

// xdg-open without a desktop hands the address to $BROWSER: a script that records it.
class TnNavegadorGravador {
public:
    TnNavegadorGravador() {
        FArquivo = FPasta.filePath(QStringLiteral("aberto.txt"));
        const QString script = FPasta.filePath(QStringLiteral("navegador.sh"));
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(FArquivo).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("BROWSER", script.toLocal8Bit());
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_FULL_SESSION");
        qunsetenv("GNOME_DESKTOP_SESSION_ID");
    }
    ~TnNavegadorGravador() { qunsetenv("BROWSER"); }
    TnNavegadorGravador(const TnNavegadorGravador&) = delete;
    TnNavegadorGravador& operator=(const TnNavegadorGravador&) = delete;

    // The addresses opened so far, one a line, as the script wrote them.
    QString Registro() const {
        QFile f(FArquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The record without its final line break, once it is not empty or `esperarMs` pass.
    QString Aberto(int esperarMs = 0) const {
        QString r;
        EsperarAte(
            [&] {
                r = Registro().trimmed();
                return !r.isEmpty();
            },
            esperarMs);
        return r;
    }

private:
    QTemporaryDir FPasta;
    QString FArquivo;
};

// A loopback port that refuses connections: bound once and released, so nothing listens.
inline int PortaRecusada() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}
#endif

} // namespace nQtTeste
