// The demo support service: a local stand-in for the hosted support application, for trying
// the client by hand (scripts/demo) and for the end-to-end tests.
//
//   orvane_demo [--port N] [--foreign-port N] [--upload-dir DIR]
//               [--script CMD]... [--script-delay-ms MS] [--frame-url URL]
//
// --frame-url makes every chat page embed that address in a frame from the start (a frame
// that fails to load tests the client's load-error handling while it is loading).
//
// The first line on stdout is the service's address; the second the address of a second
// origin that serves the foreign pages.
#include "nDemoServico_U.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <random>

namespace {

nDemoServico::TnDemoServico* gServico = nullptr;

void AoSinal(int) {
    if (gServico) {
        gServico->Parar();
    }
}

bool LerInteiro(const char* texto, int& valor) {
    char* fim = nullptr;
    long v = std::strtol(texto, &fim, 10);
    if (fim == texto || *fim != '\0' || v < 0 || v > 65535 * 1000L) {
        return false;
    }
    valor = static_cast<int>(v);
    return true;
}

int Uso() {
    std::cerr << "uso: orvane_demo [--port N] [--foreign-port N] [--upload-dir PASTA] "
                 "[--script COMANDO]... [--script-delay-ms MS] [--frame-url URL]\n";
    return 2;
}

std::filesystem::path PastaTemporaria() {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        auto p = std::filesystem::temp_directory_path() /
                 ("orvane-demo-" + std::to_string(rd() % 1000000000u));
        std::error_code ec;
        if (std::filesystem::create_directory(p, ec)) {
            return p;
        }
    }
    return std::filesystem::temp_directory_path();
}

} // namespace

int main(int argc, char** argv) {
    nDemoServico::TConfiguracao config;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool temValor = i + 1 < argc;
        if (arg == "--port" && temValor) {
            if (!LerInteiro(argv[++i], config.porta) || config.porta > 65535) {
                return Uso();
            }
        } else if (arg == "--foreign-port" && temValor) {
            if (!LerInteiro(argv[++i], config.portaEstrangeira) ||
                config.portaEstrangeira > 65535) {
                return Uso();
            }
        } else if (arg == "--upload-dir" && temValor) {
            config.pastaUploads = argv[++i];
        } else if (arg == "--script" && temValor) {
            config.roteiro.push_back(argv[++i]);
        } else if (arg == "--frame-url" && temValor) {
            config.urlFrame = argv[++i];
        } else if (arg == "--script-delay-ms" && temValor) {
            if (!LerInteiro(argv[++i], config.intervaloRoteiroMs)) {
                return Uso();
            }
        } else {
            return Uso();
        }
    }
    if (config.pastaUploads.empty()) {
        config.pastaUploads = PastaTemporaria();
    }
    std::error_code ec;
    std::filesystem::create_directories(config.pastaUploads, ec);

    nDemoServico::TnDemoServico servico(config);
    if (!servico.Vincular()) {
        std::cerr << "Não foi possível abrir a porta do serviço de demonstração.\n";
        return 1;
    }
    gServico = &servico;
    std::signal(SIGTERM, AoSinal);
    std::signal(SIGINT, AoSinal);
    std::cout << "Demo service: " << servico.Url() << std::endl;
    std::cout << "Foreign origin: " << servico.UrlEstrangeira() << std::endl;
    std::cout << "Uploads: " << config.pastaUploads.string() << std::endl;
    servico.Servir();
    return 0;
}
