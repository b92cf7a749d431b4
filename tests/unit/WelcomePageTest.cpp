// The Welcome page's rules on the fake system's dialog controls: defaults, the
// activation sequence, the shortcut boxes, the folder browse and the folder check.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "wizard/WelcomePage.h"

namespace {

// The sheet holds the wizard's Back, Next and Exit buttons, and the page holds its own controls,
// as SetUp creates them.
constexpr WindowHandle kSheet = 0x900;
constexpr WindowHandle kPage = 0x910;

// Every control of the page, created by SetUp so each call under test finds it.
const int kWelcomeControls[] = {kIdFolderField,    kIdBrowseButton,     kIdDesktopBox,    kIdThumbnailsBox,
                                kIdStartMenuBox,   kIdCurrentUserRadio, kIdAllUsersRadio, kIdUncheckAllButton,
                                kIdWelcomeHeading, kIdLicenseLink};

class WelcomeTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        for (int id : kWelcomeControls) fake.AddControl(kPage, id);
        for (int id : {kIdWizBack, kIdWizNext, kIdWizExit}) fake.AddControl(kSheet, id);
    }
    // Dereferences without a check, so id must be one of kWelcomeControls.
    FakeControl& Ctl(int id) { return *fake.Control(kPage, id); }
    std::string Field() { return Ctl(kIdFolderField).text; }
};

// ---- Defaults ------------------------------------------------------------------------

struct DefaultsCase {
    const char* name;
    const char* programFilesDir;  // null: no value
    const char* openCommand;      // null: no earlier installation
    const char* expectedFolder;
};

// Lets gtest show a case by its name in failure output.
void PrintTo(const DefaultsCase& c, std::ostream* os) {
    *os << c.name;
}

// With no registry value, the fallback keeps a trailing backslash, while the ProgramFilesDir
// proposal has none. An earlier install gives the folder of the program in the quoted open
// command, with a backslash. A command naming other.exe is ignored.
const DefaultsCase kDefaultsCases[] = {
    {"no_registry_gives_the_fallback", nullptr, nullptr, "C:\\Pixmora\\"},
    {"program_files_folder", "C:\\Program Files", nullptr, "C:\\Program Files\\Pixmora"},
    {"earlier_installation_wins", "C:\\Program Files", "\"D:\\Apps\\Pixmora\\pxmain32.exe\" \"%1\"",
     "D:\\Apps\\Pixmora\\"},
    {"command_of_another_program_is_no_installation", "C:\\Program Files", "\"D:\\Tools\\other.exe\" \"%1\"",
     "C:\\Program Files\\Pixmora"},
};

class WelcomeDefaultsTest : public WelcomeTest, public ::testing::WithParamInterface<DefaultsCase> {};

// The defaults check all three shortcut boxes and Current user and enable both radios. They write
// nothing to the registry and leave the count of open keys at zero.
TEST_P(WelcomeDefaultsTest, ChecksTheBoxesAndProposesAFolder) {
    const DefaultsCase& c = GetParam();
    if (c.programFilesDir)
        fake.SeedValue("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                       c.programFilesDir);
    if (c.openCommand)
        fake.SeedValue("HKLM\\SOFTWARE\\Classes\\Pixmora\\shell\\open\\command", "", c.openCommand);

    ApplyWelcomeDefaults(kPage);

    EXPECT_EQ(Field(), c.expectedFolder);
    for (int id : {kIdDesktopBox, kIdThumbnailsBox, kIdStartMenuBox, kIdCurrentUserRadio})
        EXPECT_EQ(Ctl(id).check, kBstChecked) << id;
    EXPECT_EQ(Ctl(kIdAllUsersRadio).check, kBstUnchecked);
    EXPECT_TRUE(Ctl(kIdCurrentUserRadio).enabled);
    EXPECT_TRUE(Ctl(kIdAllUsersRadio).enabled);
    EXPECT_TRUE(fake.regWrites.empty()) << "proposing a folder writes nothing";
    EXPECT_EQ(fake.openRegistryKeys, 0);
}

// Case names become test suffixes, hence the underscores: gtest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Registry, WelcomeDefaultsTest, ::testing::ValuesIn(kDefaultsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Activation ------------------------------------------------------------------------

struct RecordingSteps : WelcomeWindowSteps {
    // Records SetSheetIcon and SetHeadingFont calls in order.
    std::vector<std::string> calls;
    void SetSheetIcon() override { calls.push_back("icon"); }
    void SetHeadingFont() override { calls.push_back("font"); }
};

// The first activation applies the defaults (the fallback folder, as nothing is seeded), clears
// first and disables Back. A second activation keeps the user's folder and unchecked box, disables
// Back again, and sets the icon again but not the font. The running-viewer warning box appears
// both times.
TEST_F(WelcomeTest, ActivationAppliesDefaultsOnceAndWarnsEveryTime) {
    fake.windowClasses.insert("Pixmora");
    RecordingSteps steps;
    bool first = true;

    ActivateWelcomePage(kSheet, kPage, first, steps);
    EXPECT_FALSE(first);
    EXPECT_EQ(Field(), "C:\\Pixmora\\");
    EXPECT_FALSE(fake.Control(kSheet, kIdWizBack)->enabled);

    // The user changes the page, goes on (Next enables Back) and comes back.
    Ctl(kIdFolderField).text = "E:\\Mine";
    Ctl(kIdDesktopBox).check = kBstUnchecked;
    fake.Control(kSheet, kIdWizBack)->enabled = true;
    ActivateWelcomePage(kSheet, kPage, first, steps);

    EXPECT_EQ(Field(), "E:\\Mine");
    EXPECT_EQ(Ctl(kIdDesktopBox).check, kBstUnchecked);
    EXPECT_FALSE(fake.Control(kSheet, kIdWizBack)->enabled);
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"icon", "font", "icon"}));
    ASSERT_EQ(fake.messageBoxes.size(), 2u);
    for (const MessageBoxRecord& box : fake.messageBoxes) {
        EXPECT_EQ(box.text,
                  "Warning: Pixmora is running!\nPlease close all Pixmora instances before you install "
                  "this version!");
        EXPECT_EQ(box.caption, "Pixmora 32-bit Setup");
        EXPECT_EQ(box.flags, kMbOk | kMbIconWarning);
    }
}

// With no window of the viewer's class, there is no warning box.
TEST_F(WelcomeTest, NoWarningWithoutTheViewer) {
    RecordingSteps steps;
    bool first = true;
    ActivateWelcomePage(kSheet, kPage, first, steps);
    EXPECT_TRUE(fake.messageBoxes.empty());
}

// ---- Shortcut boxes --------------------------------------------------------------------

struct ShortcutCase {
    const char* name;
    int desktop, thumbnails, startMenu;
    bool radiosEnabled;
};

void PrintTo(const ShortcutCase& c, std::ostream* os) {
    *os << c.name;
}

// The radios are enabled when any of the three boxes is checked, and disabled only when all are
// clear.
const ShortcutCase kShortcutCases[] = {
    {"all_clear", kBstUnchecked, kBstUnchecked, kBstUnchecked, false},
    {"desktop_only", kBstChecked, kBstUnchecked, kBstUnchecked, true},
    {"thumbnails_only", kBstUnchecked, kBstChecked, kBstUnchecked, true},
    {"start_menu_only", kBstUnchecked, kBstUnchecked, kBstChecked, true},
    {"all_checked", kBstChecked, kBstChecked, kBstChecked, true},
};

class ShortcutBoxTest : public WelcomeTest, public ::testing::WithParamInterface<ShortcutCase> {};

// OnShortcutBox changes only whether the radios are enabled: the All users check set before the
// call survives every row.
TEST_P(ShortcutBoxTest, RadiosFollowTheBoxesAndKeepTheirChecks) {
    const ShortcutCase& c = GetParam();
    Ctl(kIdDesktopBox).check = c.desktop;
    Ctl(kIdThumbnailsBox).check = c.thumbnails;
    Ctl(kIdStartMenuBox).check = c.startMenu;
    Ctl(kIdAllUsersRadio).check = kBstChecked;
    Ctl(kIdCurrentUserRadio).enabled = !c.radiosEnabled;  // so a missed update shows
    Ctl(kIdAllUsersRadio).enabled = !c.radiosEnabled;

    OnShortcutBox(kPage);

    EXPECT_EQ(Ctl(kIdCurrentUserRadio).enabled, c.radiosEnabled);
    EXPECT_EQ(Ctl(kIdAllUsersRadio).enabled, c.radiosEnabled);
    EXPECT_EQ(Ctl(kIdAllUsersRadio).check, kBstChecked);
    EXPECT_EQ(Ctl(kIdCurrentUserRadio).check, kBstUnchecked);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ShortcutBoxTest, ::testing::ValuesIn(kShortcutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uncheck all clears the three boxes and disables the radios but keeps their checks. Checking one
// box afterwards and calling OnShortcutBox enables them again.
TEST_F(WelcomeTest, UncheckAllClearsTheBoxesAndDisablesTheRadiosOnly) {
    ApplyWelcomeDefaults(kPage);
    Ctl(kIdCurrentUserRadio).check = kBstUnchecked;
    Ctl(kIdAllUsersRadio).check = kBstChecked;

    OnUncheckAll(kPage);

    for (int id : {kIdDesktopBox, kIdThumbnailsBox, kIdStartMenuBox})
        EXPECT_EQ(Ctl(id).check, kBstUnchecked) << id;
    EXPECT_FALSE(Ctl(kIdCurrentUserRadio).enabled);
    EXPECT_FALSE(Ctl(kIdAllUsersRadio).enabled);
    EXPECT_EQ(Ctl(kIdAllUsersRadio).check, kBstChecked) << "the install still reads 1017";

    Ctl(kIdThumbnailsBox).check = kBstChecked;
    OnShortcutBox(kPage);
    EXPECT_TRUE(Ctl(kIdAllUsersRadio).enabled);
}

// ---- Browse ----------------------------------------------------------------------------

// The folder the stand-in dialog "chooses"; null: the user cancels.
const char* g_chosen = nullptr;
// The path the page hands to the browse callback, kept for the test to inspect.
std::string g_offered;

// Plays the folder dialog: false means cancelled, and true means path now holds g_chosen.
bool FakeBrowse(WindowHandle, char* path) {
    g_offered = path;
    if (g_chosen == nullptr) return false;
    std::strcpy(path, g_chosen);
    return true;
}

struct BrowseCase {
    const char* name;
    const char* chosen;
    const char* expectedField;
};

void PrintTo(const BrowseCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kLongFolder = "C:\\" + std::string(248, 'x') + "\\";  // 252: one too many for "Pixmora\\"

// A final folder already carrying the rows' folder name, in any case, is kept, with a backslash
// added if missing. Otherwise that name and a backslash are appended. "MyPixmora" only ends with
// the name, so it gets one more level. A cancelled or too-long result leaves the field alone.
const BrowseCase kBrowseCases[] = {
    {"drive_root_gets_pixmora", "C:\\", "C:\\Pixmora\\"},
    {"folder_gets_pixmora", "C:\\Program Files\\", "C:\\Program Files\\Pixmora\\"},
    {"pixmora_in_capitals_stays", "C:\\Program Files\\PIXMORA\\", "C:\\Program Files\\PIXMORA\\"},
    {"pixmora_in_mixed_case_stays", "D:\\pixMora\\", "D:\\pixMora\\"},
    {"pixmora_without_backslash_gets_one", "D:\\Apps\\Pixmora", "D:\\Apps\\Pixmora\\"},
    {"folder_without_backslash", "D:\\Tools", "D:\\Tools\\Pixmora\\"},
    {"name_only_ending_in_pixmora_is_another_folder", "D:\\MyPixmora\\", "D:\\MyPixmora\\Pixmora\\"},
    {"network_share", "\\\\server\\share\\", "\\\\server\\share\\Pixmora\\"},
    {"cancelled_leaves_the_field", nullptr, "C:\\Data\\"},
    {"result_that_would_not_fit_leaves_the_field", kLongFolder.c_str(), "C:\\Data\\"},
};

class BrowseTest : public WelcomeTest, public ::testing::WithParamInterface<BrowseCase> {};

// The callback receives the field text as it stands, trailing backslash included.
TEST_P(BrowseTest, WritesTheChosenFolderByTheRule) {
    const BrowseCase& c = GetParam();
    Ctl(kIdFolderField).text = "C:\\Data\\";
    g_chosen = c.chosen;
    OnBrowse(kPage, kSheet, FakeBrowse);
    EXPECT_EQ(g_offered, "C:\\Data\\");
    EXPECT_EQ(Field(), c.expectedField);
}

INSTANTIATE_TEST_SUITE_P(Folders, BrowseTest, ::testing::ValuesIn(kBrowseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrowseRuleTest, TheLongestFolderThatStillFits) {
    // 251 + "Pixmora\" = 259 characters.
    std::string folder = "C:\\" + std::string(247, 'y') + "\\";
    char path[kPathBufferSize];
    std::strcpy(path, folder.c_str());
    ASSERT_TRUE(ApplyBrowseRule(path));
    EXPECT_EQ(std::strlen(path), 259u);
    EXPECT_EQ(std::string(path), folder + "Pixmora\\");
}

struct PreselectionCase {
    const char* name;
    const char* field;
    const char* expected;
};

void PrintTo(const PreselectionCase& c, std::ostream* os) {
    *os << c.name;
}

// A trailing backslash is removed unless the text is a drive root such as "C:\". Empty and
// bare-drive texts pass unchanged.
const PreselectionCase kPreselectionCases[] = {
    {"folder_loses_its_backslash", "C:\\Data\\", "C:\\Data"},
    {"drive_root_keeps_it", "C:\\", "C:\\"},
    {"folder_without_backslash", "C:\\Data", "C:\\Data"},
    {"empty", "", ""},
    {"bare_drive", "D:", "D:"},
    {"four_characters", "C:\\a\\", "C:\\a"},
};

class PreselectionTest : public ::testing::TestWithParam<PreselectionCase> {};

TEST_P(PreselectionTest, OpensTheDialogAtTheField) {
    char out[kPathBufferSize];
    MakeBrowsePreselection(GetParam().field, out);
    EXPECT_STREQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, PreselectionTest, ::testing::ValuesIn(kPreselectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A text longer than the buffer is cut to its first 259 characters.
TEST(PreselectionLimitTest, CutsAnOverlongDataText) {
    const std::string longText(400, 'z');
    char out[kPathBufferSize];
    MakeBrowsePreselection(longText.c_str(), out);
    EXPECT_EQ(std::string(out), std::string(259, 'z'));
}

// ---- Folder check ------------------------------------------------------------------------

struct FolderCase {
    const char* name;
    const char* field;
    bool accepted;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows accept texts that start with a drive letter of either case and a colon, trailing blanks
// included. They refuse a leading blank, a UNC path, a relative path, a rooted path without a
// drive and a lone letter.
const FolderCase kFolderCases[] = {
    {"program_files", "C:\\Program Files\\Pixmora", true},
    {"drive_without_directory", "C:", true},
    {"trailing_blanks", "D:\\Apps\\Pixmora   ", true},
    {"lower_case_drive", "d:\\pixmora", true},
    {"unc_path", "\\\\server\\share\\Pixmora", false},
    {"leading_blank", " C:\\Pixmora", false},
    {"empty", "", false},
    {"relative_folder", "Pixmora", false},
    {"rooted_without_drive", "\\Pixmora", false},
    {"single_letter", "C", false},
};

class FolderCheckTest : public WelcomeTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderCheckTest, RefusesFoldersWithoutADrive) {
    const FolderCase& c = GetParam();
    Ctl(kIdFolderField).text = c.field;
    // A refused text gives false and exactly one error box.
    EXPECT_EQ(CheckInstallFolder(kPage, kSheet), c.accepted);
    if (c.accepted) {
        EXPECT_TRUE(fake.messageBoxes.empty());
    } else {
        ASSERT_EQ(fake.messageBoxes.size(), 1u);
        EXPECT_EQ(fake.messageBoxes[0].text, "Invalid destination directory!");
        EXPECT_EQ(fake.messageBoxes[0].caption, "Pixmora 32-bit Setup");
        EXPECT_EQ(fake.messageBoxes[0].flags, kMbOk | kMbIconError);
    }
    EXPECT_EQ(Field(), c.field) << "the check never edits the field";
}

INSTANTIATE_TEST_SUITE_P(Fields, FolderCheckTest, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
