/* The payload files and their folders. */
#include <string.h>

#include "Uninstall.h"

/* What the setup writes below the program folder, in its order (the list the
 * setup is built from). pm_uninstall.exe is the copy's to remove (HandOver.c);
 * pxmain32.ini is not in the list at all: it holds the user's choices and stays. */
const PayloadFile kPayloadFiles[] = {
#define PIXMORA_PAYLOAD_FILE(subfolder, name, type, number) {subfolder, name},
#include "shared/PayloadList.h"
#undef PIXMORA_PAYLOAD_FILE
};
const size_t kPayloadFileCount = sizeof kPayloadFiles / sizeof kPayloadFiles[0];

int PayloadFilePath(const char* folder, const PayloadFile* file, char* out, size_t size) {
    return FormatBounded(out, size, "%s%s%s%s", folder, file->subfolder, file->subfolder[0] ? "\\" : "",
                         file->name);
}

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
    if (!FormatBounded(pattern, sizeof pattern, "%s\\*", path)) return 0;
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

/* A file below the program folder, unless it is a link ("link ..."). */
static void RemoveUnlinkedFile(const char* path, Leftovers* leftovers) {
    if (IsLink(path))
        AddText(leftovers, "link %s", path);
    else if (!DeleteFileForGood(path))
        AddText(leftovers, "file %s", path);
}

/* Besides the payload files, what a setup run that was stopped part-way may have
 * left goes too: "~pxNN.new", "~pxNN.old" and "~pxNN.add" in the folder of payload
 * file NN (counted from 1 in the list's order), "~px00.dir" in each folder that it
 * made and "~px00.end" in the program folder. Only these fixed names are looked
 * at, never what the files hold. */
void RemovePayload(const Installation* installation, Leftovers* leftovers) {
    static const char* const kStageNames[] = {"new", "old", "add", "dir", "end"};
    enum { kRows = sizeof kPayloadFiles / sizeof kPayloadFiles[0] };
    enum { kInFolder, kFirstInSubfolder, kThroughLink };
    char path[MAX_PATH];
    /* What each row is. A subfolder that is a link stays, and so does everything
     * reached through it: deleting there would delete in someone else's folder. The
     * list keeps each subfolder's rows together, after the program folder's own. */
    char kind[kRows];
    const char* subfolder = "";
    for (size_t i = 0; i < kRows; ++i) {
        if (strcmp(kPayloadFiles[i].subfolder, subfolder) == 0) {
            kind[i] = i > 0 && kind[i - 1] == kThroughLink ? kThroughLink : kInFolder;
            continue;
        }
        subfolder = kPayloadFiles[i].subfolder;
        kind[i] = kFirstInSubfolder;
        if (FormatBounded(path, sizeof path, "%s%s", installation->folder, subfolder) && IsLink(path)) {
            kind[i] = kThroughLink;
            AddText(leftovers, "link %s", path);
        }
    }
    for (size_t i = 0; i < kRows; ++i) {
        const PayloadFile* file = &kPayloadFiles[i];
        if (kind[i] == kThroughLink) continue;
        /* The two marks are tried in the folder of every row: that covers each folder. */
        for (size_t k = 0; k < sizeof kStageNames / sizeof kStageNames[0]; ++k) {
            if (FormatBounded(path, sizeof path, "%s%s%s~px%02d.%s", installation->folder, file->subfolder,
                              file->subfolder[0] ? "\\" : "", k < 3 ? (int)i + 1 : 0, kStageNames[k]))
                RemoveUnlinkedFile(path, leftovers);
        }
        if (!file->subfolder[0] && lstrcmpiA(file->name, PIXMORA_UNINSTALLER_FILE) == 0) continue;
        if (!PayloadFilePath(installation->folder, file, path, sizeof path)) {
            /* The folder is short enough to run from, so this cannot happen;
             * say so rather than guess at a cut path. */
            AddText(leftovers, "file %s%s%s%s", installation->folder, file->subfolder,
                    file->subfolder[0] ? "\\" : "", file->name);
            continue;
        }
        RemoveUnlinkedFile(path, leftovers);
    }
    for (size_t i = 0; i < kRows; ++i) {
        if (kind[i] != kFirstInSubfolder ||
            !FormatBounded(path, sizeof path, "%s%s", installation->folder, kPayloadFiles[i].subfolder))
            continue;
        if (!RemoveFolderIfEmpty(path)) AddText(leftovers, "folder %s", path);
    }
}
