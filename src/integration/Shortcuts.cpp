#include "integration/Shortcuts.h"

#include "install/PathText.h"
#include "shared/BoundedFormat.h"
#include "shared/SharedNames.h"
#include "system/SystemServices.h"

namespace {

const char kGroupName[] = PIXMORA_PROGRAM_GROUP;
const char kProgramFile[] = PIXMORA_VIEWER_FILE;
const int kThumbnailsIconIndex = 7;

// Version-named links of earlier releases, removed from the group so that only
// the installed release's link is left.
const char* const kEarlierReleases[] = {"4.40", "4.38"};

// Links of the group after the version-named one. A null file means the viewer
// program itself.
struct GroupLink {
    const char* linkName;
    const char* file;
    const char* arguments;
    bool viewerIcon;
    bool omittedOnWindows8;  // uninstalling goes through the system's own list there
};

const GroupLink kGroupLinks[] = {
    {"Pixmora - Thumbnails.lnk", nullptr, "/thumbs", true, false},
    {"Uninstall Pixmora.lnk", PIXMORA_UNINSTALLER_FILE, nullptr, false, true},
    {"About Pixmora.lnk", "px_about.txt", nullptr, false, false},
    {"What's New.lnk", "px_changes.txt", nullptr, false, false},
    {"Command line Options.lnk", "px_options.txt", nullptr, false, false},
    {"Available PlugIns.lnk", "px_plugins.txt", nullptr, false, false},
    {"Available Languages.lnk", "px_languages.txt", nullptr, false, false},
    {"Pixmora Help.lnk", "pxmain32.chm", nullptr, false, false},
};

int SaveLink(const char* linkPath, const char* target, const char* arguments, const char* iconFile,
             int iconIndex, const char* description) {
    // The user's own folders: anything the user runs may have put a link there.
    if (IsLinkAt(linkPath)) return 0;
    ShellLinkSpec link{linkPath, target, arguments, iconFile, iconIndex, description};
    return Sys().CreateShellLink(link) ? 1 : 0;
}

}  // namespace

int GetSpecialFolderPath(char* buffer, int csidl) {
    buffer[0] = '\0';
    // The path conversion can fail after the folder was found and leave the
    // buffer empty; that case takes the same fallback as a missing folder.
    if (!Sys().GetSpecialFolderLocationPath(csidl, buffer) || buffer[0] == '\0') {
        buffer[0] = '\0';
        Sys().WindowsDirectory(buffer, kPathBufferSize);
    }
    buffer[kPathBufferSize - 1] = '\0';
    AppendBackslash(buffer);
    return 1;
}

int CreateShortcutInFolder(const char* linkFolder, const char* linkName, const char* target,
                           const char* arguments, const char* iconFile, int iconIndex) {
    char linkPath[kPathBufferSize];
    if (!FormatBounded(linkPath, sizeof linkPath, "%s%s", linkFolder, linkName)) return 0;
    return SaveLink(linkPath, target, arguments, iconFile, iconIndex, nullptr);
}

int CreateDesktopShortcut(const char* target, const char* linkName, const char* iconFile,
                          const char* linkDescription, const char* arguments, int iconIndex, int allUsers) {
    char desktop[kPathBufferSize];
    GetSpecialFolderPath(desktop, allUsers ? kCsidlCommonDesktopDirectory : kCsidlDesktop);
    char linkPath[kPathBufferSize];
    if (!FormatBounded(linkPath, sizeof linkPath, "%s%s", desktop, linkName)) return 0;
    return SaveLink(linkPath, target, arguments, iconFile, iconIndex, linkDescription);
}

void CreateProgramGroup(const char* programFolder, int allUsers) {
    char programs[kPathBufferSize];
    GetSpecialFolderPath(programs, allUsers ? kCsidlCommonPrograms : kCsidlPrograms);
    char group[kPathBufferSize];
    // A group folder that cannot be named in full gets no links at all, rather
    // than links in a folder of a shortened name.
    if (!FormatBounded(group, sizeof group, "%s%s", programs, kGroupName)) return;
    CreateFolderTree(group);
    // A group that is a link would take the links, and the removals, elsewhere.
    if (IsLinkAt(group)) return;

    // Each link stands on its own: one that cannot be composed or saved does not
    // keep the others from being made.
    char programPath[kPathBufferSize];
    bool havePath = FormatBounded(programPath, sizeof programPath, "%s%s", programFolder, kProgramFile);

    char versionName[32] = "";
    FormatBounded(versionName, sizeof versionName, "Pixmora %d.%2d.lnk", kVersionMajor, kVersionMinor);
    if (havePath) CreateShortcutInFolder(group, versionName, programPath, nullptr, nullptr, 0);

    for (const char* release : kEarlierReleases) {
        char oldLink[kPathBufferSize];
        if (FormatBounded(oldLink, sizeof oldLink, "%sPixmora %s.lnk", group, release))
            Sys().RemoveFile(oldLink);
    }

    const bool windows8 = IsWindows8();
    for (const GroupLink& link : kGroupLinks) {
        if (link.omittedOnWindows8 && windows8) continue;
        char target[kPathBufferSize] = "";
        if (link.file == nullptr) {
            if (!havePath) continue;
            FormatBounded(target, sizeof target, "%s", programPath);
        } else if (!FormatBounded(target, sizeof target, "%s%s", programFolder, link.file)) {
            continue;
        }
        CreateShortcutInFolder(group, link.linkName, target, link.arguments,
                               link.viewerIcon ? target : nullptr,
                               link.viewerIcon ? kThumbnailsIconIndex : 0);
    }
}

bool IsWindows8() {
    OsVersion v = Sys().GetVersion();
    return v.platform == kPlatformNt && v.major == 6 && v.minor == 2;
}
