# Host build: the portable logic with its unit tests under the sanitizers, and the
# registration of the Wine layers, which run the win64 build's executables.
set(PIXMORA_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
target_compile_options(pixmora_core PRIVATE ${PIXMORA_SANITIZE})
target_link_options(pixmora_core INTERFACE ${PIXMORA_SANITIZE})

enable_testing()
find_package(GTest REQUIRED)
add_subdirectory(tests/unit)

set(PIXMORA_WIN64_DIR "${CMAKE_SOURCE_DIR}/build/win64" CACHE PATH "Build folder of the win64 preset, whose programs the Wine tests run")
set(PIXMORA_WIN32_DIR "${CMAKE_SOURCE_DIR}/build/win32" CACHE PATH "Build folder of the win32 preset, whose programs the release lane runs in a qemu guest and the release tests read")
# The signed release that the release tests make once per run (tests/release).
set(PIXMORA_RELEASE_WORK "${CMAKE_BINARY_DIR}/release")
add_subdirectory(tests/static)
add_subdirectory(fuzz)
add_subdirectory(tests/release)
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(tests/e2e)
endif()
