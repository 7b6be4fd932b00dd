// One owner per window title on Windows: the named mutex between real processes (the cases
// every system passes, comum/nCasosTitulo_U.h: held, refused, free again when its holder is
// killed), and a later launch waiting for the holder's window and restoring it.
#include "comum/nCasosTitulo_U.h"
#include "platform/nPlatform_U.h"
#include "support/nJanelaUnica_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

const wchar_t kVarTitulo[] = L"ORVANE_TESTE_TITULO";
const wchar_t kVarRelato[] = L"ORVANE_TESTE_RELATO";
const wchar_t kVarJanela[] = L"ORVANE_TESTE_JANELA";

using nCasosTitulo::TituloUnico;

// Another launch: the helper program orvane_titulo_filho, which claims the title and runs
// until it is killed; with `janela`, a moment after the claim it shows a minimised
// window with that title.
class TOutroProcesso {
public:
    explicit TOutroProcesso(const std::string& titulo, bool janela = false)
        : FRelato(FPasta.Em("relato.txt")),
          FFilho(nWinTest::ProgramaAuxiliar("orvane_titulo_filho"), L"",
                 {std::wstring(kVarTitulo) + L"=" + nWinTest::Largo(titulo),
                  std::wstring(kVarRelato) + L"=" + nWinTest::Largo(FRelato),
                  std::wstring(kVarJanela) + L"=" + (janela ? L"1" : L"0")}) {
        if (FFilho.Iniciado() && nWinTest::EsperarArquivo(FRelato, 30000))
            FAssumiu = nWinTest::LerBytes(FRelato) == "1";
    }
    bool Assumiu() const { return FAssumiu; }
    void Matar() { FFilho.Matar(); }

private:
    nWinTest::TPastaTemporaria FPasta;
    std::string FRelato;
    nWinTest::TFilho FFilho;
    bool FAssumiu = false;
};

// The cases every system passes (comum/nCasosTitulo_U.h).
struct TSistemaWindows {
    using TOutro = TOutroProcesso;
    bool Pronto() const { return true; }
    std::string Motivo() const { return {}; }
};

} // namespace

namespace nCasosTitulo {
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, TituloEntreProcessos, TSistemaWindows);
} // namespace nCasosTitulo

TEST(Titulo, EsperaAJanelaDoDonoERestaura) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - Espera");
    TOutroProcesso dono(titulo, true);
    ASSERT_TRUE(dono.Assumiu());
    ASSERT_EQ(FindWindowW(nullptr, nWinTest::Largo(titulo).c_str()), nullptr)
        << "precondition: the window comes while the later launch waits";
    EXPECT_TRUE(nSuporte::AssumirTituloOuTrazerJanela(titulo));
    HWND janela = FindWindowW(nullptr, nWinTest::Largo(titulo).c_str());
    ASSERT_NE(janela, nullptr);
    EXPECT_FALSE(IsIconic(janela)) << "not restored";
    EXPECT_FALSE(nPlatform::AssumirTitulo(titulo)) << "the holder keeps the title";
}
