// The two ways of proposing a destination folder.
#pragma once

#include "install/InstallRequest.h"

// out (kPathBufferSize bytes) becomes the Program Files folder followed by "Pixmora",
// without a trailing backslash, or the fallback "C:\Pixmora\" when the registry gives
// no usable Program Files folder. Always succeeds.
void GetDefaultInstallFolder(char* out);

// Whether folder (blanks at its ends aside) lies below the Program Files folder that
// the registry names, and so is protected by that folder's access already. A folder
// with a "." or ".." level never counts as below.
bool IsBelowProgramFiles(const char* folder);

// Empties out (kPathBufferSize bytes), then returns 1 with the folder of an earlier
// installation, ending in a backslash, taken from its registered open command; 0 when
// there is none.
int FindExistingInstallFolder(char* out);
