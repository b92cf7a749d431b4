// Entry point of pixmora-setup.exe.
#include "framework/Application.h"
#include "system/SystemServices.h"
#include "system/win32/Win32SystemServices.h"
#include "system/win32/WindowsApi.h"

namespace {

// A setup usually runs from a downloads folder, where anyone may have left a DLL
// that the system would otherwise load from the program's own folder. From here on
// DLLs come from the system folder only. Older systems lack the call (it came with
// an update to Windows 7); they keep their default search order.
void RestrictDllSearchToSystemFolder() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) return;
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Exit status when the setup could not run at all.
constexpr int kExitNotRun = 1;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RestrictDllSearchToSystemFolder();

    static Win32SystemServices services;
    SetSystemServices(&services);

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    CApplication* application = CApplication::Instance();
    if (!application) return kExitNotRun;
    return application->Run();
}
