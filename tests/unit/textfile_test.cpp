// Whole text files as the connectors and the log use them: encodings by byte-order mark,
// every line break style, appends that keep the file's encoding, and file errors.
#include "platform/nPlatform_U.h"
#include "support/nOrvaneClasses_U.h"
#include "support/nTesteArquivos_U.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using TnOrvaneUtils::GravarArquivo;
using TnOrvaneUtils::PegarConteudoArquivo;

namespace {

using nTeste::Escrever;
using nTeste::Ler;

// FTemp must stay the first member: FPasta and FArquivo are built from its path, in declaration
// order. Each test gets a new fixture and so an empty folder.
class ArquivoTexto : public ::testing::Test {
protected:
    nTeste::TPastaTemporaria FTemp{"orvane_textfile_"};
    const fs::path FPasta = FTemp.path();
    std::string FArquivo = (FPasta / "arquivo.txt").string();
};

} // namespace

TEST_F(ArquivoTexto, LeituraPorMarcaDeOrdemEQuebrasDeLinha) {
    struct Case {
        const char* nome;
        std::string bytes, texto;
    };
    // The expected text is UTF-8 with each line ended by CR LF, the last one too: "abc" gains a
    // break, while "a\nb\n" gains no empty line. Inputs with a zero byte give their length, since
    // a plain literal would stop at the zero. In the loose surrogate case, 3D D8 is the high half
    // D83D with no low half after it, and the final "b" is half a code unit, so each becomes one
    // U+FFFD (EF BF BD).
    const Case casos[] = {
        {"vazio", "", ""},
        {"uma linha sem quebra", "abc", "abc\r\n"},
        {"LF", "a\nb\n", "a\r\nb\r\n"},
        {"CR sozinho", "a\rb", "a\r\nb\r\n"},
        {"CR LF e linhas vazias", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
        {"LF CR sao duas quebras", "a\n\rb", "a\r\n\r\nb\r\n"},
        {"so um CR", "\r", "\r\n"},
        {"ANSI", "Jos\xE9\r\n", "José\r\n"},
        {"UTF-8 com marca", "\xEF\xBB\xBFJos\xC3\xA9\n", "José\r\n"},
        {"so a marca UTF-8", "\xEF\xBB\xBF", ""},
        {"UTF-8 invalido com marca",
         "\xEF\xBB\xBF"
         "a\xFFz",
         "a\xEF\xBF\xBDz\r\n"},
        {"UTF-16 LE", std::string("\xFF\xFEJ\0\xE9\0\n\0", 8), "Jé\r\n"},
        {"UTF-16 BE", std::string("\xFE\xFF\0J\0\xE9\0\r", 8), "Jé\r\n"},
        {"UTF-16 LE fora do BMP", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "😀\r\n"},
        {"UTF-16 surrogate solto e byte impar",
         std::string("\xFF\xFE\x3D\xD8"
                     "a\0"
                     "b",
                     7),
         "\xEF\xBF\xBD"
         "a\xEF\xBF\xBD\r\n"},
        {"so a marca UTF-16", "\xFF\xFE", ""},
        {"UTF-8 sem marca eh lido como ANSI", "\xC3\xA9", "Ã©\r\n"},
        {"zero no meio", std::string("a\0b", 3), std::string("a\0b\r\n", 5)},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        Escrever(FArquivo, c.bytes);
        EXPECT_EQ(PegarConteudoArquivo(FArquivo), c.texto);
    }
}

TEST_F(ArquivoTexto, EscritaNovaEmAnsiComCRLF) {
    struct Case {
        std::string conteudo, bytes;
    };
    // The file is written in Windows-1252: "é" becomes E9, "€" becomes 80, and "中", which has no
    // byte there, becomes "?". Every break style comes out as CR LF, and non-empty text always
    // ends in one.
    const Case casos[] = {
        {"", ""},
        {"uma", "uma\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"}, // a final break gives no empty line
        {"a\rb\r\n\r\nc", "a\r\nb\r\n\r\nc\r\n"},
        {"José € 中", "Jos\xE9 \x80 ?\r\n"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.conteudo);
        // From the second case on, the file still holds the previous case's bytes, so this also
        // shows that a write without append drops them.
        GravarArquivo(c.conteudo, FArquivo, false);
        EXPECT_EQ(Ler(FArquivo), c.bytes);
        // With append but no file it is the same fresh write.
        fs::remove(FArquivo);
        GravarArquivo(c.conteudo, FArquivo, true);
        EXPECT_EQ(Ler(FArquivo), c.bytes);
    }
}

TEST_F(ArquivoTexto, AcrescentarMantemACodificacaoEAMarca) {
    struct Case {
        const char* nome;
        std::string antes, depois;
    };
    // The added text takes the encoding the mark announces, or ANSI without a mark. A last line
    // without a break gets one first, in that same encoding, but a file that is empty or holds
    // only the mark does not. In the UTF-16 LE case the LF already in the file comes back as CR
    // LF: 2 bytes of mark, 6 for J CR LF, 18 for the nine letters and 4 for the final break make
    // 30.
    const Case casos[] = {
        {"ANSI", "Jos\xE9", "Jos\xE9\r\nConcei\xE7\xE3o\r\n"},
        {"UTF-8 com marca, sem quebra final", "\xEF\xBB\xBFJos\xC3\xA9",
         "\xEF\xBB\xBFJos\xC3\xA9\r\nConcei\xC3\xA7\xC3\xA3o\r\n"},
        {"UTF-8 so marca", "\xEF\xBB\xBF",
         "\xEF\xBB\xBF"
         "Concei\xC3\xA7\xC3\xA3o\r\n"},
        {"UTF-16 LE, LF", std::string("\xFF\xFEJ\0\n\0", 6),
         std::string("\xFF\xFEJ\0\r\0\n\0C\0o\0n\0c\0e\0i\0\xE7\0\xE3\0o\0\r\0\n\0", 30)},
        {"UTF-16 BE", std::string("\xFE\xFF\0J", 4),
         std::string("\xFE\xFF\0J\0\r\0\n\0C\0o\0n\0c\0e\0i\0\xE7\0\xE3\0o\0\r\0\n", 30)},
        {"vazio", "", "Concei\xE7\xE3o\r\n"},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        Escrever(FArquivo, c.antes);
        GravarArquivo("Conceição", FArquivo, true);
        EXPECT_EQ(Ler(FArquivo), c.depois);
    }
}

TEST_F(ArquivoTexto, AcrescentarEscreveQuebrasInternasComoVieram) {
    Escrever(FArquivo, "a\r\n");
    // Unlike a fresh write, where "a\nb" becomes "a\r\nb\r\n", an append leaves the breaks inside
    // the new text alone and adds only the final CR LF.
    GravarArquivo("b\nc", FArquivo, true);
    EXPECT_EQ(Ler(FArquivo), "a\r\nb\nc\r\n");
}

TEST_F(ArquivoTexto, ReleituraEReescritaNaoMudamBytesAnsi) {
    std::string cadaByte;
    // Builds one line of 253 different bytes. CR and LF would split it, so they stay out. The
    // range includes bytes Windows-1252 gives no character, such as 81 and 8D, which must also
    // survive an append that decodes and encodes the old text.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') {
            cadaByte += static_cast<char>(b);
        }
    }
    Escrever(FArquivo, cadaByte + "\r\n");
    GravarArquivo("x", FArquivo, true);
    EXPECT_EQ(Ler(FArquivo), cadaByte + "\r\nx\r\n");
}

TEST_F(ArquivoTexto, ErrosDeArquivoLevamOCaminho) {
    // The folder "nao" does not exist, so neither opening nor creating the file can work.
    const std::string faltando = (FPasta / "nao" / "existe.txt").string();
    try {
        PegarConteudoArquivo(faltando);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // rfind from position 0 is a prefix test: the path must be quoted in the message, and the
        // reason after it is left unchecked.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + faltando + "\". ", 0), 0u)
            << e.what();
    }
    try {
        GravarArquivo("x", faltando, false);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + faltando + "\". ", 0), 0u)
            << e.what();
    }
    // A folder of that name is not a file: an append becomes a fresh write, which fails.
    EXPECT_THROW(GravarArquivo("x", FPasta.string(), true), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(FPasta));
}

#ifndef _WIN32
// A link put in the file's place (by another user of a shared folder, say) is never written
// through: what it leads to keeps its bytes, and the writer says it could not write.
TEST_F(ArquivoTexto, NuncaGravaPorUmLinkNoLugarDoArquivo) {
    const fs::path alvo = FPasta / "alvo.txt";
    // Both modes are tried because an append and a fresh write might open the file differently.
    for (const bool acrescentar : {false, true}) {
        SCOPED_TRACE(acrescentar ? "append" : "fresh write");
        Escrever(alvo, "original\n");
        // Removes the link left by the previous round, not its target; in the first round there is
        // nothing to remove, which is no error.
        fs::remove(FArquivo);
        fs::create_symlink(alvo, FArquivo);
        EXPECT_THROW(GravarArquivo("novo", FArquivo, acrescentar), std::runtime_error);
        EXPECT_EQ(Ler(alvo), "original\n");
        // The link must still be there: replacing it with a regular file would also keep the
        // target's bytes, but is not the refusal expected here.
        EXPECT_TRUE(fs::is_symlink(FArquivo));
    }
}

// A private file is this user's alone, also one that was there before; others keep what
// the user's umask gives.
TEST_F(ArquivoTexto, ArquivoPrivadoEhSoDoUsuario) {
    const auto modo = [](const fs::path& p) {
        return fs::status(p).permissions() & fs::perms::mask;
    };
    // A fixed mask makes the ordinary file's mode predictable: 0666 without 022 is 0644. The mask
    // belongs to the whole process, so the old one is put back at the end.
    const mode_t mascara = umask(022);
    GravarArquivo("a", FArquivo, false, true);
    EXPECT_EQ(modo(FArquivo), fs::perms::owner_read | fs::perms::owner_write);
    const std::string antigo = (FPasta / "antigo.txt").string();
    Escrever(antigo, "x\n");
    // Starts at 0644, so that 0600 afterwards proves that a private append narrows a file that was
    // already there.
    fs::permissions(antigo, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    GravarArquivo("y", antigo, true, true);
    EXPECT_EQ(modo(antigo), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Ler(antigo), "x\r\ny\r\n");
    const std::string comum = (FPasta / "comum.txt").string();
    GravarArquivo("c", comum, false);
    EXPECT_EQ(modo(comum), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    umask(mascara);
}
#endif

TEST_F(ArquivoTexto, ArquivoGrandeComLinhasLongas) {
    const std::string linha(100000, 'x');
    std::string conteudo;
    for (int i = 0; i < 50; ++i) {
        conteudo += linha + "\n";
    }
    GravarArquivo(conteudo, FArquivo, false);
    // Each line is 100000 letters plus CR LF, 100002 bytes, and 50 of them make 5000100. Reading
    // back gives the same size, because the letters are ASCII and the breaks are already CR LF.
    EXPECT_EQ(nPlatform::TamanhoArquivo(FArquivo), 50 * 100002);
    EXPECT_EQ(PegarConteudoArquivo(FArquivo).size(), 50u * 100002u);
}
