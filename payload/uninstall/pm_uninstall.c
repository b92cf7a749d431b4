/* Uninstaller stand-in: the uninstall entry points at this program. Removing an
 * installation comes with a later release; until then it says so and changes
 * nothing. "/quiet" skips the message for callers that cannot answer it. */
#include <string.h>
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)show;
    if (strstr(commandLine, "/quiet")) return 0;
    MessageBoxA(
        NULL,
        "This version of Pixmora cannot be removed automatically yet.\n\n"
        "Delete the Pixmora folder and its shortcuts by hand; a later release brings a real uninstaller.",
        "Pixmora Uninstall", MB_OK | MB_ICONINFORMATION);
    return 0;
}
