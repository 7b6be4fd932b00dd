// The taskbar button on Windows: the shell's ITaskbarList3, made once on the window's
// thread and kept for the life of the process.
#include "platform/nPlatform_U.h"

#include <windows.h>

#include <shobjidl.h>

namespace nPlatform {

namespace {

// CLSID_TaskbarList, written out so that no uuid library is needed.
const CLSID KClsidTaskbarList = {
    0x56FDF344, 0xFD6D, 0x11d0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};

ITaskbarList3* BarraDeTarefas() {
    static ITaskbarList3* lista = []() -> ITaskbarList3* {
        // The toolkit has COM on the window's thread already; where it has not, the thread
        // joins a single-threaded apartment for good (the list lives as long).
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        (void)com; // S_FALSE or RPC_E_CHANGED_MODE: COM is there in some form already
        ITaskbarList3* l = nullptr;
        if (FAILED(CoCreateInstance(KClsidTaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                    __uuidof(ITaskbarList3), reinterpret_cast<void**>(&l))) ||
            l == nullptr) {
            return nullptr;
        }
        if (FAILED(l->HrInit())) {
            l->Release();
            return nullptr;
        }
        return l;
    }();
    return lista;
}

} // namespace

void MostrarProgressoBotaoTarefa(void* janela, int64_t feito, int64_t total) {
    ITaskbarList3* lista = BarraDeTarefas();
    if (lista == nullptr || janela == nullptr) {
        return;
    }
    const HWND hwnd = static_cast<HWND>(janela);
    if (total <= 0) {
        lista->SetProgressState(hwnd, TBPF_INDETERMINATE);
        return;
    }
    lista->SetProgressState(hwnd, TBPF_NORMAL);
    lista->SetProgressValue(hwnd, static_cast<ULONGLONG>(feito < 0 ? 0 : feito),
                            static_cast<ULONGLONG>(total));
}

void OcultarProgressoBotaoTarefa(void* janela) {
    ITaskbarList3* lista = BarraDeTarefas();
    if (lista == nullptr || janela == nullptr) {
        return;
    }
    lista->SetProgressState(static_cast<HWND>(janela), TBPF_NOPROGRESS);
}

} // namespace nPlatform
