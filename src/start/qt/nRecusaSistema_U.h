// The refusal of a system the client does not run on, asked in a box (the text and the test
// are in nProgramEntry_U.h).
#pragma once

namespace nInicio {

// True when the system is supported; otherwise asks whether to open the support in the
// default browser (and does so on Yes) and returns false.
bool ValidarVersaoWindows();

} // namespace nInicio
