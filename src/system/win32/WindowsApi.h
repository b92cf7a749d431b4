// The Windows headers the Windows-only layers use, in the order they need:
// <commctrl.h>, <shellapi.h> and <shlobj.h> rely on declarations of <windows.h>.
#pragma once

#include <windows.h>
// clang-format off
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on
