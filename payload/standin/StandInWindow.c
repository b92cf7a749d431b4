#include "StandInWindow.h"

LRESULT StandInWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kExitTimerId) {
                /* The timer repeats, so it is killed first to post only one close. */
                KillTimer(window, kExitTimerId);
                PostMessageA(window, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
