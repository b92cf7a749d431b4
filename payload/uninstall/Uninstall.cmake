# pm_uninstall.exe, the payload's uninstaller (included by payload/CMakeLists.txt,
# so paths are relative to payload/). Imports system DLLs only; the runtime is
# linked statically like the rest of the payload.
px_version_resource(uninstall_rc NAME pm_uninstall.exe DESCRIPTION "Pixmora uninstaller"
                    VERSION ${PIXMORA_VERSION_MAJOR}.${PIXMORA_VERSION_MINOR}.0.0 TEXT ${PIXMORA_VERSION})
configure_file(uninstall/pm_uninstall.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/rc/pm_uninstall.manifest @ONLY)
add_executable(pm_uninstall WIN32
  uninstall/pm_uninstall.c uninstall/Text.c uninstall/Files.c uninstall/Shortcuts.c
  uninstall/Registry.c uninstall/HandOver.c uninstall/pm_uninstall.rc ${uninstall_rc}
  ${CMAKE_SOURCE_DIR}/src/runtime/PrintFormat.c ${CMAKE_SOURCE_DIR}/src/runtime/PseudoReloc.c
  ${CMAKE_SOURCE_DIR}/src/shared/BoundedFormat.c)
# The icon is the viewer's own program icon.
# The payload list and the names it shares with the setup come from src/shared.
target_include_directories(pm_uninstall PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/uninstall
                           ${CMAKE_CURRENT_SOURCE_DIR}/viewer ${CMAKE_CURRENT_BINARY_DIR}/rc ${CMAKE_SOURCE_DIR}/src)
set_source_files_properties(uninstall/pm_uninstall.rc PROPERTIES OBJECT_DEPENDS
  ${CMAKE_CURRENT_BINARY_DIR}/rc/pm_uninstall.manifest)
target_link_libraries(pm_uninstall PRIVATE shell32 ole32 uuid user32 advapi32)
set_target_properties(pm_uninstall PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PX_FILES_DIR})
target_link_options(pm_uninstall PRIVATE ${PIXMORA_WIN_RUNTIME_LINK_OPTIONS}
                    -Wl,-Map,${CMAKE_CURRENT_BINARY_DIR}/pm_uninstall.map)
