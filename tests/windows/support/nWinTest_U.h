// Small real fixtures for the Windows tests: a temporary folder on the Windows side, files
// written byte for byte, and this test program started again as a child.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nWinTest {

std::wstring Largo(const std::string& utf8);
std::string Estreito(const std::wstring& wide);

// A fresh folder under the user's temporary folder, removed with its contents at the end.
class TPastaTemporaria {
public:
    TPastaTemporaria();
    ~TPastaTemporaria();
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;

    // The folder's path, UTF-8, without trailing separator.
    const std::string& Caminho() const { return FCaminho; }
    // Caminho() + "\\" + relativo.
    std::string Em(const std::string& relativo) const;

private:
    std::string FCaminho;
};

void GravarBytes(const std::string& caminho, const std::string& bytes);
std::string LerBytes(const std::string& caminho);

// Full path of the running test program.
std::string ProgramaAtual();

// Starts this program again with the given raw command-line tail (after the program's quoted
// path), waits for it and returns its exit code; -1 when it could not start. `ambiente` adds
// NAME=value variables to the child's environment.
int ExecutarFilho(const std::wstring& cauda, const std::vector<std::wstring>& ambiente = {});

// A helper program of the tests (tests/helpers), built beside them: its full path.
std::string ProgramaAuxiliar(const std::string& nome);

// This program (or `programa`) started again like ExecutarFilho, without waiting for it;
// killed (TerminateProcess) at the end unless it has ended.
class TFilho {
public:
    explicit TFilho(const std::wstring& cauda, const std::vector<std::wstring>& ambiente = {},
                    const std::string& programa = ProgramaAtual());
    ~TFilho();
    TFilho(const TFilho&) = delete;
    TFilho& operator=(const TFilho&) = delete;

    bool Iniciado() const { return FProcesso != nullptr; }
    // Ends it at once, as a crash would, and waits until it has gone.
    void Matar();

private:
    void* FProcesso = nullptr; // HANDLE
};

// Waits up to `limiteMs` for a file to exist and to have stopped growing.
bool EsperarArquivo(const std::string& caminho, unsigned limiteMs);

} // namespace nWinTest
