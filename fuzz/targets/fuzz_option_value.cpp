// The pieces of option reading on their own: ExtractOptionValue with any start and
// bound over any text, StripQuotes on what comes out and on texts of any length, and
// the atoi-style number reading. Each result is held against the rule it follows.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/SilentInstall.h"

namespace {

// The value rule: from start up to the next slash, the end of the text or the bound,
// whichever comes first, and never more than a path buffer holds.
std::string ExpectedValue(const std::string& source, int start, int limit) {
    std::size_t bound = source.size();
    if (limit >= 0 && static_cast<std::size_t>(limit) < bound) bound = static_cast<std::size_t>(limit);
    std::string value;
    for (std::size_t i = static_cast<std::size_t>(start); i < bound && source[i] != '/'; ++i) {
        if (value.size() + 1 >= kPathBufferSize) break;
        value += source[i];
    }
    return value;
}

// Trailing blanks off, a closing quote off, an opening quote off, trailing blanks off.
std::string ExpectedStripped(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty() && text.back() == '"') text.pop_back();
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// atoi as the C library reads, saturated to the int range.
int ExpectedInteger(const std::string& text) {
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int start = input.ConsumeIntegralInRange<int>(0, 300);
    const int limit = input.ConsumeIntegralInRange<int>(0, 600);
    const std::string source = input.ConsumeRemainingBytesAsString().c_str();  // up to the first zero

    std::unique_ptr<char[]> value(new char[kPathBufferSize]);
    ExtractOptionValue(source.c_str(), value.get(), start, limit);
    FUZZ_CHECK(EndsInsidePathBuffer(value.get()));
    FUZZ_CHECK(value.get() == ExpectedValue(source, start, limit));

    const std::string before = value.get();
    StripQuotes(value.get());
    FUZZ_CHECK(value.get() == ExpectedStripped(before));

    // A text in a buffer of exactly its own size: stripping only ever shortens it.
    std::vector<char> exact(source.begin(), source.end());
    exact.push_back('\0');
    std::unique_ptr<char[]> tight(new char[exact.size()]);
    std::memcpy(tight.get(), exact.data(), exact.size());
    StripQuotes(tight.get());
    FUZZ_CHECK(tight.get() == ExpectedStripped(source));

    FUZZ_CHECK(ReadOptionInteger(source.c_str()) == ExpectedInteger(source));
    return 0;
}
