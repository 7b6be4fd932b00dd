# Writes a C++ source that holds each page file as a string (raw string literals), so that the
# demo service stays one self-contained program while its page reads and diffs as HTML, CSS and
# JavaScript.
#   cmake -DSAIDA=out.cpp -DARQUIVOS="a.html|b.js" -P embutir.cmake
# Each file becomes nDemoRecursos::k<Name> (file name without extension, first letter upper,
# followed by the extension: chat.js -> kChatJs).
set(delimitador "ORVANE_DEMO")
set(texto "// Generated from demo/pagina by embutir.cmake; edit those files instead.\n")
string(APPEND texto "#include \"nDemoRecursos_U.h\"\n\nnamespace nDemoRecursos {\n\n")
string(REPLACE "|" ";" ARQUIVOS "${ARQUIVOS}")
foreach(arquivo IN LISTS ARQUIVOS)
    file(READ "${arquivo}" conteudo)
    string(FIND "${conteudo}" ")${delimitador}\"" achado)
    if(NOT achado EQUAL -1)
        message(FATAL_ERROR "${arquivo} holds the delimiter )${delimitador}\"")
    endif()
    get_filename_component(base "${arquivo}" NAME_WE)
    get_filename_component(ext "${arquivo}" EXT)
    string(SUBSTRING "${base}" 0 1 inicial)
    string(SUBSTRING "${base}" 1 -1 resto)
    string(TOUPPER "${inicial}" inicial)
    string(SUBSTRING "${ext}" 1 1 e0)
    string(SUBSTRING "${ext}" 2 -1 eresto)
    string(TOUPPER "${e0}" e0)
    string(APPEND texto "extern const char* const k${inicial}${resto}${e0}${eresto} = R\"${delimitador}(")
    string(APPEND texto "${conteudo}")
    string(APPEND texto ")${delimitador}\";\n\n")
endforeach()
string(APPEND texto "} // namespace nDemoRecursos\n")
# Only when changed, so that a rebuild does not recompile it for nothing.
set(anterior "")
if(EXISTS "${SAIDA}")
    file(READ "${SAIDA}" anterior)
endif()
if(NOT anterior STREQUAL texto)
    file(WRITE "${SAIDA}" "${texto}")
endif()
