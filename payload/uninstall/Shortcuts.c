/* The program group and the desktop shortcuts. A shortcut goes only when it points
 * at a file of this installation: the same names may belong to another copy of
 * Pixmora, or the user may have pointed one elsewhere. */
#define COBJMACROS
#include <objbase.h>
#include <shlobj.h>
#include <string.h>

#include "Uninstall.h"

static const char* const kDesktopLinks[] = {PIXMORA_DESKTOP_LINK, PIXMORA_THUMBNAILS_DESKTOP_LINK};

/* The folder of a shell location with a trailing backslash. Where the shell has
 * none, the setup put its shortcuts into the Windows folder, so that is where
 * they are looked for. */
static int GetShellFolder(int csidl, char* out, size_t size) {
    char folder[MAX_PATH];
    if (!SHGetSpecialFolderPathA(NULL, folder, csidl, FALSE) || !folder[0]) {
        UINT length = GetWindowsDirectoryA(folder, sizeof folder);
        if (length == 0 || length >= sizeof folder) return 0;
    }
    size_t length = strlen(folder);
    return FormatBounded(out, size, "%s%s", folder, folder[length - 1] == '\\' ? "" : "\\");
}

/* The target path stored in a link file, or 0. */
static int ReadLinkTarget(const char* linkPath, char* target, int size) {
    WCHAR widePath[MAX_PATH];
    IShellLinkA* link = NULL;
    IPersistFile* file = NULL;
    int ok = 0;
    if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH) == 0) return 0;
    if (FAILED(
            CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkA, (void**)&link)))
        return 0;
    if (SUCCEEDED(IShellLinkA_QueryInterface(link, &IID_IPersistFile, (void**)&file))) {
        target[0] = '\0';
        if (SUCCEEDED(IPersistFile_Load(file, widePath, STGM_READ)) &&
            IShellLinkA_GetPath(link, target, size, NULL, 0) == S_OK && target[0]) {
            ok = 1;
        }
        IPersistFile_Release(file);
    }
    IShellLinkA_Release(link);
    return ok;
}

static int PointsIntoInstallation(const Installation* installation, const char* target) {
    char candidate[MAX_PATH];
    /* Every shortcut the setup makes points at a file directly in the program
     * folder. */
    for (size_t i = 0; i < kPayloadFileCount; ++i) {
        if (kPayloadFiles[i].subfolder[0]) continue;
        if (PayloadFilePath(installation->folder, &kPayloadFiles[i], candidate, sizeof candidate) &&
            SamePath(candidate, target)) {
            return 1;
        }
    }
    return 0;
}

static void RemoveLinkIfOurs(const Installation* installation, const char* linkPath, Leftovers* leftovers) {
    char target[MAX_PATH];
    if (GetFileAttributesA(linkPath) == INVALID_FILE_ATTRIBUTES) return;
    if (!ReadLinkTarget(linkPath, target, sizeof target)) return;
    if (!PointsIntoInstallation(installation, target)) return;
    if (IsLink(linkPath))
        AddText(leftovers, "link %s", linkPath);
    else if (!DeleteFileForGood(linkPath))
        AddText(leftovers, "shortcut %s", linkPath);
}

static int HasLinkExtension(const char* name) {
    const char* dot = strrchr(name, '.');
    return dot && lstrcmpiA(dot, ".lnk") == 0;
}

static void CleanProgramGroup(const Installation* installation, int csidl, Leftovers* leftovers) {
    char programs[MAX_PATH];
    char group[MAX_PATH];
    char pattern[MAX_PATH];
    char link[MAX_PATH];
    WIN32_FIND_DATAA found;
    if (!GetShellFolder(csidl, programs, sizeof programs)) return;
    if (!FormatBounded(group, sizeof group, "%s%s", programs, PIXMORA_PROGRAM_GROUP)) return;
    if (!FormatBounded(pattern, sizeof pattern, "%s\\*", group)) return;
    /* The user's own folder: what the user runs may have made the group a link. */
    if (IsLink(group)) {
        AddText(leftovers, "link %s", group);
        return;
    }
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!HasLinkExtension(found.cFileName)) continue;
        if (FormatBounded(link, sizeof link, "%s\\%s", group, found.cFileName))
            RemoveLinkIfOurs(installation, link, leftovers);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    /* Links of another installation or of the user keep the group. */
    if (!RemoveFolderIfEmpty(group)) AddText(leftovers, "folder %s", group);
}

static void CleanDesktop(const Installation* installation, int csidl, Leftovers* leftovers) {
    char desktop[MAX_PATH];
    char link[MAX_PATH];
    if (!GetShellFolder(csidl, desktop, sizeof desktop)) return;
    for (size_t i = 0; i < sizeof kDesktopLinks / sizeof kDesktopLinks[0]; ++i) {
        if (FormatBounded(link, sizeof link, "%s%s", desktop, kDesktopLinks[i]))
            RemoveLinkIfOurs(installation, link, leftovers);
    }
}

void RemoveShortcuts(const Installation* installation, Leftovers* leftovers) {
    HRESULT com = CoInitialize(NULL);
    CleanProgramGroup(installation, CSIDL_PROGRAMS, leftovers);
    CleanProgramGroup(installation, CSIDL_COMMON_PROGRAMS, leftovers);
    CleanDesktop(installation, CSIDL_DESKTOPDIRECTORY, leftovers);
    CleanDesktop(installation, CSIDL_COMMON_DESKTOPDIRECTORY, leftovers);
    if (SUCCEEDED(com)) CoUninitialize();
}
