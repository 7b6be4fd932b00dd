// The toolkit's part of the attachment flows: the open-file prompt and the delivery of upload
// completions to the window's thread.
#pragma once

#include <string>
#include <vector>

namespace TnOrvaneUtils {

// Asks the user for a file to send: an open dialog titled "Selecione um arquivo para enviar
// ao atendente" whose only filter shows all files, with no default extension, initial folder
// or preset name. The list of extensions is not used. The chosen file's full path (UTF-8), or
// empty when the user cancels.
std::string PromptOpenFile(const std::vector<std::string>& AExtensoesPermitidas);

// Makes every upload worker hand its completion to the application's main thread. Needs the
// application object; later calls do nothing.
void InstalarPostadorUploadQt();

} // namespace TnOrvaneUtils
