/* Reports what the settings stage of the setup reads from the system, as a process
   that is DPI-aware like the setup (its manifest says so) sees it under Wine:
   the full-screen height, the display's horizontal pixels per inch and the user's
   default language. One name=value line each; the Wine tests calibrate with it. */
#include <stdio.h>
#include <windows.h>

int main(void) {
    HDC dc;
    SetProcessDPIAware();
    printf("cyfullscreen=%d\n", GetSystemMetrics(SM_CYFULLSCREEN));
    dc = CreateDCA("DISPLAY", NULL, NULL, NULL);
    if (dc) {
        printf("logpixelsx=%d\n", GetDeviceCaps(dc, LOGPIXELSX));
        DeleteDC(dc);
    } else {
        printf("logpixelsx=none\n");
    }
    printf("langid=0x%04x\n", (unsigned)GetUserDefaultLangID());
    return 0;
}
