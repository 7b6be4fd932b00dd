// The chat page's files (demo/pagina), built into the demo service.
#pragma once

namespace nDemoRecursos {

extern const char* const kChatHtml;
extern const char* const kChatCss;
extern const char* const kChatJs;

} // namespace nDemoRecursos
