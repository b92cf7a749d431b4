# Windows builds (mingw-w64): the setup, its payload and the test programs that run
# under Wine. Runtimes are linked statically so the programs import system DLLs only.
add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600)
set(PIXMORA_WIN_LINK_OPTIONS -static -static-libgcc -static-libstdc++
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-insert-timestamp)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  list(APPEND PIXMORA_WIN_LINK_OPTIONS -Wl,--high-entropy-va)
endif()
# Small programs: the C++ code has no exceptions and no run-time type information
# (the framework's procedures rely on it: see src/framework/CommonControls.h),
# function-level sections let the linker drop what nothing calls, and the 32-bit
# build, which unwinds by frame pointers, keeps no unwind tables (the 64-bit one
# keeps them: Windows x64 unwinds through every frame by its table).
set(PIXMORA_WIN_COMPILE_OPTIONS -ffunction-sections -fdata-sections
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions> $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # Windows keeps the 32-bit stack aligned to 4 bytes only; the compiler's default
  # of 16 makes it realign frames that need no more than 4.
  list(APPEND PIXMORA_WIN_COMPILE_OPTIONS -fno-asynchronous-unwind-tables -fno-unwind-tables
       -mpreferred-stack-boundary=2)
endif()
add_compile_options(${PIXMORA_WIN_COMPILE_OPTIONS})
target_compile_options(pixmora_core PRIVATE ${PIXMORA_WIN_COMPILE_OPTIONS})
# Link-time optimisation: small functions of the portable logic are inlined into
# their one caller across files.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
set_property(TARGET pixmora_core PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
list(APPEND PIXMORA_WIN_LINK_OPTIONS -Wl,--gc-sections)
add_link_options(${PIXMORA_WIN_LINK_OPTIONS})
# The runtime replacements that keep the library's exception and floating point
# code out (src/runtime): the setup and the uninstaller link them.
set(PIXMORA_WIN_RUNTIME_SOURCES ${CMAKE_SOURCE_DIR}/src/runtime/PrintFormat.c ${CMAKE_SOURCE_DIR}/src/runtime/Allocation.cpp
    ${CMAKE_SOURCE_DIR}/src/runtime/PseudoReloc.c)
# The linker refuses data read from a DLL without an import declaration, so that the
# empty relocator of src/runtime/PseudoReloc.c never has work left to it.
set(PIXMORA_WIN_RUNTIME_LINK_OPTIONS -Wl,--disable-auto-import -Wl,--disable-runtime-pseudo-reloc)
# No symbol table in what we ship: it is of no use on a user's machine and would
# carry source file names into the binaries.
set(PIXMORA_WIN_STRIP -s)

add_subdirectory(payload)

file(GLOB PIXMORA_WIN_SOURCES CONFIGURE_DEPENDS
  src/app/win/*.cpp src/system/win32/*.cpp src/framework/*.cpp src/wizard/win/*.cpp)
px_version_resource(setup_version_rc NAME pixmora-setup.exe DESCRIPTION "Pixmora Setup"
                    VERSION ${PIXMORA_VERSION_MAJOR}.${PIXMORA_VERSION_MINOR}.0.0 TEXT ${PIXMORA_VERSION})
configure_file(resources/setup.manifest.in ${CMAKE_BINARY_DIR}/generated/setup.manifest @ONLY)
add_executable(pixmora-setup WIN32 ${PIXMORA_WIN_SOURCES} ${PIXMORA_WIN_RUNTIME_SOURCES} resources/setup.rc
               ${setup_version_rc})
target_link_libraries(pixmora-setup PRIVATE pixmora_core shell32 ole32 uuid comctl32 gdi32 user32 advapi32)
# The map tells where the bytes go (bench/sizes.py); it is not part of the program.
target_link_options(pixmora-setup PRIVATE ${PIXMORA_WIN_STRIP} ${PIXMORA_WIN_RUNTIME_LINK_OPTIONS}
                    -Wl,-Map,${CMAKE_BINARY_DIR}/pixmora-setup.map)
include(resources/Resources.cmake)

add_subdirectory(tests/e2e/win)
