/* ShowMaker stand-in: the slide-show builder that ships in the plug-in folder.
 * It only opens its window and tells what it will do; "/exit-after=<ms>" closes it
 * after that time, for tests. */
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "StandInWindow.h"

#define kClassName "PixmoraShowMaker"

/* Its only message of its own: the text it shows. */
static LRESULT CALLBACK ShowMakerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const char kText[] = "ShowMaker turns a folder of pictures into a slide show.";
    if (message != WM_PAINT) return StandInWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 8, 8, kText, (int)strlen(kText));
    EndPaint(window, &paint);
    return 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)previous;
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = ShowMakerProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassA(&windowClass)) return 1;
    HWND window = CreateWindowExA(0, kClassName, "Pixmora ShowMaker", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 480, 200, NULL, NULL, instance, NULL);
    if (!window) return 1;
    const char* exitAfter = strstr(commandLine, kExitAfterSwitch);
    if (exitAfter)
        SetTimer(window, kExitTimerId, (UINT)strtoul(exitAfter + strlen(kExitAfterSwitch), NULL, 10), NULL);
    ShowWindow(window, show);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
