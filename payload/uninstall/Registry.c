/* The registry entries that the setup writes, and the association data that
 * still names one of the viewer's classes.
 *
 * Which installation owns an entry: the class key, the "Applications" entry, the
 * verbs, "SOFTWARE\Pixmora" and every "Pixmora." class carry a command with the
 * viewer's path, the uninstall entry its folder. An entry that names another
 * folder belongs to another installation of Pixmora (one installed later into
 * another folder takes over the shared names) and stays; an entry without such a
 * command was still written by a setup and goes. */
#include <shlobj.h>
#include <string.h>

#include "Uninstall.h"

#define kOpenCommand "shell\\open\\command"
#define kExplorer "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"

enum { kKeyPathSize = 1024, kValueSize = 1024 };

typedef struct Context {
    const Installation* installation;
    Leftovers* leftovers;
} Context;

static const char* RootName(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (root == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    return "HKEY";
}

/* Reads a text value (REG_SZ or REG_EXPAND_SZ) into `out`: kTextRead, kNoText, or
 * kTextTooLong for a value that does not fit (which is never one of ours). */
enum { kTextTooLong = -1, kNoText = 0, kTextRead = 1 };
static int ReadText(HKEY root, const char* path, const char* name, char* out, DWORD size) {
    HKEY key;
    DWORD type = 0;
    DWORD length = size - 1;
    out[0] = '\0';
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return kNoText;
    LONG result = RegQueryValueExA(key, name, NULL, &type, (BYTE*)out, &length);
    RegCloseKey(key);
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        out[0] = '\0';
        return kNoText;
    }
    if (result == ERROR_MORE_DATA) {
        out[0] = '\0';
        return kTextTooLong;
    }
    if (result != ERROR_SUCCESS) {
        out[0] = '\0';
        return kNoText;
    }
    out[length < size ? length : size - 1] = '\0';
    return kTextRead;
}

/* 1 when the key exists with neither values nor subkeys. */
static int KeyIsEmpty(HKEY root, const char* path) {
    HKEY key;
    DWORD subkeys = 0;
    DWORD values = 0;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
    LONG result =
        RegQueryInfoKeyA(key, NULL, NULL, NULL, &subkeys, NULL, NULL, &values, NULL, NULL, NULL, NULL);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

/* Deletes a key with everything below it (RegDeleteKeyA alone refuses a key with
 * subkeys on NT, and RegDeleteTreeA is missing before Vista). ERROR_SUCCESS, or
 * ERROR_FILE_NOT_FOUND when there was no such key. */
static LONG DeleteTree(HKEY root, const char* path) {
    HKEY key;
    LONG result = RegOpenKeyExA(root, path, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key);
    if (result == ERROR_FILE_NOT_FOUND) return result;
    if (result == ERROR_SUCCESS) {
        char name[256];
        char child[kKeyPathSize];
        DWORD index = 0;
        for (;;) {
            DWORD length = sizeof name;
            if (RegEnumKeyExA(key, index, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
            /* A deleted subkey moves the next one to the same index; one that
             * stays is stepped over so the loop ends. */
            if (!FormatBounded(child, sizeof child, "%s\\%s", path, name) ||
                DeleteTree(root, child) != ERROR_SUCCESS)
                ++index;
        }
        RegCloseKey(key);
    }
    return RegDeleteKeyA(root, path);
}

/* Deletes one value; 1 when it is gone (or was never there). */
static int DeleteValue(HKEY root, const char* path, const char* name) {
    HKEY key;
    LONG result = RegOpenKeyExA(root, path, 0, KEY_SET_VALUE, &key);
    if (result == ERROR_FILE_NOT_FOUND) return 1;
    if (result != ERROR_SUCCESS) return 0;
    result = RegDeleteValueA(key, name);
    RegCloseKey(key);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

static void DeleteValueOrNote(const Context* context, HKEY root, const char* path, const char* name) {
    if (!DeleteValue(root, path, name))
        AddText(context->leftovers, "registry value %s\\%s\\%s", RootName(root), path,
                name[0] ? name : "(default)");
}

/* Cuts the last key name off `path`; 0 when there is none. */
static int CutLastName(char* path) {
    char* separator = strrchr(path, '\\');
    if (!separator) return 0;
    *separator = '\0';
    return 1;
}

/* Deletes `path` and then its parents while they are empty, but never `stop` or
 * anything above it. The setup's writes create missing parents (a fresh system
 * may have no "Directory\shell" or "FileExts" yet); an empty one is left over
 * from those writes, while keys that Windows itself keeps are never empty. */
static void PruneEmptyKeys(HKEY root, const char* path, const char* stop) {
    char current[kKeyPathSize];
    size_t stopLength = strlen(stop);
    if (!FormatBounded(current, sizeof current, "%s", path)) return;
    while (strlen(current) > stopLength && current[stopLength] == '\\' && StartsWithNoCase(current, stop)) {
        if (!KeyIsEmpty(root, current) || RegDeleteKeyA(root, current) != ERROR_SUCCESS) return;
        if (!CutLastName(current)) return;
    }
}

/* The program of a command line: inside the leading double quotes, else up to the
 * first blank. 0 when it is longer than any path. */
static int CommandProgram(const char* command, char* out, size_t size) {
    const char* start = command;
    const char* end;
    while (*start == ' ') ++start;
    if (*start == '"') {
        ++start;
        end = strchr(start, '"');
    } else {
        end = strchr(start, ' ');
    }
    size_t length = end ? (size_t)(end - start) : strlen(start);
    if (length >= size) return 0;
    memcpy(out, start, length);
    out[length] = '\0';
    return 1;
}

/* 1 when the default value of `keyPath\commandKey` names another program than
 * this installation's viewer. No command, or an empty one, names none. */
static int BelongsToOther(const Context* context, HKEY root, const char* keyPath, const char* commandKey) {
    char path[kKeyPathSize];
    char command[kValueSize];
    char program[MAX_PATH];
    if (!FormatBounded(path, sizeof path, "%s\\%s", keyPath, commandKey)) return 0;
    int read = ReadText(root, path, "", command, sizeof command);
    if (read == kNoText) return 0;
    if (read == kTextTooLong || !CommandProgram(command, program, sizeof program)) return 1;
    if (!program[0]) return 0;
    return !SamePath(program, context->installation->viewer);
}

/* Deletes a key with its subkeys unless it belongs to another installation. 1 when
 * the key is gone (or was never there). */
static int DeleteOwnedTree(const Context* context, HKEY root, const char* path, const char* commandKey) {
    if (commandKey && BelongsToOther(context, root, path, commandKey)) return 0;
    LONG result = DeleteTree(root, path);
    if (result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND) return 1;
    AddText(context->leftovers, "registry key %s\\%s", RootName(root), path);
    return 0;
}

static int IsPixmoraClass(const char* name) {
    return StartsWithNoCase(name, PIXMORA_PROG_ID_PREFIX) && name[strlen(PIXMORA_PROG_ID_PREFIX)] != '\0';
}

static int IsExtensionName(const char* name) {
    return name[0] == '.';
}

/* A "Pixmora." class that is this installation's (or whose key is already gone). */
static int IsOurClass(const Context* context, const char* progId) {
    char path[kKeyPathSize];
    if (!IsPixmoraClass(progId)) return 0;
    if (!FormatBounded(path, sizeof path, "%s\\%s", PIXMORA_CLASSES_KEY, progId)) return 0;
    return !BelongsToOther(context, HKEY_LOCAL_MACHINE, path, kOpenCommand);
}

/* The names of the subkeys that `keep` accepts (all when it is NULL). Collected
 * first, because deleting while enumerating would shift the indices. */
static void ListSubkeys(HKEY root, const char* path, int (*keep)(const char*), TextList* out) {
    HKEY key;
    char name[256];
    if (RegOpenKeyExA(root, path, 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS) return;
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        LONG result = RegEnumKeyExA(key, index, name, &length, NULL, NULL, NULL, NULL);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) break;
        if (!keep || keep(name)) AddText(out, "%s", name);
    }
    RegCloseKey(key);
}

/* "Browse with &Pixmora" on folders and drives. */
static void RemoveFolderVerbs(const Context* context) {
    static const char* const kTargets[] = {"Directory", "Drive"};
    char path[kKeyPathSize];
    for (size_t i = 0; i < sizeof kTargets / sizeof kTargets[0]; ++i) {
        if (!FormatBounded(path, sizeof path, "%s\\%s\\shell\\%s", PIXMORA_CLASSES_KEY, kTargets[i],
                           PIXMORA_FOLDER_VERB))
            continue;
        if (DeleteOwnedTree(context, HKEY_LOCAL_MACHINE, path, "command") && CutLastName(path))
            PruneEmptyKeys(HKEY_LOCAL_MACHINE, path, PIXMORA_CLASSES_KEY);
    }
}

/* Extension keys whose default still names one of the viewer's classes: another
 * program that took an extension over since keeps it. The setup did not record
 * what the default was before, so the value goes rather than being guessed. */
static void RemoveExtensionDefaults(const Context* context) {
    TextList extensions = {0};
    char path[kKeyPathSize];
    char value[kValueSize];
    ListSubkeys(HKEY_LOCAL_MACHINE, PIXMORA_CLASSES_KEY, IsExtensionName, &extensions);
    for (int i = 0; i < extensions.count; ++i) {
        if (!FormatBounded(path, sizeof path, "%s\\%s", PIXMORA_CLASSES_KEY, extensions.items[i])) continue;
        if (ReadText(HKEY_LOCAL_MACHINE, path, "", value, sizeof value) != kTextRead ||
            !IsOurClass(context, value))
            continue;
        DeleteValueOrNote(context, HKEY_LOCAL_MACHINE, path, "");
        if (KeyIsEmpty(HKEY_LOCAL_MACHINE, path)) RegDeleteKeyA(HKEY_LOCAL_MACHINE, path);
    }
    FreeTextList(&extensions);
}

/* The user's own choices: "ProgID" under FileExts (Windows XP) and the
 * "UserChoice" key (Vista and later), where they still name our classes. */
static void RemoveUserChoices(const Context* context) {
    TextList extensions = {0};
    char path[kKeyPathSize];
    char choice[kKeyPathSize];
    char value[kValueSize];
    int changed = 0;
    ListSubkeys(HKEY_CURRENT_USER, PIXMORA_FILE_EXTS_KEY, NULL, &extensions);
    for (int i = 0; i < extensions.count; ++i) {
        int touched = 0;
        if (!FormatBounded(path, sizeof path, "%s\\%s", PIXMORA_FILE_EXTS_KEY, extensions.items[i])) continue;
        if (ReadText(HKEY_CURRENT_USER, path, "ProgID", value, sizeof value) == kTextRead &&
            IsOurClass(context, value)) {
            DeleteValueOrNote(context, HKEY_CURRENT_USER, path, "ProgID");
            /* The setup writes an empty default next to "ProgID"; an empty
             * default means nothing to Windows. */
            if (ReadText(HKEY_CURRENT_USER, path, "", value, sizeof value) == kTextRead && !value[0])
                DeleteValueOrNote(context, HKEY_CURRENT_USER, path, "");
            touched = 1;
        }
        if (FormatBounded(choice, sizeof choice, "%s\\UserChoice", path) &&
            ReadText(HKEY_CURRENT_USER, choice, "Progid", value, sizeof value) == kTextRead &&
            IsOurClass(context, value)) {
            LONG result = DeleteTree(HKEY_CURRENT_USER, choice);
            if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
                AddText(context->leftovers, "registry key %s\\%s", RootName(HKEY_CURRENT_USER), choice);
            touched = 1;
        }
        if (touched && KeyIsEmpty(HKEY_CURRENT_USER, path)) RegDeleteKeyA(HKEY_CURRENT_USER, path);
        changed |= touched;
    }
    if (changed) PruneEmptyKeys(HKEY_CURRENT_USER, PIXMORA_FILE_EXTS_KEY, kExplorer);
    FreeTextList(&extensions);
}

static void RemoveClasses(const Context* context) {
    TextList classes = {0};
    char path[kKeyPathSize];
    ListSubkeys(HKEY_LOCAL_MACHINE, PIXMORA_CLASSES_KEY, IsPixmoraClass, &classes);
    for (int i = 0; i < classes.count; ++i) {
        if (FormatBounded(path, sizeof path, "%s\\%s", PIXMORA_CLASSES_KEY, classes.items[i]))
            DeleteOwnedTree(context, HKEY_LOCAL_MACHINE, path, kOpenCommand);
    }
    FreeTextList(&classes);
    DeleteOwnedTree(context, HKEY_LOCAL_MACHINE, PIXMORA_CLASSES_KEY "\\" PIXMORA_CLASS_NAME, kOpenCommand);
}

static void RemoveApplicationsEntry(const Context* context) {
    static const char kPath[] = PIXMORA_CLASSES_KEY "\\" PIXMORA_APPLICATIONS_ENTRY;
    char parent[sizeof kPath] = "";
    if (!DeleteOwnedTree(context, HKEY_LOCAL_MACHINE, kPath, kOpenCommand)) return;
    FormatBounded(parent, sizeof parent, "%s", kPath);
    if (CutLastName(parent)) PruneEmptyKeys(HKEY_LOCAL_MACHINE, parent, PIXMORA_CLASSES_KEY);
    /* The setup writes this entry through HKEY_CLASSES_ROOT, and Windows puts a
     * write there into the user's classes when the user already has the key
     * (after "Open with", say). With the machine's copy gone, that view shows the
     * user's copy, if any. */
    DeleteOwnedTree(context, HKEY_CLASSES_ROOT, PIXMORA_APPLICATIONS_ENTRY, kOpenCommand);
}

static void RemoveUninstallEntry(const Context* context) {
    char location[MAX_PATH];
    if (ReadText(HKEY_LOCAL_MACHINE, PIXMORA_UNINSTALL_KEY, "InstallLocation", location, sizeof location) ==
            kTextRead &&
        location[0] && !SamePath(location, context->installation->folder)) {
        return;
    }
    DeleteOwnedTree(context, HKEY_LOCAL_MACHINE, PIXMORA_UNINSTALL_KEY, NULL);
}

static void RemoveApplicationCapabilities(const Context* context) {
    char value[kValueSize];
    if (!DeleteOwnedTree(context, HKEY_LOCAL_MACHINE, PIXMORA_APPLICATION_KEY, kOpenCommand)) return;
    if (ReadText(HKEY_LOCAL_MACHINE, PIXMORA_REGISTERED_APPLICATIONS_KEY,
                 PIXMORA_REGISTERED_APPLICATION_VALUE, value, sizeof value) == kTextRead &&
        lstrcmpiA(value, PIXMORA_CAPABILITIES_KEY) == 0) {
        DeleteValueOrNote(context, HKEY_LOCAL_MACHINE, PIXMORA_REGISTERED_APPLICATIONS_KEY,
                          PIXMORA_REGISTERED_APPLICATION_VALUE);
    }
}

void RemoveRegistration(const Installation* installation, Leftovers* leftovers) {
    Context context = {installation, leftovers};
    RemoveFolderVerbs(&context);
    /* The extensions first: whether a class is ours is read from the class. */
    RemoveExtensionDefaults(&context);
    RemoveUserChoices(&context);
    RemoveClasses(&context);
    RemoveApplicationsEntry(&context);
    RemoveUninstallEntry(&context);
    RemoveApplicationCapabilities(&context);

    /* As the setup does after associating: the shell reloads its icons and
     * forgets what it knew of the associations. 0x2000 is passed as the number the
     * setup passes. */
    SystemParametersInfoA(SPI_SETICONS, 0, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    SHChangeNotify(SHCNE_ASSOCCHANGED, 0x2000, NULL, NULL);
}
