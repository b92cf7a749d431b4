#include "shared/BoundedFormat.h"

#include <stdarg.h>
#include <stdio.h>

int FormatBounded(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    /* Measured first, so that a text that does not fit never touches the buffer. */
    va_start(args, format);
    int length = vsnprintf(NULL, 0, format, args);
    va_end(args);
    if (length < 0 || (size_t)length >= size) return 0;
    va_start(args, format);
    vsnprintf(buffer, size, format, args);
    va_end(args);
    return 1;
}
