// Small text operations the launch parameters, addresses and connectors share. Only ASCII
// letters change case: the host application and the services write their names and keys in
// ASCII, and other bytes of a UTF-8 text must come through untouched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nTexto {

// The text without leading and trailing blanks and control characters (codes up to 32).
std::string Aparar(const std::string& ATexto);

// The text with A to Z lower-cased; every other byte as it was.
std::string MinusculasAscii(std::string ATexto);

// The text with a to z upper-cased; every other byte as it was.
std::string MaiusculasAscii(std::string ATexto);

// Whether the two texts are equal once A to Z are lower-cased.
bool IguaisSemCaixaAscii(std::string_view AA, std::string_view AB);

// A decimal integer: an optional sign and at least one digit, nothing else (no blanks); empty
// when the text is not one or does not fit an int.
std::optional<int> ParaInteiro(std::string_view ATexto);

// A JavaScript string literal (with its double quotes) holding `ATexto` (UTF-8) as data:
// backslash and double quote escaped, control characters and the two characters that end a
// line in older engines (U+2028, U+2029) written as escapes. The one way the client puts a
// text into a script it runs in a page.
std::string TextoParaJavaScript(const std::string& ATexto);

// A person reads no more, and laying out megabytes of text holds the window for minutes.
inline constexpr int KMaxTextoCaixa = 2000;

// A UTF-8 text as every box shows it (nTextoCaixa_U.h for the Qt side's own texts): at most
// KMaxTextoCaixa characters as the boxes count them (UTF-16 units), a longer one cut (never
// inside a character) and ended with "…".
std::string TextoDeCaixa(std::string_view ATexto);

} // namespace nTexto
