/*
 * Tests RunInstallAsCaller end to end on a FakeSystem seeded with the payload resources. A run
 * creates the folder chain and extracts each manifest entry, then runs the settings and
 * registration stages on the same normalised folder. Failures are checked in both modes: a wizard
 * run shows one error box owned by the active window, while a silent run appends a stamped line
 * and a separator to the log in the working folder. Neither mode leaves payload files, a settings
 * file or registry writes behind. Further cases cover over-long paths and when an existing Glyphs
 * plugin is replaced.
 */
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "InstallTestSupport.h"
#include "install/RunInstall.h"
#include "shared/Strings.h"

namespace {

// The log sits in the working directory, which a run must leave unchanged; kLogStamp is the prefix
// every logged line is expected to carry.
constexpr char kLog[] = "C:\\Work\\Pixmora_Install.log";
constexpr char kLogStamp[] = "12/16/2026 - 23:59:01: ";
constexpr char kSeparator[] = "------------------------------------------------\r\n";

// Text as the log stores it: line feeds become CR LF.
std::string OnDisk(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A CR goes before every LF, even one already preceded by CR, which is why the separator,
        // already in CR LF, is appended after conversion.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

InstallRequest Request(const std::string& folder, int silent = 0) {
    InstallRequest request;
    // snprintf cuts an over-long folder to the buffer and always terminates it.
    std::snprintf(request.folder, sizeof request.folder, "%s", folder.c_str());
    request.silent = silent;
    return request;
}

class RunInstallTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        // Every test starts with all payload resources present; rows remove or break single
        // pieces.
        SeedPayload(fake);
    }
    std::string glyphs = "C:\\Apps\\Pix\\Plugins\\Glyphs.dll";
};

TEST_F(RunInstallTest, WritesEveryPayloadFileBelowTheNewFolder) {
    // Blanks around the folder are trimmed before any directory is made.
    EXPECT_EQ(RunInstallAsCaller(Request("  C:\\Apps\\Pix  ")), 1);
    for (const PayloadEntry& entry : kPayloadManifest) {
        const FakeFile* file = fake.File(PayloadTarget("C:\\Apps\\Pix\\", entry));
        ASSERT_NE(file, nullptr) << entry.fileName;
        EXPECT_EQ(file->bytes, PayloadBytes(entry)) << entry.fileName;
    }
    // Parents are created before children, the drive root excluded, then the subfolders in the
    // order listed.
    EXPECT_EQ(fake.createdDirectories,
              (std::vector<std::string>{"C:\\Apps", "C:\\Apps\\Pix", "C:\\Apps\\Pix\\Toolbars",
                                        "C:\\Apps\\Pix\\Plugins", "C:\\Apps\\Pix\\Languages",
                                        "C:\\Apps\\Pix\\Html"}));
    EXPECT_TRUE(fake.messageBoxes.empty());
    // A successful wizard run writes no log.
    EXPECT_FALSE(fake.FileExists(kLog));
    EXPECT_EQ(fake.currentDirectory, "C:\\Work");
    // The later stages ran on the same folder: the settings file, then the registration.
    EXPECT_EQ(fake.Profile("C:\\Apps\\Pix\\pxmain32.ini", "Language", "Lang"), "English");
    EXPECT_EQ(fake.Value("HKCR\\Pixmora\\shell\\open\\command", "")->text,
              "\"C:\\Apps\\Pix\\pxmain32.exe\" \"%1\"");
}

TEST_F(RunInstallTest, OverwritesFilesOfAnEarlierInstallReadOnlyIncluded) {
    // The third argument marks the file read-only; the install must overwrite it anyway and clear
    // the flag.
    fake.AddFile("C:\\Apps\\Pix\\px_about.txt", "old about", true);
    fake.AddFile("C:\\Apps\\Pix\\Plugins\\Movie.dll", "old movie", true);
    EXPECT_EQ(RunInstallAsCaller(Request("C:\\Apps\\Pix\\")), 1);
    // Manifest entries 3 and 17 are the ones these two files are extracted from.
    EXPECT_EQ(fake.File("C:\\Apps\\Pix\\px_about.txt")->bytes, PayloadBytes(kPayloadManifest[3]));
    EXPECT_EQ(fake.File("C:\\Apps\\Pix\\Plugins\\Movie.dll")->bytes, PayloadBytes(kPayloadManifest[17]));
    EXPECT_FALSE(fake.File("C:\\Apps\\Pix\\px_about.txt")->readOnly);
}

TEST_F(RunInstallTest, FailuresAreShownOrLoggedAndStopTheRun) {
    struct Row {
        const char* name;
        std::string folder;
        std::function<void(FakeSystem&)> setUp;
        int stringId;
        std::string logText;  // what a silent run logs after the stamp
    } rows[] = {
        {"empty folder", "", [](FakeSystem&) {}, IDS_INVALID_FOLDER, TEXT_IDS_INVALID_FOLDER ": "},
        // Blank-only is not empty yet when checked, so it fails at the creation step.
        {"blank folder", "   ", [](FakeSystem&) {}, IDS_CANT_CREATE_FOLDER, TEXT_IDS_CANT_CREATE_FOLDER ": "},
        {"drive does not exist", "Q:\\Pix", [](FakeSystem&) {}, IDS_CANT_CREATE_FOLDER,
         TEXT_IDS_CANT_CREATE_FOLDER ": Q:\\Pix\\"},
        {"one resource missing", "C:\\Pix",
         [](FakeSystem& f) {
             // Removing one payload resource makes extraction fall short of the manifest count.
             f.resources.erase({"TXT", 122});
         },
         IDS_CANT_INSTALL_ALL, "C:\\Pix\\: " TEXT_IDS_CANT_INSTALL_ALL},
        {"one file cannot be put in place", "C:\\Pix",
         [](FakeSystem& f) { f.failingRenames.insert("C:\\Pix\\Html\\showpage.html"); }, IDS_CANT_INSTALL_ALL,
         "C:\\Pix\\: " TEXT_IDS_CANT_INSTALL_ALL},
        {"subfolder cannot be made", "C:\\Pix",
         [](FakeSystem& f) { f.AddFile("C:\\Pix\\Languages", "a file in the way"); }, IDS_CANT_INSTALL_ALL,
         "C:\\Pix\\: " TEXT_IDS_CANT_INSTALL_ALL},
    };
    for (const Row& r : rows) {
        for (int silent : {0, 1}) {
            ScopedFake scope;
            FakeSystem& f = scope.fake;
            SeedPayload(f);
            r.setUp(f);
            std::string name = std::string(r.name) + (silent ? " (silent)" : " (wizard)");
            // Every failure row returns 0 in both modes.
            EXPECT_EQ(RunInstallAsCaller(Request(r.folder, silent)), 0) << name;
            if (silent) {
                EXPECT_TRUE(f.messageBoxes.empty()) << name;
                ASSERT_TRUE(f.FileExists(kLog)) << name;
                // Exactly one line: stamp, text, CR LF, then the separator.
                EXPECT_EQ(f.File(kLog)->bytes, OnDisk(kLogStamp + r.logText + "\n") + kSeparator) << name;
            } else {
                EXPECT_FALSE(f.FileExists(kLog)) << name;
                ASSERT_EQ(f.messageBoxes.size(), 1u) << name;
                EXPECT_EQ(f.messageBoxes[0].text, f.strings[r.stringId]) << name;
                EXPECT_EQ(f.messageBoxes[0].caption, TEXT_IDS_CAPTION) << name;
                EXPECT_EQ(f.messageBoxes[0].flags, kMbOk | kMbIconError) << name;
                EXPECT_EQ(f.messageBoxes[0].owner, f.activeWindow) << name;
            }
            // No payload file, and nothing after the failing stage: no settings file, no
            // registration.
            for (const PayloadEntry& entry : kPayloadManifest)
                EXPECT_FALSE(f.FileExists(PayloadTarget("C:\\Pix\\", entry)))
                    << name << ": " << entry.fileName;
            EXPECT_FALSE(f.FileExists("C:\\Pix\\pxmain32.ini")) << name;
            // No registry write at all means the registration stage never started.
            EXPECT_TRUE(f.regWrites.empty()) << name;
        }
    }
}

TEST_F(RunInstallTest, PathsTooLongForABufferFailTheirRowsWithoutCutNames) {
    // The folder fits, and so do the shorter names directly in it, but not the longer
    // ones nor the rows of the subfolders: those are refused, the count check reports
    // them, and the folder that the run made is gone again.
    std::string folder = "C:\\" + std::string(241, 'f') + "\\";
    // "C:\" plus 241 characters plus a backslash.
    ASSERT_EQ(folder.size(), 245u);
    EXPECT_EQ(RunInstallAsCaller(Request(folder, 1)), 0);
    // No written path exceeds 259 characters, so no name was shortened to fit.
    for (const std::string& path : fake.writtenFiles) EXPECT_LE(path.size(), 259u) << path;
    // The folder the run created is removed again after the failure.
    EXPECT_FALSE(fake.FolderExists(folder));
    EXPECT_NE(fake.File(kLog)->bytes.find(OnDisk(TEXT_IDS_CANT_INSTALL_ALL)), std::string::npos);
}

// present false means no earlier file; an empty version means a file without version data;
// replaced is whether the shipped bytes end up there.
struct GlyphsRow {
    const char* name;
    bool present;
    std::optional<FileVersionInfo> version;
    std::size_t size;
    bool replaced;
};

// Fills product and file version with the same numbers and sets a company only when one is given.
FileVersionInfo GlyphsVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                              const char* company) {
    FileVersionInfo info;
    info.product[0] = info.file[0] = major;
    info.product[1] = info.file[1] = minor;
    info.product[2] = info.file[2] = build;
    info.hasCompany = company != nullptr;
    std::snprintf(info.company, sizeof info.company, "%s", company ? company : "");
    return info;
}

TEST_F(RunInstallTest, GlyphsPluginIsReplacedOnlyWhenItIsOurOlderOrStockBuild) {
    // Byte size that, together with version 4.30, marks the stock build.
    const std::size_t stock = 226816;
    // Replacement happens when the file is absent or has no version data, when it is an older
    // build from the same publisher (compared ignoring case, company required), or at 4.30 only
    // with the stock size; newer builds are kept.
    GlyphsRow rows[] = {
        {"absent", false, std::nullopt, 0, true},
        {"no version information", true, std::nullopt, stock, true},
        {"stock 4.30", true, GlyphsVersion(4, 3, 0, "Orvel Dunmark"), stock, true},
        {"stock 4.30, publisher in other case", true, GlyphsVersion(4, 3, 0, "ORVEL dunmark"), stock, true},
        {"4.30 of another size", true, GlyphsVersion(4, 3, 0, "Orvel Dunmark"), stock + 1, false},
        {"4.40", true, GlyphsVersion(4, 4, 0, "Orvel Dunmark"), stock, false},
        {"4.31", true, GlyphsVersion(4, 3, 1, "Orvel Dunmark"), 100, false},
        {"4.25 of another publisher", true, GlyphsVersion(4, 2, 5, "Someone Else"), 100, false},
        {"4.25 without a company", true, GlyphsVersion(4, 2, 5, nullptr), 100, false},
        {"4.25 of ours", true, GlyphsVersion(4, 2, 5, "Orvel Dunmark"), 100, true},
        // "4.305" counts as 430 in exact decimals, so the size decides.
        {"4.305 stock size", true, GlyphsVersion(4, 30, 5, "Orvel Dunmark"), stock, true},
        {"4.305 other size", true, GlyphsVersion(4, 30, 5, "Orvel Dunmark"), 5, false},
    };
    // Manifest entry 16 is the shipped Glyphs plugin.
    const std::string shipped = PayloadBytes(kPayloadManifest[16]);
    for (const GlyphsRow& r : rows) {
        ScopedFake scope;
        FakeSystem& f = scope.fake;
        SeedPayload(f);
        if (r.present) {
            f.AddFile(glyphs, std::string(r.size, 'g'));
            f.File(glyphs)->version = r.version;
        }
        EXPECT_EQ(RunInstallAsCaller(Request("C:\\Apps\\Pix")), 1) << r.name;
        // A replaced file holds the shipped bytes; a kept one still holds its filler.
        EXPECT_EQ(f.File(glyphs)->bytes == shipped, r.replaced) << r.name;
        EXPECT_TRUE(f.messageBoxes.empty()) << r.name;
    }
}

}  // namespace
