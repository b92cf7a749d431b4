#include "integration/Registration.h"

#include <cstring>

#include "install/InstallRequest.h"
#include "install/PathText.h"
#include "integration/Associations.h"
#include "integration/BoundedText.h"
#include "integration/Shortcuts.h"
#include "system/SystemServices.h"

namespace {

const char kVerbName[] = "Browse with &Pixmora";
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixmora";
const char kApplicationKey[] = "Applications\\pxmain32.exe";
const char kCapabilitiesKey[] = "SOFTWARE\\Pixmora\\Capabilities";
const std::uint32_t kEstimatedSizeKb = 3072;

// The "Browse with" verb on folders and drives opens the viewer's thumbnail view.
void RegisterFolderVerbs(const char* programPath) {
    char browseCommand[kPathBufferSize];
    // A command that does not fit would point the verb at a cut path: no verb then.
    if (!FormatBounded(browseCommand, sizeof browseCommand, "\"%s\" \"%%1 /thumbs\"", programPath)) return;
    for (const char* shellOf : {"Directory", "Drive"}) {
        char verbKey[kPathBufferSize];
        FormatBounded(verbKey, sizeof verbKey, "SOFTWARE\\Classes\\%s\\shell\\%s", shellOf, kVerbName);
        Sys().RegSetValue(kHkeyLocalMachine, verbKey, kVerbName);
        char commandKey[kPathBufferSize];
        FormatBounded(commandKey, sizeof commandKey, "%s\\command", verbKey);
        Sys().RegSetValue(kHkeyLocalMachine, commandKey, browseCommand);
    }
}

void RegisterClassAndApplication(const char* openCommand) {
    SystemServices& sys = Sys();
    sys.RegSetValue(kHkeyLocalMachine, "SOFTWARE\\Classes\\Pixmora", "Pixmora");
    sys.RegSetValue(kHkeyLocalMachine, "SOFTWARE\\Classes\\Pixmora\\shell\\open\\command", openCommand);
    // An icon left by an older release would override the program's own.
    sys.RegDeleteKey(kHkeyLocalMachine, "SOFTWARE\\Classes\\Pixmora\\DefaultIcon");
    sys.RegSetValue(kHkeyClassesRoot, "Applications\\pxmain32.exe\\shell\\open\\command", openCommand);
    RegKey key = 0;
    if (sys.RegOpenKeyEx(kHkeyClassesRoot, kApplicationKey, kKeyAllAccess, &key) == kErrorSuccess) {
        sys.RegSetValueExString(key, "FriendlyAppName", "Pixmora 32-bit");
        sys.RegCloseKey(key);
    }
}

void RegisterUninstallEntry(const char* programFolder, const char* programPath) {
    SystemServices& sys = Sys();
    sys.RegSetValue(kHkeyLocalMachine, kUninstallKey, "");
    RegKey key = 0;
    if (sys.RegOpenKeyEx(kHkeyLocalMachine, kUninstallKey, kKeyAllAccess, &key) != kErrorSuccess) return;
    char uninstallString[kPathBufferSize];
    char version[16];
    char displayIcon[kPathBufferSize];
    sys.RegSetValueExString(key, "DisplayName", "Pixmora (remove only)");
    // Each text is written only when it fits whole: a cut path would be worse than none.
    if (FormatBounded(uninstallString, sizeof uninstallString, "\"%spm_uninstall.exe\"", programFolder))
        sys.RegSetValueExString(key, "UninstallString", uninstallString);
    sys.RegSetValueExString(key, "Publisher", "Orvel Dunmark");
    sys.RegSetValueExString(key, "InstallLocation", programFolder);
    FormatBounded(version, sizeof version, "%d.%d", kVersionMajor, kVersionMinor);
    sys.RegSetValueExString(key, "DisplayVersion", version);
    if (FormatBounded(displayIcon, sizeof displayIcon, "%s,0", programPath))
        sys.RegSetValueExString(key, "DisplayIcon", displayIcon);
    sys.RegSetValueExDword(key, "VersionMajor", kVersionMajor);
    sys.RegSetValueExDword(key, "VersionMinor", kVersionMinor);
    sys.RegSetValueExDword(key, "EstimatedSize", kEstimatedSizeKb);
    sys.RegCloseKey(key);
}

// Default programs (Vista and later) find the viewer through its capabilities,
// listed under RegisteredApplications; the association stage fills in the file types.
void RegisterCapabilities(const char* programPath) {
    SystemServices& sys = Sys();
    RegKey key = 0;
    if (sys.RegCreateKey(kHkeyLocalMachine, "SOFTWARE\\Pixmora", &key) == kErrorSuccess) sys.RegCloseKey(key);
    char quotedPath[kPathBufferSize];
    if (FormatBounded(quotedPath, sizeof quotedPath, "\"%s\"", programPath))
        sys.RegSetValue(kHkeyLocalMachine, "SOFTWARE\\Pixmora\\shell\\open\\command", quotedPath);
    if (sys.RegCreateKey(kHkeyLocalMachine, kCapabilitiesKey, &key) == kErrorSuccess) {
        sys.RegSetValueExString(
            key, "ApplicationDescription",
            "Picture viewer, editor and converter - one of the most popular viewers worldwide");
        sys.RegCloseKey(key);
    }
    if (sys.RegCreateKey(kHkeyLocalMachine, "SOFTWARE\\Pixmora\\Capabilities\\FileAssociations", &key) ==
        kErrorSuccess)
        sys.RegCloseKey(key);
    if (sys.RegOpenKeyEx(kHkeyLocalMachine, "SOFTWARE\\RegisteredApplications", kKeySetValue, &key) ==
        kErrorSuccess) {
        sys.RegSetValueExString(key, "Pixmora", kCapabilitiesKey);
        sys.RegCloseKey(key);
    }
}

}  // namespace

OsFlags GetOsFlags() {
    OsFlags os;
    OsVersion v = Sys().GetVersion();
    if (v.platform != kPlatformNt) return os;
    if (v.major == 5) os.xp = v.minor != 0;
    if (v.major >= 6) os.vistaOrLater = 1;
    return os;
}

int RegisterInstallation(int confirmed, int assocRequested, const char* folder, int startMenuGroup,
                         int desktopShortcut, int thumbnailsShortcut, int allUsers,
                         const std::int32_t* assocSelection, int assocAllUsers) {
    const OsFlags os = GetOsFlags();

    char programFolder[kPathBufferSize];
    std::strncpy(programFolder, folder, sizeof programFolder - 1);
    programFolder[sizeof programFolder - 1] = '\0';
    TrimSpaces(programFolder);
    AppendBackslash(programFolder);

    if (startMenuGroup) CreateProgramGroup(programFolder, allUsers);

    // Everything below names the program. A folder too long for its path leaves
    // nothing to register: the payload stage refuses such folders long before.
    char programPath[kPathBufferSize];
    if (!FormatBounded(programPath, sizeof programPath, "%spxmain32.exe", programFolder)) return 1;

    if (desktopShortcut)
        CreateDesktopShortcut(programPath, "Pixmora.lnk", nullptr, "Pixmora - Image Viewer", nullptr, 0,
                              allUsers);
    if (thumbnailsShortcut) {
        CreateDesktopShortcut(programPath, "Pixmora Thumbnails.lnk", programPath, "Pixmora - Thumbnails",
                              "/thumbs", 7, allUsers);
        if (os.vistaOrLater) RegisterFolderVerbs(programPath);
    }

    char openCommand[kPathBufferSize];
    if (!FormatBounded(openCommand, sizeof openCommand, "\"%s\" \"%%1\"", programPath)) return 1;
    RegisterClassAndApplication(openCommand);
    RegisterUninstallEntry(programFolder, programPath);
    if (os.vistaOrLater) RegisterCapabilities(programPath);

    if (!confirmed) {
        // Declined: before Vista no file type is touched at all. On Vista and
        // later the classes and capabilities are still registered, but every row
        // counts as unselected, so no extension is pointed at the viewer.
        if (!os.vistaOrLater) return 1;
        const std::int32_t noSelection[kAssocRowCount] = {};
        RegisterAssociations(os, programPath, openCommand, noSelection, assocAllUsers, assocRequested);
        return 1;
    }
    RegisterAssociations(os, programPath, openCommand, assocSelection, assocAllUsers, assocRequested);
    return 1;
}
