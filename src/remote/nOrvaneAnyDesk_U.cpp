#include "remote/nOrvaneAnyDesk_U.h"

#include "platform/nPlatform_U.h"
#include "remote/nOrvaneRemoteUtils_U.h"
#include "support/nOrvaneClasses_U.h"
#include "texto/nTexto_U.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {
const char* const kJanelaAnyDesk = "AnyDesk";
}

std::vector<std::string> TnOrvaneAnyDesk::GetPathsPossiveis() {
    return {"c:\\Program Files (x86)\\AnyDesk\\",
            "c:\\Program Files\\AnyDesk\\",
            "d:\\AnyDesk\\",
            "c:\\Arquivos de Programas\\AnyDesk\\",
            "c:\\Arquivos de Programas (x86)\\AnyDesk\\",
            nPlatform::PegarPastaPrograma()};
}

void TnOrvaneAnyDesk::Conectar(const std::string&) {
    using namespace std::chrono_literals;
    const std::string pasta = GetPathPasta();
    if (pasta.empty()) {
        return;
    }
    std::string log;
    // AnyDesk writes it by its path, through whatever the path holds: never where a link in
    // the data folder leads.
    const std::string arquivoResposta = nSuporte::PegarCriarPastaSemLinks("temp\\") + "a.txt";
    const std::string exe = pasta + GetExeObrigatorio();

    if (!nPlatform::JanelaExiste(kJanelaAnyDesk)) {
        nPlatform::IniciarPrograma(exe, true);
        log += "abrindo: " + exe + "\r\n";
        for (int i = 0; i < 10 && !nPlatform::JanelaExiste(kJanelaAnyDesk); ++i) {
            std::this_thread::sleep_for(100ms);
        }
    }
    if (!nPlatform::JanelaExiste(kJanelaAnyDesk)) {
        throw std::runtime_error("Não foi possível iniciar o Any Desk.");
    }

    // The answer file lies under the program folder, normally below "Program Files": without
    // quotes the interpreter would cut the redirection at the first blank.
    const std::string consulta =
        GetExeObrigatorio() + " " + " --get-id " + " > " + "\"" + arquivoResposta + "\"";
    log += consulta + "\r\n";
    // The interpreter's ">" writes through a link in the file's place, and an answer left by an
    // earlier query would be read as this one's: the file is made afresh by this query.
    nPlatform::ApagarArquivo(arquivoResposta);
    const std::string saida = TnOrvaneUtils::GetDosOutput(consulta, pasta);
    // AnyDesk may still be writing the file when the interpreter has returned.
    std::this_thread::sleep_for(500ms);

    std::string endereco;
    if (nPlatform::ArquivoExiste(arquivoResposta)) {
        endereco = nTexto::Aparar(TnOrvaneUtils::PegarConteudoArquivo(arquivoResposta));
    }
    if (endereco.empty()) {
        log += "ERRO - NAO PODE OBTER ENDERECO\r\n";
    } else {
        log += saida + "\r\n" + "Endereço anydesk cliente: " + endereco;
        if (FDoNotificacao) {
            FDoNotificacao("Cliente solicitou conexão remota via AnyDesk. Endereço: " + endereco);
        }
    }
    try {
        TnOrvaneUtils::GravarArquivo(log, nSuporte::PegarPastaDados() + "loganydesk.txt",
                                     false);
    } catch (...) {
        // The log only helps a technician afterwards; the address has already gone out.
    }
}
