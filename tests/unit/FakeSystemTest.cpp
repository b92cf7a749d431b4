// The fake must behave as the real system does where the logic relies on it;
// these cases pin those behaviours down.
#include <cstring>

#include "FakeSystem.h"

namespace {

// HKCR is a view of HKLM\SOFTWARE\Classes. Key and value names match whatever their case, and a
// write to a differently cased value name replaces the value.
TEST(FakeSystem, RegistryNamesAreCaseInsensitiveAndClassesRootIsAView) {
    FakeSystem fake;
    ASSERT_EQ(fake.RegWriteDefault(kHkeyClassesRoot, "Pixmora.JPG\\shell", "x"), kErrorSuccess);
    // Every component of this path is cased differently from the one written.
    EXPECT_TRUE(fake.KeyExists("HKLM\\software\\classes\\pixmora.jpg\\SHELL"));
    RegKey key = 0;
    ASSERT_EQ(fake.RegOpen(kHkeyLocalMachine, "SOFTWARE\\CLASSES\\pixmora.jpg", kKeyAllAccess, &key), 0);
    fake.RegWriteString(key, "ProgID", "a");
    // "progid" names the same value as "ProgID", so "b" replaces "a". The read back goes through
    // the HKCR alias with a third casing.
    fake.RegWriteString(key, "progid", "b");
    fake.RegClose(key);
    EXPECT_EQ(fake.Value("HKCR\\Pixmora.jpg", "PROGID")->text, "b");
    // Every opened key must be closed, and RegWriteDefault must leave none open.
    EXPECT_EQ(fake.openRegistryKeys, 0);
}

// The 300-character default does not fit the 260-byte buffer, so the read reports kErrorMoreData
// and must not write a partial string.
TEST(FakeSystem, QueryThatDoesNotFitLeavesBufferAlone) {
    FakeSystem fake;
    fake.SeedValue("HKLM\\K", "", std::string(300, 'x'));
    RegKey key = 0;
    ASSERT_EQ(fake.RegOpen(kHkeyLocalMachine, "K", kKeyRead, &key), 0);
    char buffer[260] = "untouched";
    std::uint32_t size = sizeof buffer;
    // A null name reads the default value, which SeedValue stored under "".
    EXPECT_EQ(fake.RegReadString(key, nullptr, buffer, &size), kErrorMoreData);
    EXPECT_STREQ(buffer, "untouched");
    fake.RegClose(key);
}

// Seeding A\B also creates A. A cannot be deleted while it has a subkey, but the leaf can.
TEST(FakeSystem, DeleteKeyRefusesKeysWithSubkeys) {
    FakeSystem fake;
    fake.SeedValue("HKCU\\A\\B", "", "v");
    EXPECT_NE(fake.RegDeleteSubKey(kHkeyCurrentUser, "A"), kErrorSuccess);
    EXPECT_EQ(fake.RegDeleteSubKey(kHkeyCurrentUser, "A\\B"), kErrorSuccess);
    EXPECT_FALSE(fake.KeyExists("HKCU\\A\\B"));
}

// A folder needs an existing parent and a known drive. A trailing backslash is accepted, while an
// existing folder or a drive root is refused.
TEST(FakeSystem, FoldersNeedTheirParentAndDrive) {
    FakeSystem fake;
    EXPECT_FALSE(fake.MakeDirectory("C:\\A\\B"));
    EXPECT_TRUE(fake.MakeDirectory("C:\\A"));
    EXPECT_TRUE(fake.MakeDirectory("C:\\A\\B\\"));
    EXPECT_FALSE(fake.MakeDirectory("C:\\A"));
    EXPECT_FALSE(fake.MakeDirectory("Q:\\A"));
    EXPECT_FALSE(fake.MakeDirectory("C:\\"));
    // The case-insensitive path is normalized without its trailing backslash. The test compares
    // lowercased because the stored case is not pinned.
    EXPECT_TRUE(fake.ChangeDirectory("c:\\a\\b\\"));
    EXPECT_EQ(Lower(fake.currentDirectory), "c:\\a\\b");
}

TEST(FakeSystem, ReadOnlyFileRefusesWritesUntilArchiveOnly) {
    FakeSystem fake;
    fake.AddFile("C:\\A\\f.txt", "old", true);
    EXPECT_FALSE(fake.WriteWholeFile("C:\\A\\f.txt", "new", 3));
    // Setting the archive attribute alone clears read-only, after which the write succeeds.
    EXPECT_TRUE(fake.SetFileAttributesArchive("C:\\A\\f.txt"));
    EXPECT_TRUE(fake.WriteWholeFile("C:\\A\\f.txt", "new", 3));
    EXPECT_EQ(fake.File("C:\\A\\f.txt")->bytes, "new");
}

// The same promises as servicesprobe's "renames-keep-marks-and-refuse-existing".
TEST(FakeSystem, RenamesKeepMarksAndRefuseAnExistingName) {
    FakeSystem fake;
    fake.AddFile("C:\\A\\a.bin", "bytes", true);
    fake.File("C:\\A\\a.bin")->hidden = true;
    fake.AddFile("C:\\A\\c.bin", "other");
    EXPECT_TRUE(fake.RenameFile("C:\\A\\a.bin", "C:\\A\\b.bin"));
    // The renamed file keeps its read-only and hidden marks, plus the archive attribute.
    EXPECT_EQ(fake.QueryFileAttributes("C:\\A\\b.bin"),
              kFileAttributeArchive | kFileAttributeReadOnly | kFileAttributeHidden);
    EXPECT_EQ(fake.QueryFileAttributes("C:\\A\\a.bin"), kInvalidFileAttributes);
    // Renaming onto an existing name fails and leaves both files as they were.
    EXPECT_FALSE(fake.RenameFile("C:\\A\\c.bin", "C:\\A\\b.bin"));
    EXPECT_EQ(fake.File("C:\\A\\c.bin")->bytes, "other");
    EXPECT_FALSE(fake.RemoveFile("C:\\A\\b.bin"));  // read-only
    EXPECT_TRUE(fake.SetFileAttributesArchive("C:\\A\\b.bin"));
    EXPECT_TRUE(fake.RemoveFile("C:\\A\\b.bin"));
    EXPECT_EQ(fake.QueryFileAttributes("C:\\A"), kFileAttributeDirectory);
    // A folder that still holds a file cannot be removed.
    EXPECT_FALSE(fake.RemoveFolder("C:\\A"));  // c.bin is still in it
    EXPECT_TRUE(fake.RemoveFile("C:\\A\\c.bin"));
    EXPECT_TRUE(fake.RemoveFolder("C:\\A"));
    EXPECT_FALSE(fake.FolderExists("C:\\A"));
}

// Section and key names match case-insensitively. An existing key is replaced in place, a new
// section is appended, and the other sections are kept.
TEST(FakeSystem, ProfileWriteCreatesFileSectionAndKeyAndKeepsOthers) {
    FakeSystem fake;
    fake.AddFile("C:\\P\\a.ini", "[Other]\r\nx=1\r\n[Toolbar]\r\nSkin=s.png\r\n");
    EXPECT_TRUE(fake.ProfileWriteString("toolbar", "SIZE", "24", "C:\\P\\a.ini"));
    EXPECT_TRUE(fake.ProfileWriteString("Language", "Lang", "English", "C:\\P\\a.ini"));
    EXPECT_EQ(fake.Profile("C:\\P\\a.ini", "Other", "x"), "1");
    EXPECT_EQ(fake.Profile("C:\\P\\a.ini", "Toolbar", "Size"), "24");
    EXPECT_EQ(fake.Profile("C:\\P\\a.ini", "Language", "Lang"), "English");
    char buffer[260];
    // A missing key with an empty default copies nothing and returns length 0.
    EXPECT_EQ(fake.ProfileReadString("Toolbar", "Missing", "", buffer, 260, "C:\\P\\a.ini"), 0u);
    EXPECT_EQ(fake.ProfileReadInt("Others", "Unicode", 55, "C:\\P\\a.ini"), 55u);
    // A bare file name lives in the Windows directory.
    fake.ProfileWriteString("S", "K", "V", "bare.ini");
    EXPECT_TRUE(fake.FileExists("C:\\Windows\\bare.ini"));
}

// The lookup is case-insensitive. "C:\\Users\\ann\\AppData\\Roaming" is 28 characters, so 29
// counts the terminator and is reported instead of filling the 8-byte buffer.
TEST(FakeSystem, EnvironmentReportsNeededSizeWithoutFillingSmallBuffer) {
    FakeSystem fake;
    fake.environment["APPDATA"] = "C:\\Users\\ann\\AppData\\Roaming";
    char buffer[8] = "keep";
    EXPECT_EQ(fake.ReadEnvironmentVariable("appdata", buffer, sizeof buffer), 29u);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(fake.ReadEnvironmentVariable("NOSUCH", buffer, sizeof buffer), 0u);
}

// Only rows inserted after the check-box style is set start with state 0x1000, which is unchecked.
TEST(FakeSystem, ListRowsStartUncheckedOnlyWithCheckBoxes) {
    FakeSystem fake;
    FakeControl& list = fake.AddControl(1, 1579);
    WindowHandle h = fake.GetDlgItem(1, 1579);
    fake.ListInsertItem(h, 0, "plain");
    fake.ListSetExtendedStyle(h, 0, kLvsExCheckBoxes | kLvsExFullRowSelect);
    fake.ListInsertItem(h, 1, "boxed");
    EXPECT_EQ(list.rows[0].state, 0u);
    EXPECT_EQ(list.rows[1].state, 0x1000u);
    // Row 5 does not exist, and handle 0 is no list, so its count is 0.
    EXPECT_FALSE(fake.ListSetItemState(h, 5, 0x2000, kLvisStateImageMask));
    EXPECT_EQ(fake.ListGetItemCount(0), 0);
}

}  // namespace
