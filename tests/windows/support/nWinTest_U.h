// Small real fixtures for the Windows tests: a temporary folder on the Windows side, files
// written byte for byte, and the helper programs started as children.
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
// The lines of a text, each ended by a line feed (what follows the last one is left out).
std::vector<std::string> Linhas(const std::string& texto);

// Full path of the running test program.
std::string ProgramaAtual();

// A helper program of the tests (tests/helpers), built beside them: its full path.
std::string ProgramaAuxiliar(const std::string& nome);

// Starts `programa` with the whole raw command line `linha` (whose first token need not name
// the program), waits for it and returns its exit code; -1 when it could not start. `ambiente`
// adds NAME=value variables to the child's environment; `pasta` is its current folder (empty:
// ours).
int ExecutarLinha(const std::string& programa, const std::wstring& linha,
                  const std::vector<std::wstring>& ambiente = {}, const std::string& pasta = {});
// The same with the command line "\"<programa>\" " + cauda.
int Executar(const std::string& programa, const std::wstring& cauda,
             const std::vector<std::wstring>& ambiente = {}, const std::string& pasta = {});

// `programa` started like Executar, without waiting for it; killed (TerminateProcess) at the
// end unless it has ended.
class TFilho {
public:
    TFilho(const std::string& programa, const std::wstring& cauda,
           const std::vector<std::wstring>& ambiente = {});
    ~TFilho();
    TFilho(const TFilho&) = delete;
    TFilho& operator=(const TFilho&) = delete;

    bool Iniciado() const { return FProcesso != nullptr; }
    // Ends it at once, as a crash would, and waits until it has gone.
    void Matar();

private:
    void* FProcesso = nullptr; // HANDLE
};

// The system code page this run is for: ORVANE_PAGINA_DO_SISTEMA (tests/windows/pagina-utf8.sh
// sets 65001), otherwise the Windows-1252 of a Wine prefix in a C or Western locale.
unsigned PaginaDoSistemaEsperada();

// Waits up to `limiteMs` for a file to exist and to have stopped growing.
bool EsperarArquivo(const std::string& caminho, unsigned limiteMs);

} // namespace nWinTest
