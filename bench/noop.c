/* The floor of the benchmark: a program that makes the system calls that cost every
   installer here its start-up under Wine, and installs nothing. It starts user32 (a
   window lookup, as both installers look for a running viewer), creates one shell
   link object and sends one shell notification, then ends. */
#define COBJMACROS
#include <windows.h>
#include <shlobj.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    FindWindowA("Pixmora", NULL);
    if (SUCCEEDED(CoInitialize(NULL))) {
        IShellLinkA* link = NULL;
        if (SUCCEEDED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkA,
                                       (void**)&link)))
            IShellLinkA_Release(link);
        CoUninitialize();
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, NULL, NULL);
    return 0;
}
