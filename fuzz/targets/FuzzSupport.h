// Pieces shared by the fuzz targets: texts made from the fuzzer's bytes, path buffers
// of exactly the size the code is promised (so AddressSanitizer sees the first byte
// written past one), and a check that stops the run with a report when a promise of
// the code under test is broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "InstallTestSupport.h"
#include "install/InstallRequest.h"

[[noreturn]] inline void FuzzFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : FuzzFailed(#condition, __FILE__, __LINE__))

// The bytes up to the first zero byte: a C text cannot hold one.
inline std::string TextOf(const std::uint8_t* data, std::size_t size) {
    const auto* begin = reinterpret_cast<const char*>(data);
    return std::string(begin, strnlen(begin, size));
}

// A heap buffer of exactly kPathBufferSize bytes holding text cut to 259 characters.
inline std::unique_ptr<char[]> PathBuffer(const std::string& text) {
    std::unique_ptr<char[]> buffer(new char[kPathBufferSize]);
    std::size_t length = text.size() < kPathBufferSize ? text.size() : kPathBufferSize - 1;
    std::memcpy(buffer.get(), text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

// A terminated text within a kPathBufferSize buffer: the code never left one unended.
inline bool EndsInsidePathBuffer(const char* buffer) {
    return strnlen(buffer, kPathBufferSize) < static_cast<std::size_t>(kPathBufferSize);
}
