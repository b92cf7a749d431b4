#include "integration/Registration.h"

#include <cstring>
#include <initializer_list>

#include "install/InstallRequest.h"
#include "install/PathText.h"
#include "integration/Associations.h"
#include "integration/Shortcuts.h"
#include "shared/BoundedFormat.h"
#include "shared/SharedNames.h"
#include "system/ScopedRegKey.h"
#include "system/SystemServices.h"

namespace {

const char kVerbName[] = PIXMORA_FOLDER_VERB;
const char kUninstallKey[] = PIXMORA_UNINSTALL_KEY;
const char kApplicationKey[] = PIXMORA_APPLICATIONS_ENTRY;
const char kCapabilitiesKey[] = PIXMORA_CAPABILITIES_KEY;
const char kClassKey[] = PIXMORA_CLASSES_KEY "\\" PIXMORA_CLASS_NAME;
const std::uint32_t kEstimatedSizeKb = 3072;

// The "Browse with" verb on folders and drives opens the viewer's thumbnail view.
void RegisterFolderVerbs(const char* programPath) {
    char browseCommand[kPathBufferSize];
    // A command that does not fit would point the verb at a cut path: no verb then.
    if (!FormatBounded(browseCommand, sizeof browseCommand, "\"%s\" \"%%1 /thumbs\"", programPath)) return;
    for (const char* shellOf : {"Directory", "Drive"}) {
        char verbKey[kPathBufferSize] = "";
        FormatBounded(verbKey, sizeof verbKey, "SOFTWARE\\Classes\\%s\\shell\\%s", shellOf, kVerbName);
        Sys().RegWriteDefault(kHkeyLocalMachine, verbKey, kVerbName);
        char commandKey[kPathBufferSize] = "";
        FormatBounded(commandKey, sizeof commandKey, "%s\\command", verbKey);
        Sys().RegWriteDefault(kHkeyLocalMachine, commandKey, browseCommand);
    }
}

void RegisterClassAndApplication(const char* openCommand) {
    SystemServices& sys = Sys();
    sys.RegWriteDefault(kHkeyLocalMachine, kClassKey, PIXMORA_CLASS_NAME);
    sys.RegWriteDefault(kHkeyLocalMachine,
                        PIXMORA_CLASSES_KEY "\\" PIXMORA_CLASS_NAME "\\shell\\open\\command", openCommand);
    // An icon left by an older release would override the program's own.
    sys.RegDeleteSubKey(kHkeyLocalMachine, PIXMORA_CLASSES_KEY "\\" PIXMORA_CLASS_NAME "\\DefaultIcon");
    sys.RegWriteDefault(kHkeyClassesRoot, PIXMORA_APPLICATIONS_ENTRY "\\shell\\open\\command", openCommand);
    ScopedRegKey key;
    if (key.Open(kHkeyClassesRoot, kApplicationKey, kKeyAllAccess) == kErrorSuccess)
        sys.RegWriteString(key.Get(), "FriendlyAppName", "Pixmora 32-bit");
}

void RegisterUninstallEntry(const char* programFolder, const char* programPath) {
    SystemServices& sys = Sys();
    sys.RegWriteDefault(kHkeyLocalMachine, kUninstallKey, "");
    ScopedRegKey uninstall;
    if (uninstall.Open(kHkeyLocalMachine, kUninstallKey, kKeyAllAccess) != kErrorSuccess) return;
    const RegKey key = uninstall.Get();
    char uninstallString[kPathBufferSize];
    char version[16] = "";
    char displayIcon[kPathBufferSize];
    sys.RegWriteString(key, "DisplayName", "Pixmora (remove only)");
    // Each text is written only when it fits whole: a cut path would be worse than none.
    if (FormatBounded(uninstallString, sizeof uninstallString, "\"%s" PIXMORA_UNINSTALLER_FILE "\"",
                      programFolder))
        sys.RegWriteString(key, "UninstallString", uninstallString);
    sys.RegWriteString(key, "Publisher", "Orvel Dunmark");
    sys.RegWriteString(key, "InstallLocation", programFolder);
    FormatBounded(version, sizeof version, "%d.%d", kVersionMajor, kVersionMinor);
    sys.RegWriteString(key, "DisplayVersion", version);
    if (FormatBounded(displayIcon, sizeof displayIcon, "%s,0", programPath))
        sys.RegWriteString(key, "DisplayIcon", displayIcon);
    sys.RegWriteDword(key, "VersionMajor", kVersionMajor);
    sys.RegWriteDword(key, "VersionMinor", kVersionMinor);
    sys.RegWriteDword(key, "EstimatedSize", kEstimatedSizeKb);
}

// Default programs (Vista and later) find the viewer through its capabilities,
// listed under RegisteredApplications; the association stage fills in the file types.
void RegisterCapabilities(const char* programPath) {
    SystemServices& sys = Sys();
    ScopedRegKey key;
    (void)key.Create(kHkeyLocalMachine, PIXMORA_APPLICATION_KEY);  // only needs to exist
    char quotedPath[kPathBufferSize];
    if (FormatBounded(quotedPath, sizeof quotedPath, "\"%s\"", programPath))
        sys.RegWriteDefault(kHkeyLocalMachine, PIXMORA_APPLICATION_KEY "\\shell\\open\\command", quotedPath);
    if (key.Create(kHkeyLocalMachine, kCapabilitiesKey) == kErrorSuccess)
        sys.RegWriteString(
            key.Get(), "ApplicationDescription",
            "Picture viewer, editor and converter - one of the most popular viewers worldwide");
    (void)key.Create(kHkeyLocalMachine, PIXMORA_CAPABILITIES_KEY "\\FileAssociations");
    if (key.Open(kHkeyLocalMachine, PIXMORA_REGISTERED_APPLICATIONS_KEY, kKeySetValue) == kErrorSuccess)
        sys.RegWriteString(key.Get(), PIXMORA_REGISTERED_APPLICATION_VALUE, kCapabilitiesKey);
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
    if (!FormatBounded(programPath, sizeof programPath, "%s" PIXMORA_VIEWER_FILE, programFolder)) return 1;

    if (desktopShortcut)
        CreateDesktopShortcut(programPath, PIXMORA_DESKTOP_LINK, nullptr, "Pixmora - Image Viewer", nullptr,
                              0, allUsers);
    if (thumbnailsShortcut) {
        CreateDesktopShortcut(programPath, PIXMORA_THUMBNAILS_DESKTOP_LINK, programPath,
                              "Pixmora - Thumbnails", "/thumbs", 7, allUsers);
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
