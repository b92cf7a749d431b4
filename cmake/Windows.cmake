# Windows builds (mingw-w64): the setup, its payload and the test programs that run
# under Wine. Runtimes are linked statically so the programs import system DLLs only.
add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600)
set(PIXMORA_WIN_LINK_OPTIONS -static -static-libgcc -static-libstdc++
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-insert-timestamp)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  list(APPEND PIXMORA_WIN_LINK_OPTIONS -Wl,--high-entropy-va)
endif()
add_link_options(${PIXMORA_WIN_LINK_OPTIONS})
# No symbol table in what we ship: it is of no use on a user's machine and would
# carry source file names into the binaries.
set(PIXMORA_WIN_STRIP -s)

add_subdirectory(payload)

file(GLOB PIXMORA_WIN_SOURCES CONFIGURE_DEPENDS
  src/app/win/*.cpp src/system/win32/*.cpp src/framework/*.cpp src/wizard/win/*.cpp)
px_version_resource(setup_version_rc NAME pixmora-setup.exe DESCRIPTION "Pixmora Setup"
                    VERSION ${PIXMORA_VERSION_MAJOR}.${PIXMORA_VERSION_MINOR}.0.0 TEXT ${PIXMORA_VERSION})
configure_file(resources/setup.manifest.in ${CMAKE_BINARY_DIR}/generated/setup.manifest @ONLY)
add_executable(pixmora-setup WIN32 ${PIXMORA_WIN_SOURCES} resources/setup.rc ${setup_version_rc})
target_link_libraries(pixmora-setup PRIVATE pixmora_core shell32 ole32 uuid comctl32 gdi32 user32 advapi32)
target_link_options(pixmora-setup PRIVATE ${PIXMORA_WIN_STRIP})
include(resources/Resources.cmake)

add_subdirectory(tests/e2e/win)
