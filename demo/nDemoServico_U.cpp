#include "nDemoServico_U.h"

#include "nDemoPaginas_U.h"
#include "nDemoTexto_U.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace nDemoServico {

using nlohmann::json;

namespace {

// A file name given in UTF-8, as a path (through char8_t: also right where the native
// encoding is not UTF-8).
std::filesystem::path CaminhoUtf8(const std::string& nome) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(nome.data()), nome.size()));
}

// Gives two lowercase digits per byte for at most `quantos` bytes, so shorter data gives a shorter
// text and empty data an empty one. The bytes 0x89 0x50 become "8950".
std::string PrimeirosBytesHex(const std::string& dados, size_t quantos) {
    static const char* digitos = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < dados.size() && i < quantos; ++i) {
        // Where char is signed, a byte above 0x7F would be negative and index before the digit
        // table, hence the unsigned type before the shift.
        auto c = static_cast<unsigned char>(dados[i]);
        hex.push_back(digitos[c >> 4]);
        hex.push_back(digitos[c & 15]);
    }
    return hex;
}

// Turns the token of a chat or request address into page data. A missing token and one that is not
// Base64 end the same way: tokenValido stays false, campos stays empty and the page is still
// served.
nDemoPaginas::TDadosPagina DadosDoToken(const std::map<std::string, std::string>& query) {
    nDemoPaginas::TDadosPagina dados;
    auto it = query.find("token");
    if (it == query.end()) {
        return dados;
    }
    auto bytes = nDemoTexto::DecodificarBase64(it->second);
    if (!bytes) {
        return dados;
    }
    // Set as soon as the Base64 decodes, before the fields are read, so it says nothing about
    // which fields the token holds.
    dados.tokenValido = true;
    // The decoded bytes are Windows-1252 and must be converted before the fields are read from
    // them, since the page goes out as UTF-8.
    dados.campos = nDemoTexto::LerCamposToken(nDemoTexto::DeWindows1252(*bytes));
    return dados;
}

// Pages never come from a cache: every load must reach the service, as the client expects of
// a live support application.
void Html(httplib::Response& res, const std::string& corpo) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(corpo, "text/html; charset=utf-8");
}

void Json(httplib::Response& res, const json& corpo) {
    res.set_header("Cache-Control", "no-store");
    // With its default handler dump throws on text that is not valid UTF-8. Recorded names and
    // addresses come from requests as they were sent, so bad bytes are replaced and the rest of
    // the list can still be read.
    res.set_content(corpo.dump(-1, ' ', false, json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

// The read-back and queue endpoints are polled all the time; keeping them out of the request
// log leaves there what the client itself asked for.
bool EhControle(const std::string& caminho) {
    // Compared with the whole path, which carries no query, so "/demo/info?x=1" matches too.
    // Addresses such as /demo/download and /demo/frame are not listed and do appear in the log. A
    // new endpoint that tests poll belongs here.
    static const char* controle[] = {"/demo/next-command", "/demo/calls",         "/demo/requests",
                                     "/demo/uploads",      "/demo/reset",         "/demo/commands",
                                     "/demo/actions",      "/demo/upload-status", "/demo/info",
                                     "/demo/comum.js",     "/demo/bench-results"};
    for (const char* c : controle) {
        if (caminho == c) {
            return true;
        }
    }
    return false;
}

// A file sent as an attachment: `size` bytes of a fixed pattern (DemoByte) named `name`;
// with `pause` (ms) the second half waits that long, with `fail` the connection is dropped
// after the first half.
void ResponderDownload(const httplib::Request& req, httplib::Response& res) {
    const std::string nome = req.has_param("name") ? req.get_param_value("name") : "arquivo.bin";
    const size_t tamanho = req.has_param("size")
                               ? std::strtoul(req.get_param_value("size").c_str(), nullptr, 10)
                               : 4096;
    // atoi gives 0 for text that is not a number, which means no pause.
    const int pausa = req.has_param("pause") ? std::atoi(req.get_param_value("pause").c_str()) : 0;
    const bool falhar = req.has_param("fail");
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Disposition",
                   "attachment; filename=\"" + nDemoTexto::NomeArquivoSeguro(nome) + "\"");
    if (falhar) {
        // In chunks, so that the broken-off end cannot be taken for the file's.
        res.set_chunked_content_provider(
            "application/octet-stream", [tamanho](size_t desde, httplib::DataSink& sink) {
                // The library calls this again with the offset reached so far. The call at 0 sends
                // the first half; the next returns false, which ends the response without its
                // closing chunk. With size=10 the client gets 5 bytes and then a broken
                // connection.
                if (desde > 0) {
                    return false;
                }
                std::string bloco;
                for (size_t i = 0; i < tamanho / 2; ++i) {
                    bloco.push_back(static_cast<char>(nDemoTexto::ByteDemo(i)));
                }
                return sink.write(bloco.data(), bloco.size());
            });
        return;
    }
    res.set_content_provider(tamanho, "application/octet-stream",
                             [tamanho, pausa](size_t desde, size_t, httplib::DataSink& sink) {
                                 const size_t metade = tamanho / 2;
                                 // The provider is called until `tamanho` bytes are out. With
                                 // size=10 the call at 0 sends bytes 0 to 4, and the call at 5
                                 // sleeps and then sends 5 to 9. With size=1 the half is 0, so
                                 // `desde > 0` keeps the only call from pausing.
                                 if (desde >= metade && desde > 0) {
                                     if (pausa > 0) {
                                         std::this_thread::sleep_for(
                                             std::chrono::milliseconds(pausa));
                                     }
                                 }
                                 const size_t fim = desde < metade ? metade : tamanho;
                                 std::string bloco;
                                 // The pattern depends on the absolute offset, so the second half
                                 // continues the first and a receiver can check each byte by its
                                 // position.
                                 for (size_t i = desde; i < fim; ++i) {
                                     bloco.push_back(static_cast<char>(nDemoTexto::ByteDemo(i)));
                                 }
                                 return sink.write(bloco.data(), bloco.size());
                             });
}

} // namespace

// Nothing listens yet. The route handlers capture `this`, so the object must stay at its address
// for as long as the servers run.
TnDemoServico::TnDemoServico(TConfiguracao config) : FConfig(std::move(config)) {
    Rotear(FServidor, true);
    Rotear(FServidorEstrangeiro, false);
}

// Port 0 takes any free port, another value takes just that port, and -1 marks a failure. Binding
// is separate from serving so that the addresses are known, and a taken port is reported, before
// Servir blocks.
bool TnDemoServico::Vincular() {
    FPorta = FConfig.porta == 0
                 ? FServidor.bind_to_any_port("127.0.0.1")
                 : (FServidor.bind_to_port("127.0.0.1", FConfig.porta) ? FConfig.porta : -1);
    if (FPorta <= 0) {
        return false;
    }
    // The host is the same and only the port differs. Browsers count the port as part of the
    // origin, which is enough to make this server's pages foreign to the main one's.
    FPortaEstrangeira =
        FConfig.portaEstrangeira == 0
            ? FServidorEstrangeiro.bind_to_any_port("127.0.0.1")
            : (FServidorEstrangeiro.bind_to_port("127.0.0.1", FConfig.portaEstrangeira)
                   ? FConfig.portaEstrangeira
                   : -1);
    return FPortaEstrangeira > 0;
}

// Valid only after Vincular has succeeded, since that is where FPorta gets the real port, also
// when the configuration asked for 0.
std::string TnDemoServico::Url() const {
    return "http://127.0.0.1:" + std::to_string(FPorta);
}

std::string TnDemoServico::UrlEstrangeira() const {
    return "http://127.0.0.1:" + std::to_string(FPortaEstrangeira);
}

// The foreign server listens on a thread of its own and the main one on the caller's, so this
// returns only once the main server has stopped.
void TnDemoServico::Servir() {
    std::thread estrangeiro([this] { FServidorEstrangeiro.listen_after_bind(); });
    FServidor.listen_after_bind();
    // If only the main server ended, the foreign one would still be listening and the join below
    // would wait for it.
    FServidorEstrangeiro.stop();
    estrangeiro.join();
}

void TnDemoServico::Parar() {
    // Set before the stops so that a request held in /demo/sem-resposta notices within about 100
    // ms. The server waits for its running handlers before listen_after_bind returns, so such a
    // request would otherwise delay the shutdown.
    FParando = true;
    FServidor.stop();
    FServidorEstrangeiro.stop();
}

// Milliseconds since FInicio on the steady clock, which a change of the system time does not move.
// Calls, requests and uploads all take their "t" from here and can be compared with each other.
double TnDemoServico::Agora() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - FInicio)
        .count();
}

// Called once per server. The routes above the `principal` test exist on both, the rest on the
// main one only, and both servers' handlers work on the same lists and queue.
void TnDemoServico::Rotear(httplib::Server& s, bool principal) {
    // The library calls the logger when the response is done, so the recorded status is the one
    // that was sent.
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        RegistrarRequisicao(req, res);
    });
    s.Get("/demo/comum.js", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(nDemoPaginas::ScriptComum(), "text/javascript; charset=utf-8");
    });
    // Accepted on both servers, so calls from the foreign origin's page land in the same list.
    // Reading them back is a route of the main server only.
    s.Post("/demo/calls", [this](const httplib::Request& req, httplib::Response& res) {
        GuardarChamada(req, res);
    });
    s.Get("/demo/next-command", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(FMutex);
        if (FComandos.empty()) {
            res.status = 204;
            return;
        }
        // Reading and removing happen under one lock, so each queued command goes to a single
        // poller, oldest first. Pages of both origins draw on the same queue, and whichever asks
        // first gets the command.
        json acao = FComandos.front();
        FComandos.pop_front();
        Json(res, acao);
    });
    // An answer that never comes while the service runs (a request the page waits on).
    s.Get("/demo/sem-resposta", [this](const httplib::Request&, httplib::Response& res) {
        // Waits up to 1200 times 100 ms, that is 120 seconds, in short sleeps so that FParando is
        // checked between them. The wait occupies one worker thread.
        for (int i = 0; i < 1200 && !FParando; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        res.status = 204;
    });
    s.Get("/demo/foreign", [](const httplib::Request&, httplib::Response& res) {
        Html(res, nDemoPaginas::PaginaEstrangeira());
    });
    s.Get("/demo/frame", [](const httplib::Request&, httplib::Response& res) {
        Html(res, nDemoPaginas::PaginaFrame());
    });
    // Everything below is left out of the foreign server, which answers those addresses with 404.
    if (!principal) {
        return;
    }

    s.Get("/api/atendimentocliente",
          [this](const httplib::Request& req, httplib::Response& res) { ResponderChat(req, res); });
    s.Get(R"(/api/servicos/novo/?)", [this](const httplib::Request& req, httplib::Response& res) {
        ResponderServico(req, res, true);
    });
    s.Get(R"(/api/servicos/listar/?)", [this](const httplib::Request& req, httplib::Response& res) {
        ResponderServico(req, res, false);
    });
    s.Post("/arquivo/upload", [this](const httplib::Request& req, httplib::Response& res) {
        ResponderUpload(req, res);
    });
    // A service root under /desvio/<kind> serves its chat and request addresses in ways that
    // leave no page or replace the page while it loads: "vazio" answers 204 No Content,
    // "download" sends a file to save, "script" is a page whose script moves on at once to
    // the real address while a slow picture still holds its own load open.
    s.Get(R"(/desvio/(vazio|download|script)(/api/.*))",
          [](const httplib::Request& req, httplib::Response& res) {
              // The second group of the pattern is the real address without its /desvio prefix,
              // which the script kind needs to move on to.
              const std::string tipo = req.matches[1];
              if (tipo == "vazio") {
                  res.status = 204;
              } else if (tipo == "download") {
                  res.set_header("Content-Disposition", "attachment; filename=\"chamado.bin\"");
                  res.set_content(std::string(4096, 'x'), "application/octet-stream");
              } else {
                  const std::string destino =
                      std::string(req.matches[2]) + req.target.substr(req.path.size());
                  // The page for /desvio/script/api/atendimentocliente?token=abc goes to
                  // /api/atendimentocliente?token=abc: the path comes from the match, and the
                  // query is cut from the target as it was sent. TextoJson makes the address a
                  // quoted script string.
                  Html(res, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>"
                            "location.replace(" +
                                nDemoTexto::TextoJson(destino) +
                                ");</script></head><body><img src=\"/demo/lento\"></body></html>");
              }
          });
    s.Get("/demo/lento", [](const httplib::Request&, httplib::Response& res) {
        // Long enough for the script page to have moved on while its picture is still pending.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        res.status = 204;
    });
    s.Get(R"(/arquivo/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        ResponderArquivo(req, res);
    });

    s.Get("/demo/download",
          [](const httplib::Request& req, httplib::Response& res) { ResponderDownload(req, res); });

    // With ports left to the system, this is how a test that knows only the main address learns
    // the foreign one and the folder where uploads land.
    s.Get("/demo/info", [this](const httplib::Request&, httplib::Response& res) {
        Json(res, {{"url", Url()},
                   {"foreign", UrlEstrangeira()},
                   {"uploadDir", FConfig.pastaUploads.string()}});
    });
    s.Get("/demo/calls", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(FMutex);
        Json(res, FChamadas);
    });
    s.Get("/demo/requests", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(FMutex);
        Json(res, FRequisicoes);
    });
    s.Get("/demo/uploads", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(FMutex);
        Json(res, FUploads);
    });
    s.Post("/demo/reset", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(FMutex);
        // Set to empty arrays because a default json value is null, and a reader expecting a list
        // would get `null` in place of `[]`. The clock behind "t" is not restarted.
        FChamadas = json::array();
        FRequisicoes = json::array();
        FUploads = json::array();
        FBench = json::array();
        FComandos.clear();
        // A simulated failure left by an earlier test would otherwise make later uploads fail too.
        FStatusUpload = 200;
        res.status = 204;
    });
    s.Post("/demo/commands", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(FMutex);
        // The body is taken as plain text and not parsed: posting `abc` queues
        // {"kind":"notificar","text":"abc"}. /demo/actions is the way to queue other kinds.
        FComandos.push_back({{"kind", "notificar"}, {"text", req.body}});
        res.status = 204;
    });
    s.Post("/demo/actions", [this](const httplib::Request& req, httplib::Response& res) {
        // With exceptions turned off, a body that is not JSON gives a discarded value, which fails
        // the is_object test below and ends in 400.
        json acao = json::parse(req.body, nullptr, false);
        if (!acao.is_object() || !acao.contains("kind")) {
            res.status = 400;
            return;
        }
        std::lock_guard lock(FMutex);
        FComandos.push_back(acao);
        res.status = 204;
    });
    s.Post("/demo/upload-status", [this](const httplib::Request& req, httplib::Response& res) {
        json corpo = json::parse(req.body, nullptr, false);
        // The integer test keeps get<int> from throwing on another type: {"code":500} is taken,
        // {"code":"500"} gets 400.
        if (!corpo.is_object() || !corpo.contains("code") || !corpo["code"].is_number_integer()) {
            res.status = 400;
            return;
        }
        std::lock_guard lock(FMutex);
        // Stays in force for all later uploads until it is set again or reset; 200 brings back
        // normal handling.
        FStatusUpload = corpo["code"].get<int>();
        res.status = 204;
    });
    s.Get("/demo/bench-bridge", [](const httplib::Request& req, httplib::Response& res) {
        int voltas = 1000;
        if (req.has_param("n")) {
            // Text that is not a number and values below 1 become 1 round trip; without `n` the
            // page makes 1000.
            voltas = std::max(1, std::atoi(req.get_param_value("n").c_str()));
        }
        Html(res, nDemoPaginas::PaginaBenchBridge(voltas));
    });
    s.Post("/demo/bench-results", [this](const httplib::Request& req, httplib::Response& res) {
        json corpo = json::parse(req.body, nullptr, false);
        std::lock_guard lock(FMutex);
        FBench.push_back(corpo);
        res.status = 204;
    });
    s.Get("/demo/bench-results", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(FMutex);
        Json(res, FBench);
    });
}

// Runs as the logger of both servers, after the handler has finished, so "t" marks the end of a
// request and not its arrival. "local_port" tells which server took it.
void TnDemoServico::RegistrarRequisicao(const httplib::Request& req, const httplib::Response& res) {
    if (EhControle(req.path)) {
        return;
    }
    json entrada = {{"method", req.method},
                    {"path", req.path},
                    {"target", req.target},
                    {"status", res.status},
                    {"t", Agora()},
                    {"local_port", req.local_port},
                    {"user_agent", req.get_header_value("User-Agent")}};
    json query = json::object();
    // Read from the target, which holds the query as the client wrote it, and not from the
    // library's decoded parameters.
    for (const auto& [nome, valor] : nDemoTexto::LerQueryBruta(req.target)) {
        query[nome] = valor;
    }
    entrada["query"] = query;
    if (req.is_multipart_form_data()) {
        json partes = json::array();
        for (const auto& [campo, parte] : req.files) {
            // Only the size and the first 16 bytes, as 32 hex digits, are kept of each part, which
            // is enough to recognise a file's start without holding its content in the log.
            partes.push_back({{"field", campo},
                              {"filename", parte.filename},
                              {"content_type", parte.content_type},
                              {"size", parte.content.size()},
                              {"head", PrimeirosBytesHex(parte.content, 16)}});
        }
        entrada["parts"] = partes;
        entrada["content_type"] = req.get_header_value("Content-Type");
    }
    // The entry is complete by now, so the lock covers just the append.
    std::lock_guard lock(FMutex);
    FRequisicoes.push_back(entrada);
}

// Combines three sources: the token fills the fields, the configuration gives the script and the
// default frame, and a `frame` parameter can replace that frame for one load. An unknown `frame`
// value leaves the configured address.
void TnDemoServico::ResponderChat(const httplib::Request& req, httplib::Response& res) {
    auto query = nDemoTexto::LerQueryBruta(req.target);
    auto dados = DadosDoToken(query);
    dados.roteiro = FConfig.roteiro;
    dados.intervaloRoteiroMs = FConfig.intervaloRoteiroMs;
    dados.urlFrame = FConfig.urlFrame;
    auto frame = query.find("frame");
    if (frame != query.end()) {
        if (frame->second == "localhost") {
            dados.urlFrame = "http://localhost:" + std::to_string(FPorta) + "/demo/frame";
        } else if (frame->second == "foreign") {
            dados.urlFrame = UrlEstrangeira() + "/demo/frame";
        }
    }
    Html(res, nDemoPaginas::PaginaChat(dados));
}

// Only the token matters here; the script and frame from the configuration are not passed on, so
// these pages get the defaults of TDadosPagina.
void TnDemoServico::ResponderServico(const httplib::Request& req, httplib::Response& res,
                                     bool novo) {
    Html(res,
         nDemoPaginas::PaginaServico(novo, DadosDoToken(nDemoTexto::LerQueryBruta(req.target))));
}

// The steps are ordered so that a simulated failure or a missing File1 writes no file and adds
// nothing to FUploads. Such a request still shows up in the request log with its parts.
void TnDemoServico::ResponderUpload(const httplib::Request& req, httplib::Response& res) {
    int status;
    {
        std::lock_guard lock(FMutex);
        // Copied out so that the lock is not held while the file is written.
        status = FStatusUpload;
    }
    if (status != 200) {
        res.status = status;
        res.set_content("{\"error\":\"falha simulada\"}", "application/json");
        return;
    }
    if (!req.has_file("File1")) {
        res.status = 400;
        res.set_content("{\"error\":\"campo File1 ausente\"}", "application/json");
        return;
    }
    const auto parte = req.get_file_value("File1");
    // The sender's name goes through NomeArquivoSeguro before it is joined to the folder, because
    // joining a path with an absolute one drops the left side.
    const std::string nome = nDemoTexto::NomeArquivoSeguro(parte.filename);
    const auto destino = FConfig.pastaUploads / CaminhoUtf8(nome);
    {
        // A second upload under the same name replaces the file, while FUploads keeps an entry for
        // both. The inner block closes the file before the reply hands out its address.
        std::ofstream arquivo(destino, std::ios::binary | std::ios::trunc);
        arquivo.write(parte.content.data(), static_cast<std::streamsize>(parte.content.size()));
        // A stream that could not be opened stays in its failed state through write, so this test
        // catches a missing folder as well.
        if (!arquivo) {
            res.status = 500;
            res.set_content("{\"error\":\"não foi possível gravar\"}", "application/json");
            return;
        }
    }
    // Points at the main server's /arquivo/ route, where ResponderArquivo reads the file back from
    // the same folder.
    const std::string url = Url() + "/arquivo/" + nDemoTexto::CodificarUrl(nome);
    // The client cuts the reply by fixed markers, so the keys stand in this order and without
    // blanks, as the support service writes them.
    const std::string resposta = "{\"name\":" + nDemoTexto::TextoJson(nome) +
                                 ",\"size\":" + std::to_string(parte.content.size()) +
                                 ",\"url\":" + nDemoTexto::TextoJson(url) +
                                 ",\"thumbnailUrl\":" + nDemoTexto::TextoJson(url) + "}";
    {
        std::lock_guard lock(FMutex);
        // Keeps both the stored name and the one the client sent, so a test can see what the
        // cleaning changed.
        FUploads.push_back({{"name", nome},
                            {"sent_name", parte.filename},
                            {"size", parte.content.size()},
                            {"url", url},
                            {"path", destino.string()},
                            {"content_type", parte.content_type},
                            {"t", Agora()}});
    }
    res.set_content(resposta, "application/json; charset=utf-8");
}

void TnDemoServico::ResponderArquivo(const httplib::Request& req, httplib::Response& res) {
    const std::string pedido = req.matches[1];
    const std::string nome = nDemoTexto::NomeArquivoSeguro(pedido);
    const auto caminho = FConfig.pastaUploads / CaminhoUtf8(nome);
    std::ifstream arquivo(caminho, std::ios::binary);
    // Uploads are stored under cleaned names, so a name that cleaning would alter is refused with
    // the same 404 as a file that is not there.
    if (nome != pedido || !arquivo) {
        res.status = 404;
        return;
    }
    std::ostringstream conteudo;
    // Reads the whole file into memory. For an empty file this sets the fail state of `conteudo`,
    // but str() still gives an empty text and the answer is an empty body.
    conteudo << arquivo.rdbuf();
    res.set_content(conteudo.str(), "application/octet-stream");
}

// Takes one recorded call from a page. Only objects with "fn" get into FChamadas, which the
// ordering below relies on, because value() works on objects alone.
void TnDemoServico::GuardarChamada(const httplib::Request& req, httplib::Response& res) {
    json entrada = json::parse(req.body, nullptr, false);
    if (!entrada.is_object() || !entrada.contains("fn")) {
        res.status = 400;
        return;
    }
    // The time the post arrived, so after reordering "t" need not rise along the list, while "seq"
    // gives the page's own order.
    entrada["t"] = Agora();
    entrada["origin"] = req.get_header_value("Origin");
    std::lock_guard lock(FMutex);
    // Posts of one page can overtake each other; put them back in the page's order.
    auto pos = FChamadas.end();
    // Walks back from the end past entries of the same page with a higher "seq". With 1 and 3
    // stored, a late 2 passes 3, stops at 1 and goes between them. Entries of different pages are
    // never swapped, equal numbers keep their order of arrival, and a missing "seq" counts as 0.
    while (pos != FChamadas.begin()) {
        auto anterior = std::prev(pos);
        if (anterior->value("page", "") == entrada.value("page", "") &&
            anterior->value("seq", 0) > entrada.value("seq", 0)) {
            pos = anterior;
        } else {
            break;
        }
    }
    FChamadas.insert(pos, entrada);
    res.status = 204;
}

} // namespace nDemoServico
