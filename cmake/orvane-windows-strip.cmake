# Part of `cmake --install` for Windows with mingw-w64 (cmake/orvane-windows-install.cmake):
# strips each program and DLL laid out in the folder and keeps its debug information apart.
#   ORVANE_OBJCOPY    mingw-w64's objcopy, ORVANE_OBJDUMP its objdump
#   ORVANE_BINARIOS   the files, as paths in the folder
#   ORVANE_DEPURACAO  where the debug information goes: the same paths, with .debug
# The stripped file names its debug file (.gnu_debuglink, with its CRC), which gdb looks for
# beside the file (or in .debug/ beside it).
foreach(binario IN LISTS ORVANE_BINARIOS)
    set(arquivo "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binario}")
    set(depuracao "${ORVANE_DEPURACAO}/${binario}.debug")
    # A file the install left as it was (up to date) is stripped already: its debug file stays.
    execute_process(COMMAND "${ORVANE_OBJDUMP}" -h "${arquivo}" OUTPUT_VARIABLE secoes
        COMMAND_ERROR_IS_FATAL ANY)
    if(secoes MATCHES "[.]gnu_debuglink")
        continue()
    endif()
    get_filename_component(pasta "${depuracao}" DIRECTORY)
    file(MAKE_DIRECTORY "${pasta}")
    # A program needs no symbol table at all; a DLL keeps what relocation needs.
    if(binario MATCHES "[.]exe$")
        set(tirar --strip-all)
    else()
        set(tirar --strip-unneeded)
    endif()
    execute_process(COMMAND "${ORVANE_OBJCOPY}" --only-keep-debug "${arquivo}" "${depuracao}"
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "${ORVANE_OBJCOPY}" ${tirar} "--add-gnu-debuglink=${depuracao}"
        "${arquivo}" COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "Stripped: ${arquivo} (debug information: ${depuracao})")
endforeach()
