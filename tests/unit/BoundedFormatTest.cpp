// The one "format and check it fit" helper: a text that fits is written whole, one
// that does not leaves the buffer exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/BoundedFormat.h"

namespace {

TEST(FormatBounded, WritesWholeTextsAndLeavesTheBufferAloneOtherwise) {
    struct Case {
        const char* name;
        std::size_t size;
        std::string text;
        bool fits;
    };
    const Case cases[] = {
        {"empty text", 1, "", true},
        {"terminator fills the buffer", 8, "1234567", true},
        {"one character too long", 8, "12345678", false},
        {"far too long", 8, std::string(300, 'x'), false},
        {"no room at all", 0, "", false},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        const int fits = FormatBounded(buffer, c.size, "%s", c.text.c_str());
        EXPECT_EQ(fits != 0, c.fits) << c.name;
        if (c.fits) {
            EXPECT_EQ(std::string(buffer), c.text) << c.name;
        } else {
            EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << c.name;
        }
    }
}

}  // namespace
