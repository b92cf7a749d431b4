/* Pixmora viewer stand-in: the program that the setup installs as pxmain32.exe.
 *
 * It does what the setup and its tests need from the viewer: a top-level window of
 * class "Pixmora" (the setup looks for it to see whether the viewer runs), the file
 * named on the command line shown by name and, for a Windows bitmap, as a picture,
 * a folder listing for "/thumbs", ten icons for shortcuts and file types, and:
 *   PIXMORA_VIEWER_LOG=<file>  appends the command line received, one line per start
 *   /exit-after=<ms>           closes the window after that many milliseconds
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "StandInWindow.h"
#include "resource.h"
#include "shared/SharedNames.h"

#define kClassName PIXMORA_VIEWER_WINDOW_CLASS
#define kThumbsSwitch "/thumbs"
#define kListId 100

struct ViewerState {
    char path[MAX_PATH];  /* file to show, or folder to list; may be empty */
    int thumbs;           /* list the folder instead of showing a file */
    unsigned exitAfterMs; /* 0: stay open */
    HBITMAP picture;
};

static struct ViewerState g_state;

/* Copies at most size-1 characters; returns 0 when the text had to be cut. */
static int CopyText(char* out, size_t size, const char* text, size_t length) {
    size_t n = length < size - 1 ? length : size - 1;
    memcpy(out, text, n);
    out[n] = '\0';
    return n == length;
}

/* Splits off one argument: blanks skipped, double quotes group and are dropped. */
static const char* NextArgument(const char* line, char* out, size_t size) {
    size_t n = 0;
    int quoted = 0;
    while (*line == ' ' || *line == '\t') ++line;
    if (!*line) return NULL;
    for (; *line && (quoted || (*line != ' ' && *line != '\t')); ++line) {
        if (*line == '"') {
            quoted = !quoted;
        } else if (n + 1 < size) {
            out[n++] = *line;
        }
    }
    out[n] = '\0';
    return line;
}

/* A folder verb may pass "<folder> /thumbs" as one quoted argument. */
static int StripThumbsSuffix(char* argument) {
    size_t length = strlen(argument);
    size_t suffix = strlen(" " kThumbsSwitch);
    if (length >= suffix && strcmp(argument + length - suffix, " " kThumbsSwitch) == 0) {
        argument[length - suffix] = '\0';
        return 1;
    }
    return 0;
}

static void ParseCommandLine(const char* line, struct ViewerState* state) {
    char argument[MAX_PATH * 2];
    line = NextArgument(line, argument, sizeof argument); /* the program itself */
    while (line && (line = NextArgument(line, argument, sizeof argument)) != NULL) {
        if (strcmp(argument, kThumbsSwitch) == 0) {
            state->thumbs = 1;
        } else if (strncmp(argument, kExitAfterSwitch, strlen(kExitAfterSwitch)) == 0) {
            state->exitAfterMs = (unsigned)strtoul(argument + strlen(kExitAfterSwitch), NULL, 10);
        } else {
            if (StripThumbsSuffix(argument)) state->thumbs = 1;
            CopyText(state->path, sizeof state->path, argument, strlen(argument));
        }
    }
}

static void LogCommandLine(const char* line) {
    char logPath[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("PIXMORA_VIEWER_LOG", logPath, sizeof logPath);
    if (length == 0 || length >= sizeof logPath) return;
    FILE* log = fopen(logPath, "ab");
    if (!log) return;
    fprintf(log, "%s\r\n", line);
    fclose(log);
}

static const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    }
    return base;
}

static int HasExtension(const char* path, const char* extension) {
    const char* dot = strrchr(BaseName(path), '.');
    return dot && lstrcmpiA(dot, extension) == 0;
}

static void FillFolderList(HWND list, const char* folder) {
    char pattern[MAX_PATH];
    const char* base = folder[0] ? folder : ".";
    size_t length = strlen(base);
    const char* separator = (length && (base[length - 1] == '\\' || base[length - 1] == '/')) ? "" : "\\";
    if (snprintf(pattern, sizeof pattern, "%s%s*.*", base, separator) >= (int)sizeof pattern) return;
    SendMessageA(list, LB_DIR, DDL_READWRITE | DDL_DIRECTORY, (LPARAM)pattern);
}

static void PaintFile(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    char caption[MAX_PATH + 32];
    if (g_state.path[0]) {
        snprintf(caption, sizeof caption, "%s", BaseName(g_state.path));
    } else {
        snprintf(caption, sizeof caption, "No picture opened");
    }
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 8, 8, caption, (int)strlen(caption));
    if (g_state.picture) {
        BITMAP info;
        GetObjectA(g_state.picture, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, g_state.picture);
        BitBlt(dc, 8, 32, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else if (g_state.path[0]) {
        static const char kNoPreview[] = "This stand-in shows Windows bitmaps only.";
        TextOutA(dc, 8, 32, kNoPreview, (int)strlen(kNoPreview));
    }
}

static LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            if (g_state.thumbs) {
                HWND list =
                    CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_SORT, 0,
                                    0, 0, 0, window, (HMENU)(INT_PTR)kListId, GetModuleHandleA(NULL), NULL);
                if (list) FillFolderList(list, g_state.path);
            }
            if (g_state.exitAfterMs) SetTimer(window, kExitTimerId, g_state.exitAfterMs, NULL);
            return 0;
        case WM_SIZE: {
            HWND list = GetDlgItem(window, kListId);
            if (list) MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (!g_state.thumbs) PaintFile(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return StandInWindowProc(window, message, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)previous;
    (void)commandLine;
    const char* line = GetCommandLineA();
    LogCommandLine(line);
    ParseCommandLine(line, &g_state);

    if (!g_state.thumbs && g_state.path[0] && HasExtension(g_state.path, ".bmp")) {
        g_state.picture = (HBITMAP)LoadImageA(NULL, g_state.path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    }

    WNDCLASSEXA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ViewerProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_PROGRAM));
    windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExA(&windowClass)) return 1;

    char title[MAX_PATH + 32];
    if (g_state.thumbs) {
        snprintf(title, sizeof title, "Pixmora - Thumbnails%s%s", g_state.path[0] ? " - " : "", g_state.path);
    } else {
        snprintf(title, sizeof title, "Pixmora%s%s", g_state.path[0] ? " - " : "", BaseName(g_state.path));
    }
    HWND window = CreateWindowExA(0, kClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  640, 480, NULL, NULL, instance, NULL);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (g_state.picture) DeleteObject(g_state.picture);
    return 0;
}
