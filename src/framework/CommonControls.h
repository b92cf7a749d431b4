// The common controls header without its PropertySheet macro, which would rename the
// framework's PropertySheet class to PropertySheetA in some files and not in others.
// Include this instead of <commctrl.h>; the header guard keeps a later include of
// <commctrl.h> from bringing the macro back.
#pragma once

// clang-format off: <commctrl.h> needs <windows.h> before it.
#include <commctrl.h>
#include <windows.h>
// clang-format on

#ifdef PropertySheet
#undef PropertySheet
#endif
