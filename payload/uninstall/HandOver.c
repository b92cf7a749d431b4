/* Removing the uninstaller's own file.
 *
 * Windows keeps a running program's file open, so pm_uninstall.exe cannot delete
 * itself, and while it runs the program folder cannot go either. So the
 * uninstaller copies itself into a fresh folder under the user's temporary
 * folder and starts the copy with an inherited handle to its own process. The
 * original then ends; the copy waits on that handle (a handle, unlike a process
 * id, cannot come to name another process), deletes pm_uninstall.exe and the
 * program folder if nothing else is left in it, and then asks Windows to delete
 * its own file and folder at the next start (MoveFileEx with
 * MOVEFILE_DELAY_UNTIL_REBOOT and no new name; Windows works through that list
 * in order, so the file goes before its folder). The copy's folder is made by
 * CreateDirectory with a name that no folder has yet and, where the system
 * supports it, with access for the user, the administrators and the system
 * only: nobody else can put a DLL next to the copy before it starts. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Uninstall.h"

#define kFolderSwitch "/folder=\""
#define kLogSwitch "/log=\""
#define kCopyFolderPrefix "Pixmora-uninstall-"

typedef BOOL(WINAPI* ConvertStringSdFn)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG);
typedef BOOL(WINAPI* ConvertSidFn)(PSID, LPSTR*);

/* A security descriptor that lets only the current user, the administrators and
 * the system at the folder; NULL where the system has no such functions
 * (the folder then takes the user's temporary folder's access). LocalFree it. */
static PSECURITY_DESCRIPTOR MakePrivateDescriptor(void) {
    HMODULE advapi = GetModuleHandleA("advapi32.dll");
    if (!advapi) return NULL;
    ConvertStringSdFn convertSd = (ConvertStringSdFn)(void*)GetProcAddress(
        advapi, "ConvertStringSecurityDescriptorToSecurityDescriptorA");
    ConvertSidFn convertSid = (ConvertSidFn)(void*)GetProcAddress(advapi, "ConvertSidToStringSidA");
    if (!convertSd || !convertSid) return NULL;

    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return NULL;
    union {
        TOKEN_USER user;
        BYTE bytes[256]; /* room for the SID that follows */
    } info;
    DWORD length = 0;
    char* sidText = NULL;
    PSECURITY_DESCRIPTOR descriptor = NULL;
    if (GetTokenInformation(token, TokenUser, &info, sizeof info, &length) &&
        convertSid(info.user.User.Sid, &sidText)) {
        char text[256];
        /* Protected (P): nothing is inherited from the parent folder. */
        if (FormatBounded(text, sizeof text, "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;%s)",
                          sidText) &&
            !convertSd(text, 1 /* SDDL_REVISION_1 */, &descriptor, NULL)) {
            descriptor = NULL;
        }
        LocalFree(sidText);
    }
    CloseHandle(token);
    return descriptor;
}

/* Creates a folder that did not exist before under the temporary folder; its
 * path without a trailing backslash goes to `out`. */
static int CreatePrivateFolder(char* out, size_t size) {
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) return 0;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, MakePrivateDescriptor(), FALSE};
    int created = 0;
    for (unsigned attempt = 0; attempt < 100 && !created; ++attempt) {
        if (!FormatBounded(out, size, "%s%s%lu-%u", temp, kCopyFolderPrefix, GetCurrentProcessId(), attempt))
            break;
        if (CreateDirectoryA(out, attributes.lpSecurityDescriptor ? &attributes : NULL)) {
            created = 1;
        } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    if (attributes.lpSecurityDescriptor) LocalFree(attributes.lpSecurityDescriptor);
    if (!created && size) out[0] = '\0';
    return created;
}

int StartHandOver(const Installation* installation, const char* logPath, int silent) {
    char self[MAX_PATH];
    char folder[MAX_PATH];
    char copy[MAX_PATH];
    char line[4 * MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, self, sizeof self);
    if (length == 0 || length >= sizeof self) return 0;
    if (!CreatePrivateFolder(folder, sizeof folder)) return 0;
    if (!FormatBounded(copy, sizeof copy, "%s\\%s", folder, PIXMORA_UNINSTALLER_FILE) ||
        !CopyFileA(self, copy, TRUE)) {
        RemoveDirectoryA(folder);
        return 0;
    }
    /* CopyFile carries a read-only mark over, and a read-only file resists
     * deletion, at the next start as well. */
    SetFileAttributesA(copy, FILE_ATTRIBUTE_NORMAL);

    HANDLE selfProcess = NULL;
    int started = 0;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &selfProcess,
                        SYNCHRONIZE, TRUE, 0) &&
        FormatBounded(line, sizeof line, "\"%s\" %s%lu %s%s\" %s%s\"%s", copy, kHandOverSwitch,
                      (unsigned long)(ULONG_PTR)selfProcess, kFolderSwitch, installation->folder, kLogSwitch,
                      logPath, silent ? " " kSilentSwitch : "")) {
        STARTUPINFOA startup;
        PROCESS_INFORMATION process;
        memset(&startup, 0, sizeof startup);
        startup.cb = sizeof startup;
        /* The copy's current folder is its own, so that nothing holds the
         * program folder open once this process has ended. */
        if (CreateProcessA(copy, line, NULL, NULL, TRUE, 0, NULL, folder, &startup, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            started = 1;
        }
    }
    if (selfProcess) CloseHandle(selfProcess);
    if (!started) {
        DeleteFileA(copy);
        RemoveDirectoryA(folder);
    }
    return started;
}

/* The text between `prefix` (which ends with a double quote) and the next double
 * quote. */
static int QuotedOption(const char* line, const char* prefix, char* out, size_t size) {
    const char* start = strstr(line, prefix);
    if (!start) return 0;
    start += strlen(prefix);
    const char* end = strchr(start, '"');
    if (!end || (size_t)(end - start) >= size) return 0;
    memcpy(out, start, (size_t)(end - start));
    out[end - start] = '\0';
    return 1;
}

/* The program folder as the original passed it: a full path with a trailing
 * backslash. Anything else is refused, so a mistyped line deletes nothing. */
static int IsFullFolderPath(const char* path) {
    size_t length = strlen(path);
    if (length < 3 || path[length - 1] != '\\') return 0;
    int drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                path[1] == ':' && path[2] == '\\';
    int network = path[0] == '\\' && path[1] == '\\';
    return drive || network;
}

/* Only a copy in a folder that StartHandOver made under the temporary folder
 * schedules its own removal. */
static void ScheduleOwnRemoval(void) {
    char self[MAX_PATH];
    char folder[MAX_PATH];
    char temp[MAX_PATH];
    char expected[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, self, sizeof self);
    if (length == 0 || length >= sizeof self) return;
    if (!FormatBounded(folder, sizeof folder, "%s", self)) return;
    char* name = strrchr(folder, '\\');
    if (!name) return;
    *name = '\0';
    const char* folderName = strrchr(folder, '\\');
    length = GetTempPathA(sizeof temp, temp);
    if (!folderName || length == 0 || length >= sizeof temp) return;
    if (!StartsWithNoCase(folderName + 1, kCopyFolderPrefix)) return;
    if (!FormatBounded(expected, sizeof expected, "%s%s", temp, folderName + 1) ||
        !SamePath(expected, folder))
        return;
    MoveFileExA(self, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
    MoveFileExA(folder, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
}

int FinishHandOver(const char* commandLine, int silent) {
    char folder[MAX_PATH];
    char logPath[MAX_PATH];
    char path[MAX_PATH];
    Leftovers leftovers = {0};
    const char* handleText = strstr(commandLine, kHandOverSwitch);
    unsigned long handleValue = strtoul(handleText + strlen(kHandOverSwitch), NULL, 10);
    if (!QuotedOption(commandLine, kLogSwitch, logPath, sizeof logPath)) logPath[0] = '\0';
    if (!QuotedOption(commandLine, kFolderSwitch, folder, sizeof folder) || !IsFullFolderPath(folder)) {
        ScheduleOwnRemoval();
        return kExitPartly;
    }

    HANDLE original = (HANDLE)(ULONG_PTR)handleValue;
    if (handleValue != 0 && WaitForSingleObject(original, INFINITE) == WAIT_OBJECT_0) CloseHandle(original);

    int fits = FormatBounded(path, sizeof path, "%s%s", folder, PIXMORA_UNINSTALLER_FILE);
    if (fits && IsLink(path)) {
        AddText(&leftovers, "link %s", path);
    } else if (fits) {
        /* The system may hold the image of a process that has just ended for a
         * moment longer. */
        int deleted = 0;
        for (int attempt = 0; attempt < 50 && !(deleted = DeleteFileForGood(path)); ++attempt) Sleep(100);
        if (!deleted) AddText(&leftovers, "file %s", path);
    }
    folder[strlen(folder) - 1] = '\0';
    if (!RemoveFolderIfEmpty(folder)) AddText(&leftovers, "folder %s", folder);

    ReportLeftovers(&leftovers, logPath, silent);
    int status = leftovers.count ? kExitPartly : kExitRemoved;
    FreeTextList(&leftovers);
    ScheduleOwnRemoval();
    return status;
}
