// The demo support service: the pages the client shows, the upload endpoint, and the
// read-back and command queue that the end-to-end tests use to drive the client through its
// page. Everything listens on 127.0.0.1 only.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nDemoServico {

struct TConfiguracao {
    int porta = 0;            // 0: any free port
    int portaEstrangeira = 0; // the second origin; 0: any free port
    std::filesystem::path pastaUploads;
    std::vector<std::string> roteiro;
    int intervaloRoteiroMs = 500;
    std::string urlFrame; // a frame every chat page embeds from the start (e.g. a broken one)
};

class TnDemoServico {
public:
    explicit TnDemoServico(TConfiguracao config);
    // Binds both origins; false when a port cannot be had.
    bool Vincular();
    int Porta() const { return FPorta; }
    int PortaEstrangeira() const { return FPortaEstrangeira; }
    std::string Url() const;
    std::string UrlEstrangeira() const;
    // Serves until Parar; the foreign origin runs on its own thread.
    void Servir();
    void Parar();

private:
    void Rotear(httplib::Server& servidor, bool principal);
    void RegistrarRequisicao(const httplib::Request& req, const httplib::Response& res);
    void ResponderChat(const httplib::Request& req, httplib::Response& res);
    void ResponderServico(const httplib::Request& req, httplib::Response& res, bool novo);
    void ResponderUpload(const httplib::Request& req, httplib::Response& res);
    void ResponderArquivo(const httplib::Request& req, httplib::Response& res);
    void GuardarChamada(const httplib::Request& req, httplib::Response& res);
    double Agora() const;

    TConfiguracao FConfig;
    httplib::Server FServidor;
    httplib::Server FServidorEstrangeiro;
    int FPorta = 0;
    int FPortaEstrangeira = 0;
    std::chrono::steady_clock::time_point FInicio = std::chrono::steady_clock::now();

    std::mutex FMutex;
    nlohmann::json FChamadas = nlohmann::json::array();
    nlohmann::json FRequisicoes = nlohmann::json::array();
    nlohmann::json FUploads = nlohmann::json::array();
    nlohmann::json FBench = nlohmann::json::array();
    std::deque<nlohmann::json> FComandos;
    int FStatusUpload = 200;
    // Set by Parar, so that an answer held back on purpose gives up at once.
    std::atomic<bool> FParando{false};
};

} // namespace nDemoServico
