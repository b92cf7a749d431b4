/*
 * Tests the Start menu program group, desktop shortcuts and the special-folder lookup against
 * FakeSystem. Each link that is saved lands in fake.links in creation order, and each removal in
 * fake.removedFiles. This lets ExpectLinks compare a whole list against GroupLinks or a
 * hand-written one. Shell folders, the Windows directory and failing writes are set on the fake
 * before each call, to steer which folder is used and which saves fail.
 */
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "integration/Shortcuts.h"

namespace {

// Ends in a backslash, so each link target is this text plus a file name.
const char kProgramFolder[] = "C:\\Program Files\\Pixmora\\";
const char kProgramPath[] = "C:\\Program Files\\Pixmora\\pxmain32.exe";
// The Programs folders the fake reports for the current user and for all users; the group is made
// in one of them.
const char kUserPrograms[] = "C:\\Users\\ann\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
const char kCommonPrograms[] = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";

// nullopt in an optional field means the saved link has no such property.
struct ExpectedLink {
    std::string name;  // file name inside the folder
    std::string target;
    std::optional<std::string> arguments, iconFile, description;
    // Checked only when iconFile is set.
    int iconIndex;
};

// Everything up to and including the last backslash: "C:\A\b.lnk" gives "C:\A\". With no
// backslash, npos + 1 wraps to 0 and the result is empty.
std::string Folder(const std::string& path) {
    return path.substr(0, path.rfind('\\') + 1);
}
// The part after the last backslash, or the whole text when there is none.
std::string Name(const std::string& path) {
    return path.substr(path.rfind('\\') + 1);
}

void ExpectLinks(const std::vector<LinkRecord>& links, const std::string& folder,
                 const std::vector<ExpectedLink>& expected) {
    // ASSERT ends the helper on a count mismatch, so the loop never indexes past either vector.
    ASSERT_EQ(links.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(Folder(links[i].linkPath), folder);
        EXPECT_EQ(Name(links[i].linkPath), expected[i].name);
        EXPECT_EQ(links[i].target, expected[i].target);
        EXPECT_EQ(links[i].arguments, expected[i].arguments);
        EXPECT_EQ(links[i].iconFile, expected[i].iconFile);
        if (expected[i].iconFile) {
            EXPECT_EQ(links[i].iconIndex, expected[i].iconIndex);
        }
        EXPECT_EQ(links[i].description, expected[i].description);
    }
}

// Links in the order the group is made. First comes the version link, then the thumbnails link
// (argument /thumbs, icon 7 of the program). The uninstall link sits at index 2, which is the
// entry dropped when withUninstall is false. The documents and the help file follow.
std::vector<ExpectedLink> GroupLinks(bool withUninstall) {
    const std::string f = kProgramFolder;
    std::vector<ExpectedLink> links = {
        {"Pixmora 4.41.lnk", kProgramPath, std::nullopt, std::nullopt, std::nullopt, 0},
        {"Pixmora - Thumbnails.lnk", kProgramPath, "/thumbs", kProgramPath, std::nullopt, 7},
        {"Uninstall Pixmora.lnk", f + "pm_uninstall.exe", std::nullopt, std::nullopt, std::nullopt, 0},
        {"About Pixmora.lnk", f + "px_about.txt", std::nullopt, std::nullopt, std::nullopt, 0},
        {"What's New.lnk", f + "px_changes.txt", std::nullopt, std::nullopt, std::nullopt, 0},
        {"Command line Options.lnk", f + "px_options.txt", std::nullopt, std::nullopt, std::nullopt, 0},
        {"Available PlugIns.lnk", f + "px_plugins.txt", std::nullopt, std::nullopt, std::nullopt, 0},
        {"Available Languages.lnk", f + "px_languages.txt", std::nullopt, std::nullopt, std::nullopt, 0},
        {"Pixmora Help.lnk", f + "pxmain32.chm", std::nullopt, std::nullopt, std::nullopt, 0},
    };
    if (!withUninstall) links.erase(links.begin() + 2);
    return links;
}

using ShortcutsTest = FakeSystemTest;

// Only NT 6.2 drops the uninstall link; a 9x system reporting 6.2 keeps it. allUsers 1 puts the
// group under the common Programs folder, and 0 under the user's. In every case, removal of the
// 4.40 and 4.38 version links is attempted even though no such file was seeded.
TEST_F(ShortcutsTest, ProgramGroupPerSystemAndAudience) {
    struct Case {
        const char* name;
        OsVersion version;
        int allUsers;
        const char* programs;
        bool uninstallLink;
    };
    const Case cases[] = {
        {"win7 current user", {kPlatformNt, 6, 1}, 0, kUserPrograms, true},
        {"win7 all users", {kPlatformNt, 6, 1}, 1, kCommonPrograms, true},
        {"NT 6.2 current user", {kPlatformNt, 6, 2}, 0, kUserPrograms, false},
        {"NT 6.2 all users", {kPlatformNt, 6, 2}, 1, kCommonPrograms, false},
        {"xp", {kPlatformNt, 5, 1}, 0, kUserPrograms, true},
        {"9x reporting 4.0", {kPlatformWindows, 4, 0}, 0, kUserPrograms, true},
        // Only NT 6.2 is Windows 8 to the setup; a 9x system with the same
        // numbers is not.
        {"non-NT 6.2", {kPlatformWindows, 6, 2}, 0, kUserPrograms, true},
        {"NT 6.3", {kPlatformNt, 6, 3}, 0, kUserPrograms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate fake per case, so links and removals start empty; SetSystemServices points
        // the code at it.
        FakeSystem f;
        SetSystemServices(&f);
        f.version = c.version;
        CreateProgramGroup(kProgramFolder, c.allUsers);
        const std::string group = std::string(c.programs) + "\\Pixmora\\";
        EXPECT_TRUE(f.FolderExists(group));
        ExpectLinks(f.links, group, GroupLinks(c.uninstallLink));
        EXPECT_EQ(f.removedFiles,
                  (std::vector<std::string>{group + "Pixmora 4.40.lnk", group + "Pixmora 4.38.lnk"}));
    }
    // f is destroyed at the end of each pass, so the code is pointed back at the fixture's fake.
    SetSystemServices(&fake);
}

// An earlier 4.40 link is removed. A 4.39 link is not on the removal list and stays. An existing
// 4.41 link is written over, and the fake stores a saved link as "LNK " plus its target.
TEST_F(ShortcutsTest, InstallOverEarlierReleaseReplacesItsVersionLink) {
    const std::string group = std::string(kUserPrograms) + "\\Pixmora\\";
    fake.AddFile(group + "Pixmora 4.40.lnk", "old link");
    fake.AddFile(group + "Pixmora 4.41.lnk", "stale link");
    fake.AddFile(group + "Pixmora 4.39.lnk", "not ours to remove");
    CreateProgramGroup(kProgramFolder, 0);
    EXPECT_FALSE(fake.FileExists(group + "Pixmora 4.40.lnk"));
    EXPECT_TRUE(fake.FileExists(group + "Pixmora 4.39.lnk"));
    ASSERT_NE(fake.File(group + "Pixmora 4.41.lnk"), nullptr);
    EXPECT_EQ(fake.File(group + "Pixmora 4.41.lnk")->bytes, std::string("LNK ") + kProgramPath);
}

// Failed saves skip only those links: the rest are made, and both removals still happen.
TEST_F(ShortcutsTest, LinkThatCannotBeSavedDoesNotStopTheOthers) {
    const std::string group = std::string(kUserPrograms) + "\\Pixmora\\";
    fake.failingWrites.insert(group + "Pixmora 4.41.lnk");
    fake.failingWrites.insert(group + "About Pixmora.lnk");
    CreateProgramGroup(kProgramFolder, 0);
    std::vector<ExpectedLink> expected = GroupLinks(true);
    // About is erased first, at index 3, because erasing the version link at index 0 first would
    // shift About to index 2.
    expected.erase(expected.begin() + 3);  // About
    expected.erase(expected.begin());      // version link
    ExpectLinks(fake.links, group, expected);
    EXPECT_EQ(fake.removedFiles.size(), 2u);
}

// With no shell folders, both the program group and the desktop link are placed under the Windows
// directory.
TEST_F(ShortcutsTest, MissingShellFoldersFallBackToWindowsDirectory) {
    fake.shellFolders.clear();
    fake.windowsDirectory = "C:\\WINNT";
    fake.AddFolder("C:\\WINNT");
    CreateProgramGroup(kProgramFolder, 1);
    EXPECT_TRUE(fake.FolderExists("C:\\WINNT\\Pixmora"));
    ASSERT_FALSE(fake.links.empty());
    EXPECT_EQ(fake.links[0].linkPath, "C:\\WINNT\\Pixmora\\Pixmora 4.41.lnk");

    EXPECT_EQ(CreateDesktopShortcut(kProgramPath, "Pixmora.lnk", nullptr, "d", nullptr, 0, 0), 1);
    EXPECT_EQ(fake.links.back().linkPath, "C:\\WINNT\\Pixmora.lnk");
}

// GetSpecialFolderPath returns 1 in every row, even when neither the shell nor the Windows
// directory gives a path. It appends a backslash unless one is already there or the path already
// has 259 characters.
TEST_F(ShortcutsTest, SpecialFolderPathEndsInOneBackslash) {
    struct Case {
        const char* name;
        std::optional<std::string> shellPath;  // nullopt: the shell cannot supply it
        std::string windowsDirectory;
        std::string expected;
    };
    const Case cases[] = {
        {"plain folder", "C:\\Users\\ann\\Desktop", "C:\\Windows", "C:\\Users\\ann\\Desktop\\"},
        {"already ends in backslash", "D:\\Desk\\", "C:\\Windows", "D:\\Desk\\"},
        {"drive root", "E:\\", "C:\\Windows", "E:\\"},
        {"shell fails", std::nullopt, "C:\\Windows", "C:\\Windows\\"},
        // The path conversion can succeed the location call and still give nothing.
        {"shell gives empty path", "", "C:\\Windows", "C:\\Windows\\"},
        {"nothing at all", std::nullopt, "", ""},
        {"259 characters: no room for the backslash", std::string(259, 'p'), "C:\\Windows",
         std::string(259, 'p')},
        {"258 characters", std::string(258, 'p'), "C:\\Windows", std::string(258, 'p') + "\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.shellFolders.erase(kCsidlDesktop);
        if (c.shellPath) fake.shellFolders[kCsidlDesktop] = *c.shellPath;
        fake.windowsDirectory = c.windowsDirectory;
        // 260 bytes hold 259 characters and the terminator; the 'x' fill makes a missing
        // terminator show.
        char buffer[260];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetSpecialFolderPath(buffer, kCsidlDesktop), 1);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

// allUsers picks the public desktop over the user's. A null icon file leaves the link without one,
// and the description is stored as given.
TEST_F(ShortcutsTest, DesktopShortcutsCarryDescriptionsAndChosenFolder) {
    for (int allUsers : {0, 1}) {
        SCOPED_TRACE(allUsers);
        fake.links.clear();
        EXPECT_EQ(CreateDesktopShortcut(kProgramPath, "Pixmora.lnk", nullptr, "Pixmora - Image Viewer",
                                        nullptr, 0, allUsers),
                  1);
        EXPECT_EQ(CreateDesktopShortcut(kProgramPath, "Pixmora Thumbnails.lnk", kProgramPath,
                                        "Pixmora - Thumbnails", "/thumbs", 7, allUsers),
                  1);
        ExpectLinks(
            fake.links, allUsers ? "C:\\Users\\Public\\Desktop\\" : "C:\\Users\\ann\\Desktop\\",
            {{"Pixmora.lnk", kProgramPath, std::nullopt, std::nullopt, "Pixmora - Image Viewer", 0},
             {"Pixmora Thumbnails.lnk", kProgramPath, "/thumbs", kProgramPath, "Pixmora - Thumbnails", 7}});
    }
}

TEST_F(ShortcutsTest, LinkPathMustFitWithoutCutting) {
    // 259 characters is the longest link path there is room for.
    const std::string folder = "C:\\" + std::string(240, 'f') + "\\";
    fake.AddFolder(folder);
    // The folder is 3 + 240 + 1 = 244 characters, so this 15-character name makes 259 and one more
    // 'n' makes 260.
    const std::string fits(259 - folder.size(), 'n');
    EXPECT_EQ(CreateShortcutInFolder(folder.c_str(), fits.c_str(), "t", nullptr, nullptr, 0), 1);
    ASSERT_EQ(fake.links.size(), 1u);
    EXPECT_EQ(fake.links[0].linkPath, folder + fits);

    const std::string tooLong = fits + "n";
    // Too long: 0 is returned and nothing is recorded, rather than a cut path being saved.
    EXPECT_EQ(CreateShortcutInFolder(folder.c_str(), tooLong.c_str(), "t", nullptr, nullptr, 0), 0);
    EXPECT_EQ(fake.links.size(), 1u);

    // The desktop is the same folder, so CreateDesktopShortcut is held to the same 259-character
    // limit.
    fake.shellFolders[kCsidlDesktop] = folder;
    EXPECT_EQ(CreateDesktopShortcut("t", tooLong.c_str(), nullptr, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(fake.links.size(), 1u);
}

TEST_F(ShortcutsTest, LongProgramFolderLosesOnlyTheLinksWhoseTargetsDoNotFit) {
    // Room for "pxmain32.exe" and the shorter documents, not for "pm_uninstall.exe"
    // or "px_languages.txt" (16 characters each).
    const std::string programFolder = "C:\\" + std::string(240, 'd') + "\\";
    // 244 plus the 12 characters of "pxmain32.exe" or "pxmain32.chm" is 256, and the 14-character
    // documents reach 258. The 16-character names would make 260.
    ASSERT_EQ(programFolder.size(), 244u);
    CreateProgramGroup(programFolder.c_str(), 0);
    std::vector<std::string> names;
    for (const LinkRecord& link : fake.links) {
        EXPECT_LT(link.target.size(), 260u);
        // rfind from position 0 can only match at the start, so this checks that the target begins
        // with the program folder.
        EXPECT_EQ(link.target.rfind(programFolder, 0), 0u) << link.target;
        names.push_back(Name(link.linkPath));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Pixmora 4.41.lnk", "Pixmora - Thumbnails.lnk", "About Pixmora.lnk",
                                        "What's New.lnk", "Command line Options.lnk", "Available PlugIns.lnk",
                                        "Pixmora Help.lnk"}));
}

}  // namespace
