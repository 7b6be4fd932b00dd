// Posts a 10 MiB file to a loopback service by SendPostData and by the curl command line,
// alternating, several times each; prints both medians and their ratio. Exits non-zero when
// SendPostData's median is more than 1.1 times curl's. SendPostData runs as the chat window
// runs it: on an upload worker whose progress reports and completion are queued to the
// window's thread (here the bench's own), timed from the start to the completion.
#include "upload/nHttpPost_U.h"
#include "upload/nThreadHttpPost_U.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr int KRodadas = 9;
constexpr std::size_t KTamanho = 10 * 1048576;
constexpr double KTeto = 1.1;

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double Medir(F&& f) {
    const auto t0 = Relogio::now();
    f();
    return std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
}

// The window's thread: tasks posted by the workers, run by whoever drains the queue.
struct TnFila {
    std::mutex trava;
    std::condition_variable mudou;
    std::deque<std::function<void()>> tarefas;

    void Postar(std::function<void()> f) {
        {
            std::lock_guard<std::mutex> l(trava);
            tarefas.push_back(std::move(f));
        }
        mudou.notify_one();
    }
    // Runs tasks as they come until `fim` holds after one of them.
    void RodarAte(const std::function<bool()>& fim) {
        while (!fim()) {
            std::function<void()> f;
            {
                std::unique_lock<std::mutex> l(trava);
                mudou.wait(l, [&] { return !tarefas.empty(); });
                f = std::move(tarefas.front());
                tarefas.pop_front();
            }
            f();
        }
    }
};

// One upload as the window makes it; counts the progress reports that reached the window.
void EnviarComoAJanela(TnFila& fila, const std::string& url, const std::string& arquivo,
                       int& relatos) {
    TThreadHttpPost t;
    t.SetarMetodo([url, arquivo] { return TnOrvaneUtils::SendPostData(url, arquivo); });
    t.SetOnProgress([&relatos](TThreadHttpPost*, int64_t, int64_t) { ++relatos; });
    t.Start();
    fila.RodarAte([&] { return t.Finished(); });
    if (!t.Erro().empty()) {
        throw std::runtime_error(t.Erro());
    }
}

} // namespace

int main() {
    std::random_device rd;
    const fs::path pasta =
        fs::temp_directory_path() / ("orvane_bench_upload_" + std::to_string(rd()));
    fs::create_directories(pasta);
    const fs::path arquivo = pasta / "dez_mb.bin";
    {
        std::mt19937 gerador(42);
        std::string bytes(KTamanho, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(gerador());
        }
        std::ofstream(arquivo, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }

    httplib::Server servidor;
    std::atomic<std::size_t> recebidos{0};
    servidor.Post("/arquivo/upload", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.has_file("File1")) {
            recebidos += req.get_file_value("File1").content.size();
        }
        res.set_content(
            "{\"name\":\"dez_mb.bin\",\"size\":10485760,\"url\":\"u\",\"thumbnailUrl\":\"t\"}",
            "application/json");
    });
    const int porta = servidor.bind_to_any_port("127.0.0.1");
    std::thread escuta([&] { servidor.listen_after_bind(); });
    while (!servidor.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(porta) + "/arquivo/upload";
    const std::string linhaCurl = "curl -s -o /dev/null -F 'File1=@" + arquivo.string() +
                                  ";type=application/octet-stream' '" + url + "'";

    TnFila fila;
    TThreadHttpPost::InstalarPostador([&fila](std::function<void()> f) { fila.Postar(f); });
    int relatos = 0;

    std::vector<double> nosso, curl;
    int status = 0;
    try {
        // One of each first, so neither pays for a cold start in the figures.
        EnviarComoAJanela(fila, url, arquivo.string(), relatos);
        if (std::system(linhaCurl.c_str()) != 0) {
            throw std::runtime_error("the curl command line failed");
        }
        recebidos = 0;
        relatos = 0;
        for (int i = 0; i < KRodadas; ++i) {
            nosso.push_back(
                Medir([&] { EnviarComoAJanela(fila, url, arquivo.string(), relatos); }));
            curl.push_back(Medir([&] {
                if (std::system(linhaCurl.c_str()) != 0) {
                    throw std::runtime_error("the curl command line failed");
                }
            }));
        }
        if (recebidos != 2 * KRodadas * KTamanho) {
            throw std::runtime_error("the service did not receive every byte");
        }
        const double mNosso = Mediana(nosso);
        const double mCurl = Mediana(curl);
        const double razao = mNosso / mCurl;
        std::printf("upload of 10 MiB over loopback, %d runs each\n", KRodadas);
        std::printf("  SendPostData median: %.1f ms (on the worker, %d progress reports in all)\n",
                    mNosso, relatos);
        std::printf("  curl command median: %.1f ms\n", mCurl);
        std::printf("  ratio: %.2f (target <= %.2f)\n", razao, KTeto);
        status = razao <= KTeto ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_upload: %s\n", e.what());
        status = 2;
    }
    TThreadHttpPost::InstalarPostador(nullptr);
    servidor.stop();
    escuta.join();
    std::error_code ec;
    fs::remove_all(pasta, ec);
    return status;
}
