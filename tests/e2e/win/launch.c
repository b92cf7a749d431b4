/* Test helper run under Wine.
 *
 * Wine rebuilds a program's command line from its Unix arguments and moves quotes
 * around, so a test cannot hand the setup an exact line through wine64 itself. This
 * helper starts a child with CreateProcessA and a literal command line, waits for it
 * and passes its exit status on. It also answers the few window questions the tests
 * ask of the viewer stand-in.
 *
 *   launch.exe [-d DIR] [-o FILE] -f LINEFILE   command line = bytes of LINEFILE
 *   launch.exe [-d DIR] [-o FILE] -- WORD...    command line = WORDs joined by blanks
 *   launch.exe -w CLASS [MS]   exit 0 once a top-level window of CLASS exists, 1 after MS
 *   launch.exe -c CLASS [MS]   post WM_CLOSE to every such window, exit 0 once none is left
 *
 * -d sets the child's current directory; -o writes the child's full 32-bit exit status
 * in decimal to FILE (the Unix status keeps only its low byte), and first an empty
 * FILE.started, which tells the harness that this helper's own code ran. Errors of the
 * helper itself exit with 255 and a message on stderr. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The longest command line CreateProcessA takes, plus its terminator. */
#define kMaxCommandLine 32768
#define kHelperFailure 255

static char g_commandLine[kMaxCommandLine];

static int Fail(const char* what, const char* detail) {
    fprintf(stderr, "launch: %s%s%s (error %lu)\n", what, detail ? ": " : "", detail ? detail : "",
            (unsigned long)GetLastError());
    return kHelperFailure;
}

/* Reads the whole file as the command line; one final line break is dropped because
 * an editor or echo adds it and a command line cannot end in one anyway. */
static int ReadCommandLineFile(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) return 0;
    size_t length = fread(g_commandLine, 1, sizeof g_commandLine, file);
    int tooLong = length == sizeof g_commandLine;
    fclose(file);
    if (tooLong) return 0;
    if (length > 0 && g_commandLine[length - 1] == '\n') --length;
    if (length > 0 && g_commandLine[length - 1] == '\r') --length;
    g_commandLine[length] = '\0';
    return 1;
}

static int JoinWords(int count, char** words) {
    size_t used = 0;
    for (int i = 0; i < count; ++i) {
        size_t length = strlen(words[i]);
        size_t separator = i > 0 ? 1 : 0;
        if (used + separator + length >= sizeof g_commandLine) return 0;
        if (separator) g_commandLine[used++] = ' ';
        memcpy(g_commandLine + used, words[i], length);
        used += length;
    }
    g_commandLine[used] = '\0';
    return 1;
}

struct WindowSearch {
    const char* className;
    int found;
    int close;
};

static BOOL CALLBACK VisitWindow(HWND window, LPARAM param) {
    struct WindowSearch* search = (struct WindowSearch*)param;
    char name[256];
    if (GetClassNameA(window, name, sizeof name) && strcmp(name, search->className) == 0) {
        ++search->found;
        if (search->close) PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

/* Polls rather than hooks: the window belongs to another process. */
static int AwaitWindows(const char* className, DWORD timeoutMs, int close) {
    DWORD start = GetTickCount();
    for (;;) {
        int present;
        if (close) {
            struct WindowSearch search = {className, 0, 1};
            EnumWindows(VisitWindow, (LPARAM)&search);
            present = search.found > 0;
        } else {
            present = FindWindowA(className, NULL) != NULL;
        }
        if (present != close) return 0;
        if (GetTickCount() - start >= timeoutMs) return 1;
        Sleep(50);
    }
}

static int WindowMode(int argc, char** argv, int close) {
    if (argc < 3 || argc > 4) return Fail("usage", "-w|-c CLASS [MS]");
    DWORD timeoutMs = argc == 4 ? (DWORD)strtoul(argv[3], NULL, 10) : 5000;
    int result = AwaitWindows(argv[2], timeoutMs, close);
    printf("%s %s: %s\n", close ? "close" : "find", argv[2], result == 0 ? "ok" : "timed out");
    return result;
}

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "-w") == 0) return WindowMode(argc, argv, 0);
    if (argc >= 2 && strcmp(argv[1], "-c") == 0) return WindowMode(argc, argv, 1);

    const char* directory = NULL;
    const char* statusFile = NULL;
    int haveLine = 0;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "-d") == 0 && i + 1 < argc) {
            directory = argv[++i];
        } else if (strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            statusFile = argv[++i];
        } else if (strcmp(argv[i], "-f") == 0 && i + 1 < argc) {
            if (!ReadCommandLineFile(argv[++i])) return Fail("cannot read a command line from", argv[i]);
            haveLine = 1;
        } else if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else {
            return Fail("unknown argument", argv[i]);
        }
    }
    if (statusFile) {
        char started[MAX_PATH];
        if (snprintf(started, sizeof started, "%s.started", statusFile) >= (int)sizeof started)
            return Fail("status file name too long", statusFile);
        FILE* file = fopen(started, "w");
        if (!file) return Fail("cannot write", started);
        fclose(file);
    }
    if (!haveLine) {
        if (i >= argc) return Fail("no command line given", NULL);
        if (!JoinWords(argc - i, argv + i)) return Fail("command line too long", NULL);
    }

    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    memset(&process, 0, sizeof process);
    /* Under load Wine now and then fails a start with ERROR_INTERNAL_ERROR before the
       child runs any code of its own; such a start is tried again. */
    BOOL started = FALSE;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(500);
        started =
            CreateProcessA(NULL, g_commandLine, NULL, NULL, FALSE, 0, NULL, directory, &startup, &process);
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    if (!started) return Fail("CreateProcessA failed for", g_commandLine);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (!GetExitCodeProcess(process.hProcess, &status)) status = kHelperFailure;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    if (statusFile) {
        FILE* file = fopen(statusFile, "w");
        if (!file) return Fail("cannot write", statusFile);
        fprintf(file, "%lu\n", (unsigned long)status);
        fclose(file);
    }
    return (int)status;
}
