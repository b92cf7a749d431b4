#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "integration/AssocTable.h"

namespace {

TEST(AssocTable, ShapeAndExtensionCounts) {
    EXPECT_EQ(kImageRowCount, 52);
    EXPECT_EQ(kAssocRowCount, 68);
    int extensions = 0;
    std::set<std::string> suffixes, seen;
    for (int r = 0; r < kAssocRowCount; ++r) {
        const AssocRow& row = kAssocTable[r];
        SCOPED_TRACE(row.label);
        ASSERT_GE(row.extensionCount, 1);
        ASSERT_LE(row.extensionCount, kMaxRowExtensions);
        for (int e = 0; e < row.extensionCount; ++e) {
            const AssocExtension& x = row.extensions[e];
            std::string ext = x.extension;
            EXPECT_GE(ext.size(), 2u);
            EXPECT_LE(ext.size(), 4u);
            for (char c : ext) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << ext;
            EXPECT_TRUE(seen.insert(ext).second) << "extension listed twice: " << ext;
            // A suffix is the extension itself or the first extension of its row.
            EXPECT_TRUE(std::strcmp(x.progIdSuffix, x.extension) == 0 ||
                        std::strcmp(x.progIdSuffix, row.extensions[0].extension) == 0)
                << ext;
            suffixes.insert(x.progIdSuffix);
            ++extensions;
        }
    }
    EXPECT_EQ(extensions, 90);
    EXPECT_EQ(suffixes.size(), 73u);
}

TEST(AssocTable, ExtensionsWithTheirOwnClassInASharedRow) {
    std::vector<std::string> own;
    for (int r = 0; r < kAssocRowCount; ++r)
        for (int e = 1; e < kAssocTable[r].extensionCount; ++e)
            if (std::strcmp(kAssocTable[r].extensions[e].extension,
                            kAssocTable[r].extensions[e].progIdSuffix) == 0)
                own.push_back(kAssocTable[r].extensions[e].extension);
    EXPECT_EQ(own, (std::vector<std::string>{"cr2", "jng", "flv", "mpe", "rmi"}));

    // MPEG: the third extension goes back under the first one's class.
    const AssocRow& mpeg = kAssocTable[56];
    ASSERT_EQ(mpeg.extensionCount, 3);
    EXPECT_STREQ(mpeg.extensions[0].extension, "mpg");
    EXPECT_STREQ(mpeg.extensions[0].progIdSuffix, "mpg");
    EXPECT_STREQ(mpeg.extensions[1].extension, "mpe");
    EXPECT_STREQ(mpeg.extensions[1].progIdSuffix, "mpe");
    EXPECT_STREQ(mpeg.extensions[2].extension, "mpeg");
    EXPECT_STREQ(mpeg.extensions[2].progIdSuffix, "mpg");
}

TEST(AssocTable, IconKindsByRow) {
    const std::set<int> documents = {0, 6, 20, 21};
    for (int r = 0; r < kAssocRowCount; ++r) {
        AssocIcon expected = r >= 59 ? kIconAudio : r >= 54 ? kIconVideo : kIconViewer;
        if (documents.count(r)) expected = kIconDocument;
        EXPECT_EQ(kAssocTable[r].icon, expected) << "row " << r << " " << kAssocTable[r].label;
    }
}

// Rows the user sees, at the positions the wizard's list and the selection flags
// rely on: the two ends, the image/other split and rows whose label does not
// name every extension.
TEST(AssocTable, RowsAtTheirPositions) {
    struct Case {
        int row;
        const char* label;
        const char* description;
        std::vector<std::string> extensions;
    };
    const Case cases[] = {
        {0, "ANI", "Animated Windows Cursors", {"ani"}},
        {2, "BMP/DIB", "Windows Bitmap", {"bmp", "dib"}},
        {3, "CAM", "Casio Camera Format (JPG only) *", {"cam"}},
        {22, "IFF", "Amiga Interchange File Format", {"iff", "lbm"}},
        {26, "JPG/JPEG/JPE", "JPEG Format", {"jpg", "jpeg", "jpe"}},
        {51, "XPM", "X-Pixmap *", {"xpm"}},
        {52, "SWF/FLV", "Macromedia Flash Format *", {"swf", "flv"}},
        {53, "TTF", "True Type Font Format *", {"ttf"}},
        {65, "AU/SND", "SUN Audio Format *", {"au", "snd"}},
        {67, "WMA", "Windows Media Audio File *", {"wma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const AssocRow& row = kAssocTable[c.row];
        EXPECT_STREQ(row.label, c.label);
        EXPECT_STREQ(row.description, c.description);
        std::vector<std::string> extensions;
        for (int e = 0; e < row.extensionCount; ++e) extensions.push_back(row.extensions[e].extension);
        EXPECT_EQ(extensions, c.extensions);
    }
}

TEST(AssocTable, PlugInMarkIsABlankAndAStar) {
    // The list explains " *" as a plug-in format; a star glued to the text or a
    // trailing blank would show wrongly.
    int marked = 0;
    for (int r = 0; r < kAssocRowCount; ++r) {
        std::string d = kAssocTable[r].description;
        ASSERT_FALSE(d.empty());
        EXPECT_NE(d.back(), ' ') << r;
        if (d.back() == '*') {
            EXPECT_EQ(d.substr(d.size() - 2), " *") << r;
            ++marked;
        }
    }
    EXPECT_GT(marked, 0);
}

}  // namespace
