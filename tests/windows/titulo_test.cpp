// One owner per window title on Windows: the named mutex between real processes (held,
// refused, free again when its holder is killed), and a later launch waiting for the holder's
// window and restoring it.
#include "platform/nPlatform_U.h"
#include "support/nJanelaUnica_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

const wchar_t kVarTitulo[] = L"ORVANE_TESTE_TITULO";
const wchar_t kVarRelato[] = L"ORVANE_TESTE_RELATO";
const wchar_t kVarJanela[] = L"ORVANE_TESTE_JANELA";

// A title no other test uses, here or in a run beside this one.
std::string TituloUnico(const std::string& base) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return base + " " + info->name() + " " + std::to_string(GetCurrentProcessId()) + " " +
           std::to_string(GetTickCount64());
}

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

bool OutroAssumiria(const std::string& titulo) {
    return TOutroProcesso(titulo).Assumiu();
}

} // namespace

TEST(Titulo, UmDonoPorVezEDonoMortoNaoPrende) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - ção");
    EXPECT_FALSE(nPlatform::AssumirTitulo(""));
    EXPECT_FALSE(OutroAssumiria("")) << "an empty title is never claimed";

    TOutroProcesso dono(titulo);
    ASSERT_TRUE(dono.Assumiu());
    EXPECT_FALSE(nPlatform::AssumirTitulo(titulo)) << "held by a live process";
    EXPECT_FALSE(OutroAssumiria(titulo));
    EXPECT_TRUE(nPlatform::AssumirTitulo(titulo + " 2")) << "another title is free";
    EXPECT_FALSE(OutroAssumiria(titulo + " 2"));

    // Killed: its mutex is abandoned, which counts as free.
    dono.Matar();
    EXPECT_TRUE(nPlatform::AssumirTitulo(titulo)) << "the killed holder's claim stayed";
    EXPECT_TRUE(nPlatform::AssumirTitulo(titulo)) << "the holder asks again";
    EXPECT_FALSE(OutroAssumiria(titulo));
}

TEST(Titulo, EsperaAJanelaDoDonoERestaura) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - Espera");
    TOutroProcesso dono(titulo, true);
    ASSERT_TRUE(dono.Assumiu());
    ASSERT_EQ(FindWindowW(nullptr, nWinTest::Largo(titulo).c_str()), nullptr)
        << "precondition: the window comes while the later launch waits";
    EXPECT_TRUE(TnOrvaneUtils::AssumirTituloOuTrazerJanela(titulo));
    HWND janela = FindWindowW(nullptr, nWinTest::Largo(titulo).c_str());
    ASSERT_NE(janela, nullptr);
    EXPECT_FALSE(IsIconic(janela)) << "not restored";
    EXPECT_FALSE(nPlatform::AssumirTitulo(titulo)) << "the holder keeps the title";
}

TEST(Titulo, DonoQueTerminaSemJanelaPassaOTitulo) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - Fim");
    TOutroProcesso dono(titulo);
    ASSERT_TRUE(dono.Assumiu());
    std::thread fim([&] {
        std::this_thread::sleep_for(300ms);
        dono.Matar();
    });
    EXPECT_FALSE(TnOrvaneUtils::AssumirTituloOuTrazerJanela(titulo));
    fim.join();
    EXPECT_FALSE(OutroAssumiria(titulo)) << "the title did not pass to the waiting launch";
}

TEST(Titulo, DonoSemJanelaNoPrazoDeixaSeguir) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - Prazo");
    TOutroProcesso dono(titulo);
    ASSERT_TRUE(dono.Assumiu());
    EXPECT_FALSE(TnOrvaneUtils::AssumirTituloOuTrazerJanela(titulo, 500ms));
    EXPECT_FALSE(nPlatform::AssumirTitulo(titulo)) << "the holder still has it";
}
