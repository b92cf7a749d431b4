// The Windows headers for the Windows-only layers. <windows.h> maps many names to
// their ANSI or wide forms with macros (MessageBox -> MessageBoxA), and several of
// those names are also SystemServices operations. Including the headers through
// this file removes those macros, so Sys().MessageBox(...) names the same member in
// every translation unit whatever the include order. Call the system itself by the
// explicit A names (MessageBoxA).
#pragma once

#include <windows.h>
// The headers below need the declarations of <windows.h>.
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#undef CreateDirectory
#undef FindWindow
#undef GetCommandLine
#undef GetCurrentDirectory
#undef GetDlgItemText
#undef GetEnvironmentVariable
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef GetWindowsDirectory
#undef LoadString
#undef MessageBox
#undef RegCreateKey
#undef RegDeleteKey
#undef RegOpenKeyEx
#undef RegQueryValue
#undef RegQueryValueEx
#undef RegSetValue
#undef SetCurrentDirectory
#undef SetDlgItemText
#undef SetWindowText
#undef ShellExecute
#undef SystemParametersInfo
#undef WritePrivateProfileString
