// Remote assistance from the chat page to the installed server: the page's command reaches
// the RealVNC server (a recording stand-in found through the cache file beside the client)
// and the page is told, in order, that the request went out and what to tell the attendant.
#include "support/nE2eHarness.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace nE2e {
namespace {

namespace fs = std::filesystem;

std::string Ler(const fs::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class Remoto : public TE2eTeste {
protected:
    void SetUp() override {
        TE2eTeste::SetUp();
        FPastaServidor = FFerramentas.Caminho().string() + "/";
        FChamadas = FFerramentas.Caminho() / "chamadas.txt";
        const fs::path exe = FFerramentas.Caminho() / "vncserver.exe";
        std::ofstream(exe) << "#!/bin/sh\nprintf '%s|%s\\n' \"$(pwd)/\" \"$*\" >> '"
                           << FChamadas.string() << "'\necho \"Connected to $2\"\n";
        chmod(exe.c_str(), 0755);
    }

    TPastaTemp FFerramentas;
    std::string FPastaServidor;
    fs::path FChamadas;
};

TEST_F(Remoto, ConectarPelaPaginaChegaAoRealVncEAPaginaSabe) {
    const std::string pastaServidor = FPastaServidor;
    const nX::TJanela janela =
        IniciarChatCarregado({}, kProduto, [&](const fs::path& pastaPrograma) {
            std::ofstream(pastaPrograma / "pathvnc.txt") << pastaServidor << "\r\n";
        });
    ASSERT_NE(janela, 0u);

    FDemo->Enfileirar("ConnectRemoteAttendantListening|10.0.0.5:5500|real");
    const auto interacao = FDemo->EsperarChamada("sendInteractionToAttendant");
    ASSERT_TRUE(interacao);
    EXPECT_EQ((*interacao)["args"], json::array({"Cliente tentando conectar via VNC..."}));
    const auto aviso = FDemo->EsperarChamada("notifyEvent", [](const json& c) {
        return c["args"] ==
               json::array({"Solicitação de conexão remota enviada ao atendente", false});
    });
    ASSERT_TRUE(aviso);
    EXPECT_LT((*aviso)["seq"], (*interacao)["seq"]);

    EXPECT_EQ(Ler(FChamadas), FPastaServidor + "|-iconnect 10.0.0.5::5500\n");
    EXPECT_EQ(Ler(Cliente().PastaPrograma() / "logvnc.txt"),
              "\r\nvncserver.exe -iconnect 10.0.0.5::5500\r\nConnected to 10.0.0.5::5500\r\n");

    // The disconnect always addresses RealVNC.
    FDemo->Enfileirar("CloseVNCConnection");
    EXPECT_TRUE(EsperarAte([&] {
        return Ler(FChamadas) ==
               FPastaServidor + "|-iconnect 10.0.0.5::5500\n" + FPastaServidor + "|-disconnect\n";
    })) << Ler(FChamadas);
}

} // namespace
} // namespace nE2e
