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
const wchar_t kFiltroFilho[] = L"--gtest_filter=TituloFilho.*";

std::wstring Variavel(const wchar_t* nome) {
    wchar_t valor[4096];
    const DWORD n = GetEnvironmentVariableW(nome, valor, 4096);
    return n > 0 && n < 4096 ? std::wstring(valor, n) : std::wstring();
}

// A title no other test uses, here or in a run beside this one.
std::string TituloUnico(const std::string& base) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return base + " " + info->name() + " " + std::to_string(GetCurrentProcessId()) + " " +
           std::to_string(GetTickCount64());
}

// Another launch: this program started anew as the child below, which claims the title and
// runs until it is killed; with `janela`, a moment after the claim it shows a minimised
// window with that title.
class TOutroProcesso {
public:
    explicit TOutroProcesso(const std::string& titulo, bool janela = false)
        : FRelato(FPasta.Em("relato.txt")),
          FFilho(kFiltroFilho, {std::wstring(kVarTitulo) + L"=" + nWinTest::Largo(titulo),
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

// Runs only as the other launch that TOutroProcesso starts.
TEST(TituloFilho, AssumeESegueVivo) {
    const std::wstring relato = Variavel(kVarRelato);
    if (relato.empty())
        GTEST_SKIP() << "started by the tests below only";
    const std::wstring titulo = Variavel(kVarTitulo);
    const bool assumiu = nPlatform::AssumirTitulo(nWinTest::Estreito(titulo));
    nWinTest::GravarBytes(nWinTest::Estreito(relato), assumiu ? "1" : "0");
    if (Variavel(kVarJanela) == L"1") {
        Sleep(1500);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvaneTituloFilho";
        RegisterClassW(&wc);
        HWND janela = CreateWindowExW(0, wc.lpszClassName, titulo.c_str(), WS_OVERLAPPEDWINDOW, 10,
                                      10, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(janela, SW_SHOWMINIMIZED);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    Sleep(INFINITE);
}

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
