// Shell shortcuts of an installation: the Start-menu group and the two desktop
// shortcuts. Every result here may be ignored by the caller: a shortcut that
// cannot be made is simply missing, and nothing is reported. A link file, or a
// group folder, that is a link (see IsLinkAt) is left alone.
#pragma once

#include "shared/BuildConfig.h"

// The release, as it appears in the version-named shortcut and the uninstall entry.
constexpr int kVersionMajor = PIXMORA_VERSION_MAJOR;
constexpr int kVersionMinor = PIXMORA_VERSION_MINOR;

// Fills buffer (260 bytes) with the path of shell folder csidl, ending in a
// backslash. When the shell cannot supply the folder, the Windows directory is
// used instead. Returns 1 in every case.
int GetSpecialFolderPath(char* buffer, int csidl);

// Saves the link linkFolder + linkName (linkFolder ends in a backslash).
// arguments and iconFile may be null. Returns 1 when the link file was saved,
// 0 otherwise, also when the link path would not fit 259 characters.
int CreateShortcutInFolder(const char* linkFolder, const char* linkName, const char* target,
                           const char* arguments, const char* iconFile, int iconIndex);

// Saves the link linkName on the current user's desktop, or on the common
// desktop when allUsers is set. iconFile, linkDescription and arguments may be
// null. Returns 1 when the link file was saved, else 0.
int CreateDesktopShortcut(const char* target, const char* linkName, const char* iconFile,
                          const char* linkDescription, const char* arguments, int iconIndex, int allUsers);

// Makes the "Pixmora" group in the user's (or, with allUsers, the common)
// programs folder, fills it and removes the version-named links of the two
// releases before this one. programFolder ends in a backslash.
void CreateProgramGroup(const char* programFolder, int allUsers);

// True when the system reports Windows NT 6.2. Windows 8.1 and later report 6.2
// too, because the setup's manifest declares no newer system.
bool IsWindows8();
