/* printf-style composition into a fixed buffer that refuses, rather than cuts, a
   text that would not fit: a shortened path or command would name the wrong file.
   Plain C, so that the setup and the uninstaller share the one helper. */
#ifndef PIXMORA_BOUNDED_FORMAT_H
#define PIXMORA_BOUNDED_FORMAT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Formats into buffer (size bytes) when the whole text, terminator included, fits,
   and returns 1. Returns 0 and leaves the buffer unchanged when it would not: a
   caller that goes on regardless starts from a text it chose (often ""). */
int FormatBounded(char* buffer, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

#ifdef __cplusplus
}
#endif

#endif
