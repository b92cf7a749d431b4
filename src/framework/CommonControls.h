// The common controls header without its PropertySheet macro, which would rename the
// framework's PropertySheet class to PropertySheetA in some files and not in others.
// Include this instead of <commctrl.h>; the header guard keeps a later include of
// <commctrl.h> from bringing the macro back.
#pragma once

// <commctrl.h> needs <windows.h> before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#ifdef PropertySheet
#undef PropertySheet
#endif
