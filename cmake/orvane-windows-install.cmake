# The client's folder on Windows, as `cmake --install <build> --prefix <folder>` lays it out:
# the programs, Qt's DLLs and the plugins the windows need beside them, Qt's Portuguese texts
# in translations\ and, with mingw-w64, the C++ runtime the Qt DLLs use. With the engine module
# built (MSVC), Qt WebEngine's files are deployed apart (windeployqt, README).

# Every program and DLL laid out, as its path in the folder (the debug information below).
set(orvane_binarios $<TARGET_FILE_NAME:orvane> $<TARGET_FILE_NAME:orvane_qt>)
install(TARGETS orvane orvane_qt RUNTIME DESTINATION .)
if(TARGET orvane_engine)
    install(TARGETS orvane_engine LIBRARY DESTINATION . RUNTIME DESTINATION .)
    list(APPEND orvane_binarios $<TARGET_FILE_NAME:orvane_engine>)
endif()

foreach(modulo Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt6::${modulo}> DESTINATION .)
    list(APPEND orvane_binarios $<TARGET_FILE_NAME:Qt6::${modulo}>)
endforeach()
# The platform plugin, the native style and the picture formats the client reads and writes
# (PNG is built in; the screenshot is a JPEG). The native style is qwindowsvistastyle up to
# Qt 6.6 and qmodernwindowsstyle (the Vista and the Windows 11 styles) from Qt 6.7 on.
if(TARGET Qt6::QModernWindowsStylePlugin)
    set(orvane_estilo_qt QModernWindowsStylePlugin)
else()
    set(orvane_estilo_qt QWindowsVistaStylePlugin)
endif()
set(orvane_plugins_qt
    QWindowsIntegrationPlugin:platforms ${orvane_estilo_qt}:styles
    QJpegPlugin:imageformats QGifPlugin:imageformats QICOPlugin:imageformats)
foreach(item IN LISTS orvane_plugins_qt)
    string(REPLACE ":" ";" par "${item}")
    list(GET par 0 plugin)
    list(GET par 1 pasta)
    if(TARGET Qt6::${plugin})
        install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION ${pasta})
        list(APPEND orvane_binarios ${pasta}/$<TARGET_FILE_NAME:Qt6::${plugin}>)
    elseif(plugin MATCHES "^(QWindowsIntegrationPlugin|QJpegPlugin|${orvane_estilo_qt})$")
        message(FATAL_ERROR "Qt for Windows without its plugin ${plugin}")
    endif()
endforeach()

# Qt's own Portuguese button texts (qtbase_pt_BR.qm). A Qt built for Windows from qt6-base
# alone has none: the host's are the same files.
find_file(ORVANE_QT_TRADUCAO qtbase_pt_BR.qm
    PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}" "${QT_HOST_PATH}/share/qt6/translations"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ORVANE_QT_TRADUCAO)
    message(FATAL_ERROR "qtbase_pt_BR.qm not found (Debian: qt6-translations-l10n)")
endif()
install(FILES ${ORVANE_QT_TRADUCAO} DESTINATION translations)
# Qt's folders are the client's own: translations\ beside the programs, not a build machine's.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/qt.conf DESTINATION .)

if(NOT MSVC)
    set(ORVANE_RUNTIME_MINGW)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE caminho OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT EXISTS "${caminho}")
            message(FATAL_ERROR "mingw-w64 runtime ${dll} not found")
        endif()
        get_filename_component(caminho "${caminho}" REALPATH)
        list(APPEND ORVANE_RUNTIME_MINGW "${caminho}")
    endforeach()
    install(FILES ${ORVANE_RUNTIME_MINGW} DESTINATION .)
    foreach(dll IN LISTS ORVANE_RUNTIME_MINGW)
        get_filename_component(nome "${dll}" NAME)
        list(APPEND orvane_binarios ${nome})
    endforeach()

    # The folder carries no debug information (mingw's C++ runtime alone has 20 MB of it): each
    # program and DLL is stripped once laid out, its debug information kept in the build
    # folder (depuracao/, the folder's paths with .debug), which the stripped file names
    # (.gnu_debuglink): copied into a copy of the folder, each lies beside its file, where gdb
    # looks for it, and a crash of the release can be read. MSVC keeps its own in .pdb.
    if(NOT CMAKE_OBJCOPY OR NOT CMAKE_OBJDUMP)
        message(FATAL_ERROR "mingw-w64 objcopy and objdump not found (binutils-mingw-w64-x86-64)")
    endif()
    install(CODE "
        set(ORVANE_OBJCOPY \"${CMAKE_OBJCOPY}\")
        set(ORVANE_OBJDUMP \"${CMAKE_OBJDUMP}\")
        set(ORVANE_BINARIOS \"${orvane_binarios}\")
        set(ORVANE_DEPURACAO \"${CMAKE_BINARY_DIR}/depuracao\")
        include(\"${CMAKE_SOURCE_DIR}/cmake/orvane-windows-strip.cmake\")")
endif()

# Where Wine finds those DLLs for the programs run from the build tree (the gui tests).
set(orvane_pastas_dll)
get_target_property(orvane_qtcore Qt6::Core LOCATION)
get_filename_component(orvane_qtbin "${orvane_qtcore}" DIRECTORY)
list(APPEND orvane_pastas_dll "Z:${orvane_qtbin}")
foreach(dll IN LISTS ORVANE_RUNTIME_MINGW)
    get_filename_component(pasta "${dll}" DIRECTORY)
    list(APPEND orvane_pastas_dll "Z:${pasta}")
endforeach()
list(REMOVE_DUPLICATES orvane_pastas_dll)
list(JOIN orvane_pastas_dll "\\;" orvane_winepath)
set(ORVANE_WINEPATH "${orvane_winepath}" CACHE INTERNAL "Folders of the Windows DLLs, for Wine")
