// The choices of one installation, filled completely by the silent start-up or by the
// Ready page and only read by RunInstall and its stages.
#pragma once

#include <cstdint>

// Every path text lives in a buffer of this many bytes, so a path holds at most 259
// characters. Compositions that would not fit are refused, never cut silently.
constexpr int kPathBufferSize = 260;

// The association table's shape. The table itself lives with the association code;
// the counts are here because the request and the silent options need them too.
constexpr int kImageRowCount = 52;  // rows 0..51 are the image formats
constexpr int kAssocRowCount = 68;

struct InstallRequest {
    char folder[kPathBufferSize] = {};  // need not end with a backslash
    std::int32_t startMenuGroup = 0;
    std::int32_t desktopShortcut = 0;
    std::int32_t thumbnailsShortcut = 0;
    std::int32_t allUsers = 0;
    char iniFolder[kPathBufferSize] = {};  // may hold %NAME% references; empty: the program folder
    std::int32_t assocSelection[kAssocRowCount] = {};
    std::int32_t assocAllUsers = 0;
    std::int32_t assocRequested = 0;
    std::int32_t silent = 0;  // log problems instead of showing boxes, and ask nothing
};
