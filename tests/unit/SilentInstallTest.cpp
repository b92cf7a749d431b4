/*
 * Tests the silent, command-line install. Each helper is checked in isolation: spotting /silent,
 * copying an option value, stripping quotes and reading integers. ReadSilentOptions is then
 * checked as it fills an InstallRequest, and its rows show the same cut-at-slash, quote-stripping
 * and integer rules. RunSilentInstall runs the whole install against a fake seeded with the
 * payload, and its result code, files, log and message boxes are checked.
 */
#include <cstring>
#include <functional>
#include <string>

#include "InstallTestSupport.h"
#include "app/SilentInstall.h"
#include "shared/Strings.h"

namespace {

// The tests expect this log after a failed run and after the running-viewer warning, and no log
// after a clean install.
constexpr char kLog[] = "C:\\Work\\Pixmora_Install.log";

// /silent is found anywhere in the line, even inside the program's own path, and only in lower
// case.
TEST(IsSilentCommandLine, CaseSensitiveSubstring) {
    struct Row {
        const char* line;
        bool silent;
    } rows[] = {
        {"setup.exe /silent", true},   {"\"C:\\x\\setup.exe\" /folder=C:\\A /silent", true},
        {"setup.exe /silently", true}, {"C:\\a/silent\\setup.exe", true},  // inside the program's own path
        {"setup.exe /Silent", false},  {"setup.exe /SILENT", false},
        {"setup.exe silent", false},   {"setup.exe", false},
    };
    for (const Row& r : rows) EXPECT_EQ(IsSilentCommandLine(r.line), r.silent) << r.line;
}

// The copy starts at index start and stops at the first slash, at the end of the text, or after
// limit minus start characters. Start 8 and limit 260 give at most 252 characters; start 5 and
// limit 8 give "abc". A start past the end of the two-character source gives an empty value.
TEST(ExtractOptionValue, CopiesUpToTheNextSlashOrTheBound) {
    struct Row {
        const char* name;
        std::string source;
        int start, limit;
        std::string value;
    } rows[] = {
        {"to the end", "/group=1", 7, 260, "1"},
        {"keeps the blank before the next option", "/group=1 /desktop=1", 7, 260, "1 "},
        {"stops at a slash inside the value", "/folder=C:/A", 8, 260, "C:"},
        {"nothing after the name", "/folder=", 8, 260, ""},
        {"another option follows at once", "/folder=/group=1", 8, 260, ""},
        {"cut at 260 minus the start", "/folder=" + std::string(400, 'a'), 8, 260, std::string(252, 'a')},
        {"smaller limit", "/ini=abcdef", 5, 8, "abc"},
        {"start beyond the source", "/x", 8, 260, ""},
    };
    for (const Row& r : rows) {
        char out[kPathBufferSize];
        std::memset(out, 'z', sizeof out);
        ExtractOptionValue(r.source.c_str(), out, r.start, r.limit);
        EXPECT_EQ(std::string(out), r.value) << r.name;
    }
}

// The rows show the order of removal: trailing blanks, then one closing quote, then the blanks
// before it, then an opening quote only if it is the very first character. Leading blanks stay, so
// " \"C:\A\"" keeps its opening quote.
TEST(StripQuotes, EditsInPlace) {
    struct Row {
        const char* name;
        std::string in, out;
    } rows[] = {
        {"quoted with trailing blank", "\"C:\\A B\" ", "C:\\A B"},
        {"blanks inside the quotes", "\"C:\\A B  \"", "C:\\A B"},
        {"leading blanks stay", "  C:\\A  ", "  C:\\A"},
        {"leading blank before a quote stays with it", " \"C:\\A\"", " \"C:\\A"},
        {"unmatched opening quote", "\"C:\\A", "C:\\A"},
        {"unmatched closing quote", "C:\\A\"", "C:\\A"},
        {"only one quote each side", "\"\"C:\\A\"\"", "\"C:\\A\""},
        {"empty", "", ""},
        {"blanks only", "   ", ""},
        {"a lone quote", "\"", ""},
        {"quotes around blanks", "\"  \"", ""},
    };
    for (const Row& r : rows) {
        // Zero-filled and copied with its terminator, so the edit works on a proper string in a
        // full-size buffer.
        char buffer[kPathBufferSize] = {};
        std::memcpy(buffer, r.in.c_str(), r.in.size() + 1);
        StripQuotes(buffer);
        EXPECT_EQ(std::string(buffer), r.out) << r.name;
    }
}

// Leading white space and one sign are skipped, and digits are read up to the first other
// character. Hex is not recognised, and the rows expect values beyond the int range to stop at
// INT_MAX or INT_MIN.
TEST(ReadOptionInteger, AsAtoiReadsIt) {
    struct Row {
        const char* text;
        int value;
    } rows[] = {{"1", 1},
                {"  2 ", 2},
                {"\t3", 3},
                {"-1", -1},
                {"+4", 4},
                {"12abc", 12},
                {"abc", 0},
                {"", 0},
                {"- 1", 0},
                {"0x10", 0},
                {"007", 7},
                {"2147483647", 2147483647},
                {"99999999999", 2147483647},
                {"-99999999999", -2147483647 - 1}};
    for (const Row& r : rows) EXPECT_EQ(ReadOptionInteger(r.text), r.value) << '"' << r.text << '"';
}

struct Expected {
    std::string folder = "C:\\Default\\";
    int group = 0, desktop = 0, thumbs = 0, allUsers = 0;
    int assocRows = 0;  // the first assocRows rows are selected, no others
    int assocAllUsers = 0;
    std::string iniFolder;
};

// Copies the defaults and lets a row change only the fields its options set.
Expected With(std::function<void(Expected&)> change) {
    Expected e;
    change(e);
    return e;
}

// The rows show that the first occurrence of an option is used and that option names are
// case-sensitive. Flag values without digits read as 0. /assoc=1 selects the image rows and
// /assoc=2 all rows, while other values select none. /assocallusers counts by its presence alone,
// even with =0.
TEST(ReadSilentOptions, FillsTheRequestFromTheCommandLine) {
    // Puts text at position 'at' of a command line of blanks.
    auto at = [](std::size_t position, const std::string& text) {
        // "setup.exe /silent" is 17 characters, so the text begins at index position. Only the
        // first 519 characters are read. "/group=1" at 510 ends at 517 and is seen. "/folder=" at
        // 511 leaves its value at 519, so the value is empty. At 512 the name itself reaches 519
        // and is missed. At 500 the value starts at 508 and keeps 11 characters.
        return "setup.exe /silent" + std::string(position - 17, ' ') + text;
    };
    struct Row {
        const char* name;
        std::string line;
        Expected expected;
    } rows[] = {
        {"no options", "setup.exe /silent", Expected{}},
        {"quoted folder with blanks, then another option", "setup.exe /silent /folder=\"C:\\A B\" /desktop=1",
         With([](Expected& e) {
             e.folder = "C:\\A B";
             e.desktop = 1;
         })},
        {"slash in the folder cuts it, the rest is searched", "setup.exe /silent /folder=C:\\A/group=1",
         With([](Expected& e) {
             e.folder = "C:\\A";
             e.group = 1;
         })},
        {"empty folder at the end", "setup.exe /silent /folder=", With([](Expected& e) { e.folder = ""; })},
        {"empty folder before another option", "setup.exe /folder=/thumbs=1 /silent", With([](Expected& e) {
             e.folder = "";
             e.thumbs = 1;
         })},
        {"all flags", "setup.exe /silent /group=1 /desktop=2 /thumbs=1 /allusers=1", With([](Expected& e) {
             e.group = 1;
             e.desktop = 2;
             e.thumbs = 1;
             e.allUsers = 1;
         })},
        {"flag value without digits", "setup.exe /silent /group=yes", Expected{}},
        {"first occurrence counts", "setup.exe /silent /group=1 /group=0 /desktop=0 /desktop=1",
         With([](Expected& e) { e.group = 1; })},
        {"images", "setup.exe /silent /assoc=1", With([](Expected& e) { e.assocRows = kImageRowCount; })},
        {"all rows", "setup.exe /silent /assoc=2", With([](Expected& e) { e.assocRows = kAssocRowCount; })},
        {"assoc 3", "setup.exe /silent /assoc=3", Expected{}},
        {"assoc 0", "setup.exe /silent /assoc=0", Expected{}},
        {"assoc text", "setup.exe /silent /assoc=all", Expected{}},
        {"assoc all users", "setup.exe /silent /assocallusers",
         With([](Expected& e) { e.assocAllUsers = 1; })},
        {"assoc all users with =0 still counts", "setup.exe /silent /assocallusers=0",
         With([](Expected& e) { e.assocAllUsers = 1; })},
        {"settings folder", "setup.exe /silent /ini=\"%APPDATA%\\Pixmora\" /group=1", With([](Expected& e) {
             // The settings folder text keeps its % reference unexpanded.
             e.iniFolder = "%APPDATA%\\Pixmora";
             e.group = 1;
         })},
        {"case of option names matters", "setup.exe /silent /GROUP=1 /Folder=D:\\X", Expected{}},
        {"value cut at 260 minus its start", "setup.exe /silent /folder=" + std::string(300, 'f'),
         With([](Expected& e) { e.folder = std::string(252, 'f'); })},
        {"option wholly inside the first 519 characters", at(510, "/group=1"),
         With([](Expected& e) { e.group = 1; })},
        {"name inside, value beyond character 519", at(511, "/folder=C:\\X"),
         With([](Expected& e) { e.folder = ""; })},
        {"name reaching past character 519 is not seen", at(512, "/folder=C:\\X"), Expected{}},
        {"value cut at character 519", at(500, "/folder=C:\\abcdefghijklmnop"),
         With([](Expected& e) { e.folder = "C:\\abcdefgh"; })},
    };
    for (const Row& r : rows) {
        InstallRequest request;
        std::snprintf(request.folder, sizeof request.folder, "%s", "C:\\Default\\");
        ReadSilentOptions(r.line.c_str(), request);
        const Expected& e = r.expected;
        EXPECT_EQ(std::string(request.folder), e.folder) << r.name;
        EXPECT_EQ(request.startMenuGroup, e.group) << r.name;
        EXPECT_EQ(request.desktopShortcut, e.desktop) << r.name;
        EXPECT_EQ(request.thumbnailsShortcut, e.thumbs) << r.name;
        EXPECT_EQ(request.allUsers, e.allUsers) << r.name;
        EXPECT_EQ(request.assocAllUsers, e.assocAllUsers) << r.name;
        // assocRequested is 1 exactly when some row is selected.
        EXPECT_EQ(request.assocRequested, e.assocRows > 0 ? 1 : 0) << r.name;
        // ASSERT stops at the first wrong row, so one bad selection gives one message.
        for (int row = 0; row < kAssocRowCount; ++row)
            ASSERT_EQ(request.assocSelection[row], row < e.assocRows ? 1 : 0) << r.name << ", row " << row;
        EXPECT_EQ(std::string(request.iniFolder), e.iniFolder) << r.name;
    }
}

// Each test starts with the install payload and a ProgramFilesDir value, so the default proposal
// lies under C:\Program Files.
class RunSilentInstallTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        SeedPayload(fake);
        fake.SeedValue("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                       "C:\\Program Files");
    }
};

// A silent run shows no message box. A clean install writes no log and, without /ini, no
// INI_Folder key.
TEST_F(RunSilentInstallTest, DefaultFolderWithoutEarlierInstallation) {
    fake.commandLine = "\"C:\\Downloads\\pixmora-setup.exe\" /silent";
    EXPECT_EQ(RunSilentInstall(), kSilentInstalled);
    EXPECT_TRUE(fake.FileExists("C:\\Program Files\\Pixmora\\pxmain32.exe"));
    EXPECT_EQ(fake.Profile("C:\\Program Files\\Pixmora\\pxmain32.ini", "Others", "INI_Folder"), std::nullopt);
    EXPECT_FALSE(fake.FileExists(kLog));
    EXPECT_TRUE(fake.messageBoxes.empty());
}

// The folder of the program in the registered open command, C:\Tools\Pix, replaces the Program
// Files proposal, and that folder is never created.
TEST_F(RunSilentInstallTest, EarlierInstallationIsReused) {
    fake.SeedValue("HKLM\\SOFTWARE\\Classes\\Pixmora\\shell\\open\\command", "",
                   "\"C:\\Tools\\Pix\\pxmain32.exe\" \"%1\"");
    fake.commandLine = "setup.exe /silent";
    EXPECT_EQ(RunSilentInstall(), kSilentInstalled);
    EXPECT_TRUE(fake.FileExists("C:\\Tools\\Pix\\pxmain32.exe"));
    EXPECT_FALSE(fake.FolderExists("C:\\Program Files\\Pixmora"));
}

// /folder beats both proposals, and /ini sends the settings keys to C:\Cfg.
TEST_F(RunSilentInstallTest, FolderOptionWinsOverTheProposal) {
    fake.commandLine = "setup.exe /silent /folder=\"C:\\A B\" /ini=C:\\Cfg";
    EXPECT_EQ(RunSilentInstall(), kSilentInstalled);
    EXPECT_TRUE(fake.FileExists("C:\\A B\\pxmain32.exe"));
    EXPECT_EQ(fake.Profile("C:\\Cfg\\pxmain32.ini", "Language", "DLL"), "ENGLISH");
}

// Drive Q: does not exist, so the folder cannot be created. The message is searched for after
// whatever prefix the log line has, and no box is shown.
TEST_F(RunSilentInstallTest, FailureIsLoggedAndReported) {
    fake.commandLine = "setup.exe /silent /folder=Q:\\Nowhere";
    EXPECT_EQ(RunSilentInstall(), kSilentInstallFailed);
    EXPECT_NE(fake.File(kLog)->bytes.find(": Can't create destination directory!"), std::string::npos);
    EXPECT_TRUE(fake.messageBoxes.empty());
}

// A window of the viewer's class is enough to stop the run before any folder is made. The warning
// goes to the log as a timestamped block closed by a dashed line, not to a box.
TEST_F(RunSilentInstallTest, RunningViewerOnlyLeavesAWarning) {
    fake.windowClasses.insert("Pixmora");
    fake.commandLine = "setup.exe /silent /folder=C:\\Pix";
    EXPECT_EQ(RunSilentInstall(), kSilentViewerRunning);
    EXPECT_EQ(fake.File(kLog)->bytes,
              "12/16/2026 - 23:59:01: Warning: Pixmora is running!\r\n"
              "Please close all Pixmora instances before you install this version!\r\n"
              "------------------------------------------------\r\n");
    EXPECT_TRUE(fake.createdDirectories.empty());
    EXPECT_TRUE(fake.messageBoxes.empty());
}

}  // namespace
