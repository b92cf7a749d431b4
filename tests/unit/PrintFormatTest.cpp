// The Windows programs' own printf formatting against the host C library: the
// same text, the same returned length, and not a byte written past the size given.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/PrintFormat.h"

namespace {

int Ours(char* out, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = PrintFormatV(out, size, format, args);
    va_end(args);
    return length;
}

// One row of the table: formats with both into buffers filled with a marker and
// compares the whole buffers, so a write past `size` shows up as a difference.
template <typename... Args>
void Row(const char* name, std::size_t size, const char* format, Args... args) {
    char ours[64];
    char host[64];
    std::memset(ours, '#', sizeof ours);
    std::memset(host, '#', sizeof host);
    ASSERT_LE(size, sizeof ours) << name;
    char* ourOut = size ? ours : nullptr;
    char* hostOut = size ? host : nullptr;
    const int ourLength = Ours(ourOut, size, format, args...);
    const int hostLength = std::snprintf(hostOut, size, format, args...);
    EXPECT_EQ(ourLength, hostLength) << name;
    EXPECT_EQ(std::string(ours, sizeof ours), std::string(host, sizeof host)) << name;
}

TEST(PrintFormat, MatchesTheHostLibrary) {
    const char raw[3] = {'a', 'b', 'c'};  // no terminating zero: read only up to the precision
    Row("plain text and a percent sign", 64, "100%% sure");
    Row("log time", 64, "%s - %02u:%02u:%02u: %s\n", "17.12.2026", 9u, 5u, 30u, "entry");
    Row("path joined", 64, "%s%s\\%s", "C:\\Program Files\\", "Pixmora", "pxmain32.exe");
    Row("string width, right and left", 64, "[%6s][%-6s]", "ab", "cd");
    Row("string precision", 64, "[%.2s][%.*s][%.0s]", "abcdef", 3, "xyzzy", "gone");
    Row("unterminated text read up to the precision", 64, "%.3s", raw);
    Row("null string", 64, "%s", static_cast<const char*>(nullptr));
    Row("int limits and signs", 64, "%d %d %i %+d % d", INT_MIN, INT_MAX, -7, 5, 5);
    Row("zero padding with a sign", 64, "[%05d][%-5d][%+05d]", -42, -42, 42);
    Row("precision on numbers", 64, "[%.3d][%.0d][%8.3d][%08.3d]", 7, 0, -7, 7);
    Row("version text", 64, "%d.%d%d Pixmora %d.%2d.lnk", 4, 4, 1, 4, 1);
    Row("long and long long", 64, "%lu %ld %lld %llu", ULONG_MAX, LONG_MIN, LLONG_MIN, ULLONG_MAX);
    Row("size and pointer difference", 64, "%zu %td", static_cast<std::size_t>(123456789),
        static_cast<std::ptrdiff_t>(-5));
    Row("short and char lengths wrap", 64, "%hd %hu %hhd %hhu", 70000, 70000, 200, 300);
    Row("hex and octal", 64, "%x %X %o %#x %#X %#o %#o %#x", 0xbeefu, 0xbeefu, 8u, 255u, 255u, 8u, 0u, 0u);
    Row("hex with width and precision", 64, "[%08.3x][%-#8x][%#08x]", 0xau, 0xau, 0xau);
    Row("characters", 64, "[%c][%-3c][%3c]", 'a', 'b', 'c');
    Row("star width, negative too", 64, "[%*d][%*d][%.*d]", 5, 1, -5, 2, 4, 3);
    Row("cut to the buffer", 8, "%s%s", "Program ", "Files");
    Row("exactly filling the buffer", 6, "%s", "abcde");
    Row("one byte: terminator only", 1, "%d", 12345);
    Row("no buffer: length only", 0, "%s - %d", "entry", 42);
}

}  // namespace
