// Top-level window search and activation across the desktop.
#include "platform/nPlatform_U.h"
#include "support/nWinTest_U.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// A real top-level window of this process with the given title, destroyed at the end.
class TJanela {
public:
    explicit TJanela(const std::string& titulo) {
        // The static initialiser registers the class once per process; a second RegisterClassW
        // with the same name would fail, so later windows reuse the name.
        static const wchar_t* classe = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"OrvaneTestWindow";
            RegisterClassW(&wc);
            return L"OrvaneTestWindow";
        }();
        // Without WS_VISIBLE the window starts hidden; the tests bring it up with ShowWindow. If
        // creation fails the handle is null, which the tests assert against.
        FHandle =
            CreateWindowExW(0, classe, nWinTest::Largo(titulo).c_str(), WS_OVERLAPPEDWINDOW, 10, 10,
                            200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~TJanela() {
        if (FHandle)
            DestroyWindow(FHandle);
    }
    HWND Handle() const { return FHandle; }

private:
    HWND FHandle = nullptr;
};

// The search covers the whole desktop, so the process id and tick count keep windows of other runs
// from matching.
std::string TituloUnico(const char* base) {
    return std::string(base) + " " + std::to_string(GetCurrentProcessId()) + " " +
           std::to_string(GetTickCount64());
}

} // namespace

TEST(Janelas, AchaRestauraEAtivaJanelaMinimizadaPeloTituloExato) {
    const std::string titulo = TituloUnico("Atendimento Orvane ção");
    TJanela janela(titulo);
    ASSERT_NE(janela.Handle(), nullptr);
    ShowWindow(janela.Handle(), SW_SHOWMINIMIZED);
    ASSERT_TRUE(IsIconic(janela.Handle()));

    EXPECT_TRUE(nPlatform::JanelaExiste(titulo));
    EXPECT_FALSE(nPlatform::JanelaExiste(titulo + " 2"));
    // One character more and one character less must both miss, which rules out matching by
    // prefix. The title ends in a digit, so the cut does not split a UTF-8 sequence.
    EXPECT_FALSE(nPlatform::JanelaExiste(titulo.substr(0, titulo.size() - 1)));

    EXPECT_TRUE(nPlatform::RestaurarEAtivarJanela(titulo));
    EXPECT_FALSE(IsIconic(janela.Handle()));
    EXPECT_TRUE(IsWindowVisible(janela.Handle()));
    EXPECT_EQ(GetForegroundWindow(), janela.Handle());
}

TEST(Janelas, TituloAusenteOuVazioNaoAchaNada) {
    // A window without a title exists, yet an empty title must not be looked for at all.
    TJanela semTitulo("");
    ASSERT_NE(semTitulo.Handle(), nullptr);
    ShowWindow(semTitulo.Handle(), SW_SHOWMINIMIZED);
    // Shows that a plain search would find this window, so the refusals below come from the empty
    // title and not from a lack of candidates.
    ASSERT_EQ(FindWindowW(nullptr, L""), semTitulo.Handle()) << "precondition: FindWindow sees it";

    EXPECT_FALSE(nPlatform::JanelaExiste(""));
    EXPECT_FALSE(nPlatform::RestaurarEAtivarJanela(""));
    // Still minimized: the call returned false without touching the window.
    EXPECT_TRUE(IsIconic(semTitulo.Handle()));
    EXPECT_FALSE(nPlatform::RestaurarEAtivarJanela(TituloUnico("Nenhuma janela assim")));
}
