// Runs inside the Wine prefix, for the Wine tier's check of the programs' resources:
//   orvane_ler_recursos PROGRAM
// prints, in UTF-8, what Explorer, the file's properties and the loader read from PROGRAM:
//   versao-arquivo=A.B.C.D            the fixed part of VERSIONINFO (file version)
//   versao-produto=A.B.C.D            (product version)
//   NAME=TEXT                         each string of VERSIONINFO's first translation
//   icone=W W ...                     the sizes in the icon group IDI_ICON1, which Qt also
//                                     takes for its windows (0 is 256)
//   manifesto                         then the manifest (RT_MANIFEST 1) to the end
// Ends with code 1 when something is missing.
#include "../helpers/auxiliar_win32.h"

#include <windows.h>

#include <string>

namespace {

std::string Versao(DWORD AAlta, DWORD ABaixa) {
    return std::to_string(HIWORD(AAlta)) + "." + std::to_string(LOWORD(AAlta)) + "." +
           std::to_string(HIWORD(ABaixa)) + "." + std::to_string(LOWORD(ABaixa));
}

bool LerVersao(const wchar_t* APrograma) {
    DWORD ignorado = 0;
    const DWORD tamanho = GetFileVersionInfoSizeW(APrograma, &ignorado);
    if (tamanho == 0) {
        return false;
    }
    std::string dados(tamanho, '\0');
    if (!GetFileVersionInfoW(APrograma, 0, tamanho, dados.data())) {
        return false;
    }
    VS_FIXEDFILEINFO* fixa = nullptr;
    UINT n = 0;
    if (!VerQueryValueW(dados.data(), L"\\", reinterpret_cast<void**>(&fixa), &n) ||
        fixa == nullptr || fixa->dwSignature != VS_FFI_SIGNATURE) {
        return false;
    }
    nAuxiliar::Escrever(
        "versao-arquivo=" + Versao(fixa->dwFileVersionMS, fixa->dwFileVersionLS) + "\n" +
        "versao-produto=" + Versao(fixa->dwProductVersionMS, fixa->dwProductVersionLS) + "\n");
    struct TTraducao {
        WORD idioma, pagina;
    };
    TTraducao* traducao = nullptr;
    if (!VerQueryValueW(dados.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&traducao), &n) ||
        n < sizeof(TTraducao)) {
        return false;
    }
    wchar_t bloco[64];
    wsprintfW(bloco, L"\\StringFileInfo\\%04x%04x\\", traducao->idioma, traducao->pagina);
    for (const wchar_t* nome :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t* valor = nullptr;
        if (VerQueryValueW(dados.data(), (std::wstring(bloco) + nome).c_str(),
                           reinterpret_cast<void**>(&valor), &n) &&
            valor != nullptr && n > 0) {
            nAuxiliar::Escrever(nAuxiliar::Utf8(nome) + "=" +
                                nAuxiliar::Utf8(std::wstring(valor, n - 1)) + "\n");
        }
    }
    return true;
}

// GRPICONDIR and its entries, as the resource compiler stores them.
#pragma pack(push, 2)
struct TEntradaGrupo {
    BYTE largura, altura, cores, reservado;
    WORD planos, bits;
    DWORD tamanho;
    WORD id;
};
struct TGrupoIcones {
    WORD reservado, tipo, quantos;
    TEntradaGrupo entradas[1];
};
#pragma pack(pop)

const void* Recurso(HMODULE AModulo, const wchar_t* ANome, const wchar_t* ATipo, DWORD* ATamanho) {
    HRSRC r = FindResourceW(AModulo, ANome, ATipo);
    if (r == nullptr) {
        return nullptr;
    }
    HGLOBAL g = LoadResource(AModulo, r);
    *ATamanho = SizeofResource(AModulo, r);
    return g != nullptr ? LockResource(g) : nullptr;
}

bool LerIconeEManifesto(const wchar_t* APrograma) {
    HMODULE modulo = LoadLibraryExW(APrograma, nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (modulo == nullptr) {
        return false;
    }
    DWORD tamanho = 0;
    const auto* grupo =
        static_cast<const TGrupoIcones*>(Recurso(modulo, L"IDI_ICON1", RT_GROUP_ICON, &tamanho));
    const void* manifesto = Recurso(modulo, MAKEINTRESOURCEW(1), RT_MANIFEST, &tamanho);
    const bool achou = grupo != nullptr && manifesto != nullptr;
    if (achou) {
        std::string tamanhos;
        for (WORD i = 0; i < grupo->quantos; ++i) {
            if (i > 0) {
                tamanhos += ' ';
            }
            tamanhos += std::to_string(grupo->entradas[i].largura);
        }
        nAuxiliar::Escrever("icone=" + tamanhos + "\nmanifesto\n" +
                            std::string(static_cast<const char*>(manifesto), tamanho));
    }
    FreeLibrary(modulo);
    return achou;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    return LerVersao(argv[1]) && LerIconeEManifesto(argv[1]) ? 0 : 1;
}
