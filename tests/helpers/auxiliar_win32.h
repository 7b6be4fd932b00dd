// What the Windows helper programs share: their environment read as UTF-8, and a report file
// or their standard output written byte for byte.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>

namespace nAuxiliar {

inline std::wstring Largo(const std::string& s) {
    if (s.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

inline std::string Utf8(const std::wstring& w) {
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

// The variable's value; empty when it is not set.
inline std::wstring Variavel(const wchar_t* nome) {
    wchar_t valor[4096];
    const DWORD n = GetEnvironmentVariableW(nome, valor, 4096);
    return n > 0 && n < 4096 ? std::wstring(valor, n) : std::wstring();
}

// Writes the bytes to the file named by the variable; false when it is not set or the file
// cannot be written.
inline bool Relatar(const wchar_t* variavel, const std::string& bytes) {
    const std::wstring caminho = Variavel(variavel);
    if (caminho.empty())
        return false;
    std::ofstream f(caminho.c_str(), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// Writes the bytes to standard output as they are.
inline void Escrever(const std::string& bytes) {
    DWORD escritos = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &escritos, nullptr);
}

} // namespace nAuxiliar
