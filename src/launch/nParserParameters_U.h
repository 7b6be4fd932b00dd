// The launch parameters: "-Name value" pairs on the command line. Nothing is kept; every
// call reads the command line afresh, so worker threads may call these too.
#pragma once

#include <string>

namespace TnParserParameters {

// The value that follows the first "-_ANome" (ASCII letters in any case) whose next argument
// does not begin with "-"; _ADefault when there is none.
std::string GetValue(const std::string& _ANome, const std::string& _ADefault = "");

// Whether every name of the ";"-separated list has a non-empty value; true for no names.
bool TemValores(const std::string& _ANomes);

} // namespace TnParserParameters
