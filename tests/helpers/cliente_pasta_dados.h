// What a run of the client does with its files, for the tests of where they go: a screenshot
// in the screenshots folder, and a TightVNC folder picked by a scripted user and then found
// again without asking (the answer file lies in the data folder). Shared by the Windows data
// folder test, which runs it itself from a read-only program folder, and the helper program
// orvane_pasta_dados_filho, a copy of the client in a writable one.
#pragma once

#include "platform/nPlatform_U.h"
#include "remote/nOrvaneVNC_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nUserInterface_U.h"

#include <string>
#include <utility>

namespace nPastaDadosCliente {

// The name of the screenshot it leaves, and its bytes.
inline const char KCaptura[] = "ScreenShot_21122026010203.jpg";
inline const char KBytesCaptura[] = "\xFF\xD8\xFF\xD9";

// A scripted user: answers the open-file dialog with one path and counts the questions.
class TUsuario final : public nUserInterface::TnUserInterface {
public:
    explicit TUsuario(std::string resposta) : FResposta(std::move(resposta)) {}
    void ShowMessage(const std::string&) override { ++Perguntas; }
    void MensagemAvisoOk(const std::string&) override { ++Perguntas; }
    std::string AbrirArquivo(const std::string&, const std::string&, const std::string&) override {
        ++Perguntas;
        return FResposta;
    }
    int Perguntas = 0;

private:
    std::string FResposta;
};

// What a run with its files in `dados` and the user's TightVNC in `ferramenta` reports.
inline std::string RelatoEsperado(const std::string& dados, const std::string& ferramenta) {
    return "dados " + dados + "\ncaptura gravada\ntemp " + dados + "temp\\\nferramenta " +
           ferramenta + "\\ depois de 2 perguntas\nferramenta " + ferramenta +
           "\\ depois de 0 perguntas\n";
}

// Does it, the user's TightVNC being in `ferramenta`, and reports, one line each: the data
// folder, whether the screenshot was written, the temporary folder, and the TightVNC folder
// with the questions asked for it, the first time and again.
inline std::string GravarComoOCliente(const std::string& ferramenta) {
    std::string relato = "dados " + nSuporte::PegarPastaDados() + "\n";
    const std::string capturas =
        nSuporte::PegarCriarPastaPrivada("temp\\orvane_screenshots\\");
    std::string motivo;
    relato += nPlatform::GravarBytesArquivo(capturas + KCaptura, KBytesCaptura, true, motivo)
                  ? "captura gravada\n"
                  : "captura recusada: " + motivo + "\n";
    relato += "temp " + TnOrvaneUtils::PegarCriarPastaTemp() + "\n";
    for (const std::string& resposta : {ferramenta + "\\tvnserver.exe", std::string()}) {
        TUsuario usuario(resposta);
        nUserInterface::SetUserInterface(&usuario);
        TnOrvaneVNCTightVNC tight;
        const std::string pasta = tight.GetPathPasta(); // before the questions are counted
        relato += "ferramenta " + pasta + " depois de " + std::to_string(usuario.Perguntas) +
                  " perguntas\n";
        nUserInterface::SetUserInterface(nullptr);
    }
    return relato;
}

} // namespace nPastaDadosCliente
