/*
 * Tests AppendInstallLog on the fake file system. Each entry is stamped with the fake's date and
 * time, its line breaks are stored as CRLF, and a separator line follows it. The entry is appended
 * to Pixmora_Install.log in whatever the current directory is.
 */
#include <string>

#include "FakeSystem.h"
#include "app/InstallLog.h"

namespace {

constexpr char kLog[] = "C:\\Work\\Pixmora_Install.log";
constexpr char kSeparator[] = "------------------------------------------------\r\n";

class InstallLogTest : public FakeSystemTest {};

TEST_F(InstallLogTest, EntryIsStampedAndSeparatedWithLineBreaksStoredAsCrLf) {
    // Existing contents must survive, because entries are appended.
    fake.AddFile(kLog, "earlier entry\r\n");
    AppendInstallLog("first line\nsecond line");
    // The stamp is read again for each entry, so changing the date and time here affects only the
    // second entry.
    fake.shortDate = "17.12.2026";
    fake.timeText = "00:00:07";
    AppendInstallLog("next");
    EXPECT_EQ(fake.File(kLog)->bytes, std::string("earlier entry\r\n") +
                                          "12/16/2026 - 23:59:01: first line\r\nsecond line\r\n" +
                                          kSeparator + "17.12.2026 - 00:00:07: next\r\n" + kSeparator);
}

TEST_F(InstallLogTest, FollowsTheCurrentDirectory) {
    fake.AddDrive("D:");
    fake.AddFolder("D:\\Downloads");
    ASSERT_TRUE(fake.ChangeDirectory("D:\\Downloads"));
    AppendInstallLog("x");
    EXPECT_TRUE(fake.FileExists("D:\\Downloads\\Pixmora_Install.log"));
    EXPECT_FALSE(fake.FileExists(kLog));
}

TEST_F(InstallLogTest, LongMessageIsWrittenWhole) {
    std::string message(5000, 'm');
    AppendInstallLog(message.c_str());
    EXPECT_EQ(fake.File(kLog)->bytes, "12/16/2026 - 23:59:01: " + message + "\r\n" + kSeparator);
}

TEST_F(InstallLogTest, UnopenableLogLosesTheEntryOnly) {
    // Appends into this folder fail, so the entry is lost quietly, with no file created and no
    // message box shown.
    fake.readOnlyFolders.insert("C:\\Work");
    AppendInstallLog("lost");
    EXPECT_FALSE(fake.FileExists(kLog));
    EXPECT_TRUE(fake.messageBoxes.empty());
}

}  // namespace
