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

// Every window, dialog, subclass and callback procedure of the framework is called
// from system code, through which no exception may unwind. The Windows builds are
// compiled without exceptions (cmake/Windows.cmake), so none can be thrown, and the
// procedures have no handlers; allocations use the non-throwing forms and check
// the result. Turning exceptions on needs those handlers back.
#if defined(__cpp_exceptions)
#error "the window framework is built without exceptions: its procedures catch none"
#endif
