// The launch parameters: "-Name value" pairs on the command line. Nothing is kept; every
// call reads the command line afresh, so worker threads may call these too.
#pragma once

#include <string>

namespace TnParserParameters {

// The value that follows the first "-ANome" (ASCII letters in any case) whose next argument
// does not begin with "-"; ADefault when there is none.
std::string GetValue(const std::string& ANome, const std::string& ADefault = "");

// Whether every name of the ";"-separated list has a non-empty value; true for no names.
bool TemValores(const std::string& ANomes);

} // namespace TnParserParameters
