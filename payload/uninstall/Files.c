/* The payload files and their folders. */
#include <string.h>

#include "Uninstall.h"

/* What the setup writes below the program folder, in its order. pm_uninstall.exe
 * is the copy's to remove (HandOver.c); pxmain32.ini is not here at all: it holds
 * the user's choices and stays. */
static const char* const kPayloadFiles[] = {
    "pxmain32.exe",
    "pm_uninstall.exe",
    "pxmain32.chm",
    "px_about.txt",
    "px_changes.txt",
    "px_options.txt",
    "px_plugins.txt",
    "px_languages.txt",
    "Toolbars\\Classic_24.txt",
    "Toolbars\\Compact_16.txt",
    "Toolbars\\Large_48.txt",
    "Toolbars\\Medium_32.txt",
    "Toolbars\\Classic_24.png",
    "Toolbars\\Compact_16.png",
    "Toolbars\\Medium_32.png",
    "Toolbars\\Large_48.png",
    "Plugins\\Glyphs.dll",
    "Plugins\\Movie.dll",
    "Plugins\\Filters.dll",
    "Plugins\\Sketch.dll",
    "Plugins\\TextConv.dll",
    "Plugins\\ScreenGrab.dll",
    "Plugins\\Utility.dll",
    "Plugins\\TagInfo.dll",
    "Plugins\\Lossless.dll",
    "Plugins\\ShowMaker.exe",
    "Languages\\German.dll",
    "Html\\thumbpage.html",
    "Html\\showpage.html",
    "Html\\framepage.html",
};

static const char* const kSubfolders[] = {"Toolbars", "Plugins", "Languages", "Html"};

/* The 9x family has no links and its CreateFile knows none of the flags below. */
static int IsNtFamily(void) {
    return (GetVersion() & 0x80000000u) == 0;
}

HANDLE OpenUnlinked(const char* path, DWORD access, DWORD share, DWORD disposition) {
    int nt = IsNtFamily();
    HANDLE file = CreateFileA(path, access, share, NULL, disposition,
                              FILE_ATTRIBUTE_NORMAL | (nt ? FILE_FLAG_OPEN_REPARSE_POINT : 0), NULL);
    BY_HANDLE_FILE_INFORMATION info;
    if (file == INVALID_HANDLE_VALUE || !nt) return file;
    if (GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        info.nNumberOfLinks <= 1)
        return file;
    CloseHandle(file);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

int IsLink(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    if (!IsNtFamily()) return 0;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return 1;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    /* Access 0 reads the link count without meeting anyone's sharing mode. */
    HANDLE file =
        OpenUnlinked(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(file);
    return 0;
}

int DeleteFileForGood(const char* path) {
    if (DeleteFileA(path)) return 1;
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 1;
    if (error == ERROR_ACCESS_DENIED) {
        /* A read-only file cannot be deleted until the mark is gone. */
        DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            if (DeleteFileA(path)) return 1;
        }
    }
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

/* 1 when the folder holds nothing but "." and "..". */
static int FolderIsEmpty(const char* path) {
    char pattern[MAX_PATH];
    WIN32_FIND_DATAA found;
    if (!FormatText(pattern, sizeof pattern, "%s\\*", path)) return 0;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int empty = 1;
    do {
        if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0) empty = 0;
    } while (empty && FindNextFileA(search, &found));
    FindClose(search);
    return empty;
}

int RemoveFolderIfEmpty(const char* path) {
    if (RemoveDirectoryA(path)) return 1;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return 1;
    return !FolderIsEmpty(path);
}

void RemovePayload(const Installation* installation, Leftovers* leftovers) {
    char path[MAX_PATH];
    int linked[sizeof kSubfolders / sizeof kSubfolders[0]];
    /* A subfolder that is a link stays, and so does everything reached through it:
     * deleting there would delete in someone else's folder. */
    for (size_t i = 0; i < sizeof kSubfolders / sizeof kSubfolders[0]; ++i) {
        linked[i] =
            FormatText(path, sizeof path, "%s%s", installation->folder, kSubfolders[i]) && IsLink(path);
        if (linked[i]) AddText(leftovers, "link %s%s", installation->folder, kSubfolders[i]);
    }
    for (size_t i = 0; i < sizeof kPayloadFiles / sizeof kPayloadFiles[0]; ++i) {
        if (lstrcmpiA(kPayloadFiles[i], kUninstallerName) == 0) continue;
        int throughLink = 0;
        for (size_t j = 0; j < sizeof kSubfolders / sizeof kSubfolders[0]; ++j) {
            size_t length = strlen(kSubfolders[j]);
            if (linked[j] && strncmp(kPayloadFiles[i], kSubfolders[j], length) == 0 &&
                kPayloadFiles[i][length] == '\\')
                throughLink = 1;
        }
        if (throughLink) continue;
        if (!FormatText(path, sizeof path, "%s%s", installation->folder, kPayloadFiles[i])) {
            /* The folder is short enough to run from, so this cannot happen;
             * say so rather than guess at a cut path. */
            AddText(leftovers, "file %s%s", installation->folder, kPayloadFiles[i]);
            continue;
        }
        if (IsLink(path))
            AddText(leftovers, "link %s", path);
        else if (!DeleteFileForGood(path))
            AddText(leftovers, "file %s", path);
    }
    for (size_t i = 0; i < sizeof kSubfolders / sizeof kSubfolders[0]; ++i) {
        if (linked[i] || !FormatText(path, sizeof path, "%s%s", installation->folder, kSubfolders[i]))
            continue;
        if (!RemoveFolderIfEmpty(path)) AddText(leftovers, "folder %s", path);
    }
}
