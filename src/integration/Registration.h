// Registration of the installed viewer with the system: shortcuts, the class key
// with its open command, the "Applications" entry, the uninstall entry, on Vista
// and later the capabilities and folder verbs, and last the file associations.
#pragma once

#include <cstdint>

// The Windows generations that are registered differently, from the version the
// system reports to the setup. At most one is set; Windows 2000 and the 9x
// family have neither.
struct OsFlags {
    int xp = 0;            // NT 5.1 and 5.2
    int vistaOrLater = 0;  // NT 6.0 and later
};

OsFlags GetOsFlags();

// confirmed is 0 when the user declined the association question. folder is the
// destination as the request holds it (it is trimmed and given its backslash
// here). assocSelection holds one flag per association row. Every registry write
// is fire-and-forget; returns 1 in every case.
int RegisterInstallation(int confirmed, int assocRequested, const char* folder, int startMenuGroup,
                         int desktopShortcut, int thumbnailsShortcut, int allUsers,
                         const std::int32_t* assocSelection, int assocAllUsers);
