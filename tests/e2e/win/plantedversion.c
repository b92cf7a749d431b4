/* A version.dll for planting beside a program in the DLL-planting tests. It appends
   one line per event to planted-version.log in its own folder:
     load static <program>      loaded while the process started (an import)
     load dynamic <program>     loaded later, by a LoadLibrary call
     call <function> <caller>   one of its functions called from module <caller>
   and hands every call on to the system folder's version.dll, so that a process that
   picked it up keeps working and the log alone tells the tests what happened. */
#include <windows.h>

static HMODULE g_self;

static DWORD Length(const char* text) {
    DWORD length = 0;
    while (text[length]) ++length;
    return length;
}

/* Appends the pieces and a line break to the log; a piece that does not fit is cut. */
static void AppendLine(const char* first, const char* second, const char* third) {
    char log[MAX_PATH];
    DWORD length = GetModuleFileNameA(g_self, log, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    char* name = log + length;
    while (name > log && name[-1] != '\\') --name;
    static const char kLogName[] = "planted-version.log";
    if ((size_t)(name - log) + sizeof kLogName > MAX_PATH) return;
    lstrcpynA(name, kLogName, sizeof kLogName);

    char line[3 * MAX_PATH + 8];
    DWORD used = 0;
    const char* pieces[] = {first, " ", second, " ", third};
    for (int i = 0; i < 5; ++i) {
        DWORD piece = Length(pieces[i]);
        if (piece > sizeof line - 3 - used) piece = sizeof line - 3 - used;
        CopyMemory(line + used, pieces[i], piece);
        used += piece;
    }
    line[used++] = '\r';
    line[used++] = '\n';

    HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line, used, &written, NULL);
    CloseHandle(file);
}

static void ModulePath(HMODULE module, char* path) {
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) lstrcpynA(path, "?", MAX_PATH);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = instance;
        char program[MAX_PATH];
        ModulePath(NULL, program);
        /* The loader passes a non-null reserved pointer for the imports it resolves
           while the process starts, null for a LoadLibrary call. */
        AppendLine("load", reserved ? "static" : "dynamic", program);
    }
    return TRUE;
}

static void RecordCall(const char* function, void* returnAddress) {
    HMODULE caller = NULL;
    char path[MAX_PATH];
    if (GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            (LPCSTR)returnAddress, &caller))
        ModulePath(caller, path);
    else
        lstrcpynA(path, "?", MAX_PATH);
    AppendLine("call", function, path);
}

/* The system folder's copy, named by its full path so that this module, already
   loaded under the same name, is not handed back. */
static FARPROC RealFunction(const char* name) {
    static HMODULE real;
    if (!real) {
        char path[MAX_PATH];
        UINT length = GetSystemDirectoryA(path, MAX_PATH);
        static const char kName[] = "\\version.dll";
        if (length == 0 || length + sizeof kName > MAX_PATH) return NULL;
        lstrcpynA(path + length, kName, sizeof kName);
        real = LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!real) return NULL;
    }
    return GetProcAddress(real, name);
}

/* One exported function: records the call, then calls the real one with the same
   arguments (or gives failure when there is none). */
#define FORWARD(result, failure, name, parameters, arguments)                      \
    typedef result(WINAPI* name##Function) parameters;                             \
    result WINAPI Planted##name parameters {                                       \
        RecordCall(#name, __builtin_return_address(0));                            \
        name##Function real = (name##Function)(void (*)(void))RealFunction(#name); \
        return real ? real arguments : failure;                                    \
    }

FORWARD(DWORD, 0, GetFileVersionInfoSizeA, (LPCSTR f, LPDWORD h), (f, h))
FORWARD(DWORD, 0, GetFileVersionInfoSizeW, (LPCWSTR f, LPDWORD h), (f, h))
FORWARD(DWORD, 0, GetFileVersionInfoSizeExA, (DWORD x, LPCSTR f, LPDWORD h), (x, f, h))
FORWARD(DWORD, 0, GetFileVersionInfoSizeExW, (DWORD x, LPCWSTR f, LPDWORD h), (x, f, h))
FORWARD(BOOL, FALSE, GetFileVersionInfoA, (LPCSTR f, DWORD h, DWORD n, LPVOID d), (f, h, n, d))
FORWARD(BOOL, FALSE, GetFileVersionInfoW, (LPCWSTR f, DWORD h, DWORD n, LPVOID d), (f, h, n, d))
FORWARD(BOOL, FALSE, GetFileVersionInfoExA, (DWORD x, LPCSTR f, DWORD h, DWORD n, LPVOID d), (x, f, h, n, d))
FORWARD(BOOL, FALSE, GetFileVersionInfoExW, (DWORD x, LPCWSTR f, DWORD h, DWORD n, LPVOID d), (x, f, h, n, d))
FORWARD(BOOL, FALSE, VerQueryValueA, (LPCVOID b, LPCSTR s, LPVOID* v, PUINT n), (b, s, v, n))
FORWARD(BOOL, FALSE, VerQueryValueW, (LPCVOID b, LPCWSTR s, LPVOID* v, PUINT n), (b, s, v, n))
FORWARD(DWORD, 0, VerFindFileA, (DWORD x, LPCSTR f, LPCSTR w, LPCSTR a, LPSTR c, PUINT cn, LPSTR d, PUINT dn),
        (x, f, w, a, c, cn, d, dn))
FORWARD(DWORD, 0, VerFindFileW,
        (DWORD x, LPCWSTR f, LPCWSTR w, LPCWSTR a, LPWSTR c, PUINT cn, LPWSTR d, PUINT dn),
        (x, f, w, a, c, cn, d, dn))
FORWARD(DWORD, 0, VerInstallFileA,
        (DWORD x, LPCSTR s, LPCSTR d, LPCSTR sd, LPCSTR dd, LPCSTR cd, LPSTR t, PUINT tn),
        (x, s, d, sd, dd, cd, t, tn))
FORWARD(DWORD, 0, VerInstallFileW,
        (DWORD x, LPCWSTR s, LPCWSTR d, LPCWSTR sd, LPCWSTR dd, LPCWSTR cd, LPWSTR t, PUINT tn),
        (x, s, d, sd, dd, cd, t, tn))
FORWARD(DWORD, 0, VerLanguageNameA, (DWORD l, LPSTR n, DWORD s), (l, n, s))
FORWARD(DWORD, 0, VerLanguageNameW, (DWORD l, LPWSTR n, DWORD s), (l, n, s))
