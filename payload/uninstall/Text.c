/* Bounded texts, path comparison, the list of leftovers and the log. */
#include <fcntl.h>
#include <io.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Uninstall.h"

void NormalizePath(const char* in, char* out, size_t size) {
    char full[MAX_PATH];
    char longForm[MAX_PATH];
    if (size == 0) return;
    out[0] = '\0'; /* what a path that fits nowhere leaves */
    DWORD length = GetFullPathNameA(in, sizeof full, full, NULL);
    if (length == 0 || length >= sizeof full) {
        FormatBounded(out, size, "%s", in);
        return;
    }
    /* A path given in 8.3 form (C:\PROGRA~1\...) and its long form name the
     * same file; only an existing file or folder has a long form to look up. */
    length = GetLongPathNameA(full, longForm, sizeof longForm);
    if (length == 0 || length >= sizeof longForm) {
        FormatBounded(out, size, "%s", full);
        return;
    }
    FormatBounded(out, size, "%s", longForm);
}

static void DropTrailingBackslash(char* path) {
    size_t length = strlen(path);
    /* "C:\" keeps its backslash: "C:" would mean the drive's current folder. */
    if (length > 3 && path[length - 1] == '\\') path[length - 1] = '\0';
}

int SamePath(const char* a, const char* b) {
    char first[MAX_PATH];
    char second[MAX_PATH];
    if (!a[0] || !b[0]) return 0;
    NormalizePath(a, first, sizeof first);
    NormalizePath(b, second, sizeof second);
    if (!first[0] || !second[0]) return 0;
    DropTrailingBackslash(first);
    DropTrailingBackslash(second);
    return lstrcmpiA(first, second) == 0;
}

int StartsWithNoCase(const char* text, const char* prefix) {
    /* The prefixes are ASCII names; a locale's case rules have no say in them. */
    for (; *prefix; ++text, ++prefix) {
        char a = (*text >= 'A' && *text <= 'Z') ? (char)(*text - 'A' + 'a') : *text;
        char b = (*prefix >= 'A' && *prefix <= 'Z') ? (char)(*prefix - 'A' + 'a') : *prefix;
        if (a != b) return 0;
    }
    return 1;
}

void LoadText(UINT id, char* out, int size) {
    if (size <= 0) return;
    if (LoadStringA(GetModuleHandleA(NULL), id, out, size) <= 0) out[0] = '\0';
}

void AddText(TextList* list, const char* format, ...) {
    char text[2 * MAX_PATH + 64];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return;
    /* A description too long for the buffer is kept cut rather than lost. */
    if (list->count == list->capacity) {
        int capacity = list->capacity ? list->capacity * 2 : 16;
        char** items = realloc(list->items, (size_t)capacity * sizeof *items);
        if (!items) return;
        list->items = items;
        list->capacity = capacity;
    }
    char* copy = malloc(strlen(text) + 1);
    if (!copy) return;
    strcpy(copy, text);
    list->items[list->count++] = copy;
}

void FreeTextList(TextList* list) {
    for (int i = 0; i < list->count; ++i) free(list->items[i]);
    free(list->items);
    list->items = NULL;
    list->count = list->capacity = 0;
}

void AppendLog(const char* logPath, const char* text) {
    char date[256];
    SYSTEMTIME now;
    /* Often in a folder that every user can write to: a link there is not
     * written through. */
    HANDLE handle = OpenUnlinked(logPath[0] ? logPath : PIXMORA_INSTALL_LOG, GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) return;
    int descriptor = _open_osfhandle((intptr_t)handle, _O_APPEND | _O_TEXT);
    if (descriptor == -1) {
        CloseHandle(handle);
        return;
    }
    /* Text mode: each line feed, those inside the text too, is stored as CR LF,
     * as the setup writes its entries into the same file. */
    FILE* file = _fdopen(descriptor, "a");
    if (!file) {
        _close(descriptor);
        return;
    }
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, NULL, NULL, date, sizeof date) == 0)
        date[0] = '\0';
    GetLocalTime(&now);
    char time[32];
    snprintf(time, sizeof time, " - %02u:%02u:%02u: ", now.wHour, now.wMinute, now.wSecond);
    fputs(date, file);
    fputs(time, file);
    fputs(text, file);
    fputs("\n", file);
    fputs("------------------------------------------------\n", file);
    fclose(file);
}

/* Appends `text` to the message when it fits whole; returns 0 once it does not. */
static int AppendToMessage(char* message, size_t size, const char* text) {
    size_t used = strlen(message);
    size_t length = strlen(text);
    if (used + length >= size) return 0;
    memcpy(message + used, text, length + 1);
    return 1;
}

void ReportLeftovers(const Leftovers* list, const char* logPath, int silent) {
    char prefix[128];
    char entry[sizeof prefix + 2 * MAX_PATH + 64];
    LoadText(IDS_NOT_REMOVED, prefix, sizeof prefix);
    for (int i = 0; i < list->count; ++i) {
        /* Cut rather than dropped: the entry still says what was left. */
        snprintf(entry, sizeof entry, "%s%s", prefix, list->items[i]);
        AppendLog(logPath, entry);
    }
    if (silent || list->count == 0) return;

    char caption[128];
    char message[2048];
    LoadText(IDS_CAPTION, caption, sizeof caption);
    LoadText(IDS_PARTLY_REMOVED, message, sizeof message);
    for (int i = 0; i < list->count; ++i) {
        if (!AppendToMessage(message, sizeof message, "\n") ||
            !AppendToMessage(message, sizeof message, list->items[i])) {
            /* The log has them all; the box shows what fits. */
            AppendToMessage(message, sizeof message, "\n...");
            break;
        }
    }
    MessageBoxA(NULL, message, caption, MB_OK | MB_ICONWARNING);
}
