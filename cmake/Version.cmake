# The release number, kept in the file VERSION at the top of the tree as major.minor.
# The uninstall entry, the version-named shortcut, the Welcome page's text, the two
# manifests and the version resources of the setup and the uninstaller all take it
# from here (through BuildConfig.h for the code and the resource scripts).
set(PIXMORA_VERSION_FILE ${CMAKE_CURRENT_LIST_DIR}/../VERSION)
file(STRINGS ${PIXMORA_VERSION_FILE} PIXMORA_VERSION LIMIT_COUNT 1)
if(NOT PIXMORA_VERSION MATCHES "^([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "VERSION must hold the release as major.minor, found '${PIXMORA_VERSION}'")
endif()
set(PIXMORA_VERSION_MAJOR ${CMAKE_MATCH_1})
set(PIXMORA_VERSION_MINOR ${CMAKE_MATCH_2})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PIXMORA_VERSION_FILE})
