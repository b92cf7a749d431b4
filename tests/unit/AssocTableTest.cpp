// Rules every row of the association table must keep. The rows themselves are checked
// where they take effect: the registry an install writes (RegistrationTest and the
// Wine tests) and the wizard's list (AssocPageTest).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "integration/AssocTable.h"

namespace {

TEST(AssocTable, ExtensionsAreUniqueLowercaseAndNameTheirClass) {
    std::set<std::string> seen;
    for (int r = 0; r < kAssocRowCount; ++r) {
        const AssocRow& row = kAssocTable[r];
        SCOPED_TRACE(row.label);
        ASSERT_GE(row.extensionCount, 1);
        ASSERT_LE(row.extensionCount, kMaxRowExtensions);
        for (int e = 0; e < row.extensionCount; ++e) {
            const AssocExtension& x = row.extensions[e];
            std::string ext = x.extension;
            // The registry key is "." and the extension: a dot, an upper-case letter
            // or a blank would make a key Windows never looks up.
            EXPECT_GE(ext.size(), 2u);
            EXPECT_LE(ext.size(), 4u);
            for (char c : ext) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << ext;
            EXPECT_TRUE(seen.insert(ext).second) << "extension listed twice: " << ext;
            // A class is the extension's own or the first extension's of its row.
            EXPECT_TRUE(std::strcmp(x.progIdSuffix, x.extension) == 0 ||
                        std::strcmp(x.progIdSuffix, row.extensions[0].extension) == 0)
                << ext;
        }
    }
}

TEST(AssocTable, LabelNamesOnlyItsRowsExtensionsTheFirstOneFirst) {
    // The list shows the label: a name there that the row does not register would be
    // a promise the install breaks.
    for (int r = 0; r < kAssocRowCount; ++r) {
        const AssocRow& row = kAssocTable[r];
        SCOPED_TRACE(row.label);
        std::vector<std::string> names;
        std::string label = row.label;
        for (std::size_t start = 0, slash; start <= label.size(); start = slash + 1) {
            slash = label.find('/', start);
            if (slash == std::string::npos) slash = label.size();
            std::string name = label.substr(start, slash - start);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.push_back(name);
        }
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names[0], row.extensions[0].extension);
        for (const std::string& name : names) {
            bool registered = false;
            for (int e = 0; e < row.extensionCount; ++e) registered |= name == row.extensions[e].extension;
            EXPECT_TRUE(registered) << name;
        }
    }
}

TEST(AssocTable, OnlyRowsAfterTheImagesTakeMediaIcons) {
    // "Images only" takes the rows before kImageRowCount: a video or audio format
    // among them would be associated with the images.
    ASSERT_LT(kImageRowCount, kAssocRowCount);
    for (int r = 0; r < kImageRowCount; ++r) {
        EXPECT_TRUE(kAssocTable[r].icon == kIconViewer || kAssocTable[r].icon == kIconDocument)
            << kAssocTable[r].label;
    }
}

TEST(AssocTable, PlugInMarkIsABlankAndAStar) {
    // The list explains " *" as a plug-in format; a star glued to the text or a
    // trailing blank would show wrongly.
    for (int r = 0; r < kAssocRowCount; ++r) {
        std::string d = kAssocTable[r].description;
        ASSERT_FALSE(d.empty());
        EXPECT_NE(d.back(), ' ') << r;
        if (d.back() == '*') {
            EXPECT_EQ(d.substr(d.size() - 2), " *") << r;
        }
    }
}

}  // namespace
