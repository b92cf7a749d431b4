/* The printf formatting of the Windows programs: the C99 vsnprintf contract for the
   conversions they use, in a few hundred bytes where the toolchain's own brings
   floating point and locale code. The Windows builds route snprintf and vsnprintf
   here (PrintFormat.c); the host tests compare it with the host C library.

   Supported: flags - 0 + space #, width and precision (digits or *), the length
   modifiers hh h l ll z j t and I64, and the conversions d i u o x X c s p %.
   Floating point is not: such a conversion consumes its argument and writes
   nothing. An unknown conversion is written as it stands. */
#pragma once

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes at most size - 1 characters and a terminating zero (nothing when size is
   0; out may then be null) and returns the length the whole text has. */
int PrintFormatV(char* out, size_t size, const char* format, va_list args);

#ifdef __cplusplus
}
#endif
