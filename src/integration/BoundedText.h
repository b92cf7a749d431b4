// printf-style composition into a fixed buffer that refuses, rather than cuts, a
// text that would not fit: a shortened path or command would name the wrong file.
#pragma once

#include <cstddef>

// Formats into buffer (size bytes). Returns true when the whole text fitted; on
// false the buffer holds an empty text.
bool FormatBounded(char* buffer, std::size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
