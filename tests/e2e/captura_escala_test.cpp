// The screenshot under display scaling: whatever the scale factor, the picture the service
// gets is the primary monitor in device pixels (the virtual display's 1920 x 1080), with no
// padding past the screen's edge.
#include "support/nE2eHarness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace nE2e {
namespace {

namespace fs = std::filesystem;

// The mean brightness (0 to 1) of a region of a picture, by ImageMagick.
double Media(const fs::path& arquivo, const std::string& regiao) {
    const std::string cmd = "convert '" + arquivo.string() + "' -crop " + regiao +
                            " +repage -format '%[fx:mean]' info:";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return -1;
    }
    char texto[64] = {};
    const bool leu = std::fgets(texto, sizeof texto, p) != nullptr;
    pclose(p);
    return leu ? std::stod(texto) : -1;
}

class CapturaEscala : public TE2eTeste {
protected:
    void SetUp() override {
        TE2eTeste::SetUp();
        // A white desktop: black padding past the screen's edge stands out against it.
        ASSERT_EQ(std::system("xsetroot -solid white"), 0);
    }
    void TearDown() override {
        TE2eTeste::TearDown();
        unsetenv("QT_SCALE_FACTOR");
        std::system("xsetroot -solid black");
    }
};

TEST_F(CapturaEscala, CapturaEhOMonitorPrincipalEmPixelsDoDispositivoEmQualquerEscala) {
    for (const char* escala : {"1", "1.25", "1.5", "2"}) {
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + escala);
        // The client inherits the test's environment.
        setenv("QT_SCALE_FACTOR", escala, 1);
        ASSERT_NE(IniciarChatCarregado(), 0u);
        Enviar("PrintScreenClient");
        ASSERT_TRUE(FDemo->EsperarChamada("uploadFile"));
        const json uploads = FDemo->Uploads();
        ASSERT_EQ(uploads.size(), 1u);
        const fs::path local = Cliente().PastaPrograma() / "temp" / "orvane_screenshots" /
                               uploads[0]["name"].get<std::string>();
        std::ifstream f(local, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), {});
        ASSERT_EQ(bytes.size(), uploads[0]["size"].get<size_t>());
        const auto sof = bytes.find("\xFF\xC0");
        ASSERT_NE(sof, std::string::npos);
        const auto u8 = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
        EXPECT_EQ(u8(sof + 7) * 256 + u8(sof + 8), 1920);
        EXPECT_EQ(u8(sof + 5) * 256 + u8(sof + 6), 1080);
        // The window had left the screen, so the picture is the white desktop up to its last
        // row and column.
        EXPECT_GT(Media(local, "1920x1080+0+0"), 0.95);
        EXPECT_GT(Media(local, "8x1080+1912+0"), 0.95) << "padding at the right edge";
        EXPECT_GT(Media(local, "1920x8+0+1072"), 0.95) << "padding at the bottom edge";

        FClientes.clear();
        FDemo = std::make_unique<TDemo>();
    }
}

} // namespace
} // namespace nE2e
