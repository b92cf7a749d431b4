/*
 * Composes printf-style text into a fixed buffer, refusing any text that would be cut.
 */
#include "integration/BoundedText.h"

#include <cstdarg>
#include <cstdio>

bool FormatBounded(char* buffer, std::size_t size, const char* format, ...) {
    if (size == 0) return false;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    // vsnprintf returns the full needed length: "abcde" into size 5 gives 5, so the text would be
    // cut.
    if (written < 0 || static_cast<std::size_t>(written) >= size) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}
