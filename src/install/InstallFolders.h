// The two ways of proposing a destination folder.
#pragma once

#include "install/InstallRequest.h"

// out (kPathBufferSize bytes) becomes the Program Files folder followed by "Pixmora",
// without a trailing backslash, or the fallback "C:\Pixmora\" when the registry gives
// no usable Program Files folder. Always succeeds.
void GetDefaultInstallFolder(char* out);

// Empties out (kPathBufferSize bytes), then returns 1 with the folder of an earlier
// installation, ending in a backslash, taken from its registered open command; 0 when
// there is none.
int FindExistingInstallFolder(char* out);
