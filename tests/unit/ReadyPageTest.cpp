// The Ready page on the fake system: the folder line and the settings-folder radio
// buttons on activation, the request made from the controls of all pages, and the
// install on Next with its notice, timer and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSystem.h"
#include "shared/Strings.h"
#include "wizard/AssocPage.h"
#include "wizard/ReadyPage.h"
#include "wizard/WelcomePage.h"

namespace {

// Distinct handles for the property sheet and three pages; the fake keys every control by page
// handle and control id.
constexpr WindowHandle kSheet = 0x900;
constexpr WindowHandle kWelcome = 0x910;
constexpr WindowHandle kAssoc = 0x930;
constexpr WindowHandle kReady = 0x940;

class ReadyPageTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        // The sheet's Back, Next and Exit buttons; the install test checks that they are disabled
        // while installing.
        for (int id : {kIdWizBack, kIdWizNext, kIdWizExit}) fake.AddControl(kSheet, id);
        for (int id : {kIdFolderField, kIdDesktopBox, kIdThumbnailsBox, kIdStartMenuBox, kIdCurrentUserRadio,
                       kIdAllUsersRadio})
            fake.AddControl(kWelcome, id);
        // The association list gets an explicit width before InitAssocList fills it.
        fake.AddControl(kAssoc, kIdAssocList).width = 427;
        fake.AddControl(kAssoc, kIdAssocAllUsersBox);
        for (int id : {kIdReadyHeading, kIdFolderLine, kIdIniInProgramFolder, kIdIniInAppData})
            fake.AddControl(kReady, id);
        // The installing notice starts hidden; the install on Next shows it before the work
        // begins.
        fake.AddControl(kReady, kIdInstallingNotice).visible = false;

        // The wizard as a person leaves it by default: Welcome's defaults, the
        // association list shown once and left alone.
        Welcome(kIdFolderField).text = "C:\\Program Files\\Pixmora";
        // The all-users radio is left unchecked, so the default request asks for the current user.
        for (int id : {kIdDesktopBox, kIdThumbnailsBox, kIdStartMenuBox, kIdCurrentUserRadio})
            Welcome(id).check = kBstChecked;
        windows.sheet = kSheet;
        windows.welcomePage = kWelcome;
        windows.assocPage = kAssoc;
        windows.readyPage = kReady;
        // Fills the association list once and stores its handle in windows.assocList for later
        // reads by the request builder.
        InitAssocList(kAssoc, &windows.assocList);
    }
    // Each helper dereferences the fake's control record for one page, so the tests read and set
    // text, checks and visibility directly.
    FakeControl& Welcome(int id) { return *fake.Control(kWelcome, id); }
    FakeControl& Ready(int id) { return *fake.Control(kReady, id); }
    FakeControl& Button(int id) { return *fake.Control(kSheet, id); }

    // The handles the page functions read; request cases may clear parts of it to stand for pages
    // never shown.
    WizardWindows windows;
};

// ---- Activation ---------------------------------------------------------------------------

struct VersionCase {
    const char* name;
    OsVersion version;
    int checkedRadio;
};

const VersionCase kVersionCases[] = {
    {"windows_98", {kPlatformWindows, 4, 10}, kIdIniInProgramFolder},
    {"windows_2000", {kPlatformNt, 5, 0}, kIdIniInProgramFolder},
    {"windows_xp", {kPlatformNt, 5, 1}, kIdIniInProgramFolder},
    {"server_2003", {kPlatformNt, 5, 2}, kIdIniInProgramFolder},
    {"vista", {kPlatformNt, 6, 0}, kIdIniInAppData},
    {"windows_7", {kPlatformNt, 6, 1}, kIdIniInAppData},
    {"windows_10_as_reported", {kPlatformNt, 6, 2}, kIdIniInAppData},
    {"a_later_major_version", {kPlatformNt, 10, 0}, kIdIniInAppData},
};

class ReadyRadioTest : public ReadyPageTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ReadyRadioTest, EveryEntryResetsTheSettingsFolderByVersion) {
    const VersionCase& c = GetParam();
    fake.version = c.version;
    // The radio the version should not pick; it is checked beforehand so the test only passes if
    // activation resets both.
    const int other = c.checkedRadio == kIdIniInAppData ? kIdIniInProgramFolder : kIdIniInAppData;
    // The user's choice on an earlier visit is not kept.
    Ready(other).check = kBstChecked;
    Ready(c.checkedRadio).check = kBstUnchecked;

    ActivateReadyPage(windows);

    EXPECT_EQ(Ready(c.checkedRadio).check, kBstChecked);
    EXPECT_EQ(Ready(other).check, kBstUnchecked);
}

// Each instance is named after its case, so failures point to a version by name.
INSTANTIATE_TEST_SUITE_P(Versions, ReadyRadioTest, ::testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 259 characters, the longest folder the line shows whole; three more characters are dropped, so
// 262 read as 259.
const std::string k259(259, 'p');

struct FolderLineCase {
    const char* name;
    std::string field;
    std::string line;
};

const FolderLineCase kFolderLineCases[] = {
    {"program_files", "C:\\Program Files\\Pixmora", "Destination directory: C:\\Program Files\\Pixmora"},
    {"blanks_at_both_ends_trimmed", "  D:\\Apps\\Pixmora   ", "Destination directory: D:\\Apps\\Pixmora"},
    {"trailing_backslash_kept", "D:\\Apps\\Pixmora\\", "Destination directory: D:\\Apps\\Pixmora\\"},
    {"empty_field", "", "Destination directory: "},
    {"longest_folder_whole", k259, "Destination directory: " + k259},
    {"field_past_259_read_as_259", k259 + "XYZ", "Destination directory: " + k259},
};

class ReadyFolderLineTest : public ReadyPageTest, public ::testing::WithParamInterface<FolderLineCase> {};

TEST_P(ReadyFolderLineTest, ShowsTheTrimmedFolder) {
    const FolderLineCase& c = GetParam();
    Welcome(kIdFolderField).text = c.field;

    ActivateReadyPage(windows);

    EXPECT_EQ(Ready(kIdFolderLine).text, c.line);
    // Trimming applies only to the displayed line; the Welcome field keeps its blanks.
    EXPECT_EQ(Welcome(kIdFolderField).text, c.field) << "the field itself stays as entered";
}

INSTANTIATE_TEST_SUITE_P(Folder, ReadyFolderLineTest, ::testing::ValuesIn(kFolderLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatFolderLineTest, CutsToTheBuffer) {
    char line[12];
    // A 12-byte buffer keeps 11 characters and the terminator, so "Destination directory: C:\\A"
    // is cut to "Destination".
    FormatFolderLine("Destination directory", "C:\\A", line, sizeof line);
    EXPECT_STREQ(line, "Destination");
}

// ---- The request ---------------------------------------------------------------------------

struct RequestCase {
    const char* name;
    OsVersion version;
    // Runs after ActivateReadyPage, so it can override the radio the activation set.
    void (*arrange)(FakeSystem&, WizardWindows&);  // the user's choices, after the activation
    const char* folder;
    int startMenu, desktop, thumbnails, allUsers;
    const char* iniFolder;
    int assocRequested, assocAllUsers;
};

// Short form for a test case's arrange function, which has no fixture to call.
FakeControl& C(FakeSystem& f, WindowHandle dialog, int id) {
    return *f.Control(dialog, id);
}

constexpr OsVersion kWin7{kPlatformNt, 6, 1};
constexpr OsVersion kWinXp{kPlatformNt, 5, 1};

// Defaults give every shortcut, the current user and no associations; the settings folder is
// "%APPDATA%\\Pixmora" on 6.1 and empty on 5.1, the same empty value the program-folder radio
// yields.
const RequestCase kRequestCases[] = {
    {"defaults_on_windows_7", kWin7, [](FakeSystem&, WizardWindows&) {}, "C:\\Program Files\\Pixmora", 1, 1,
     1, 0, "%APPDATA%\\Pixmora", 0, 0},
    {"defaults_on_windows_xp", kWinXp, [](FakeSystem&, WizardWindows&) {}, "C:\\Program Files\\Pixmora", 1, 1,
     1, 0, "", 0, 0},
    {"blanks_trimmed", kWin7,
     [](FakeSystem& f, WizardWindows&) { C(f, kWelcome, kIdFolderField).text = "D:\\Apps\\Pixmora   "; },
     "D:\\Apps\\Pixmora", 1, 1, 1, 0, "%APPDATA%\\Pixmora", 0, 0},
    {"each_box_on_its_own", kWin7,
     [](FakeSystem& f, WizardWindows&) {
         C(f, kWelcome, kIdDesktopBox).check = kBstUnchecked;
         C(f, kWelcome, kIdStartMenuBox).check = kBstUnchecked;
     },
     "C:\\Program Files\\Pixmora", 0, 0, 1, 0, "%APPDATA%\\Pixmora", 0, 0},
    {"all_users_read_while_disabled", kWin7,
     [](FakeSystem& f, WizardWindows&) {
         for (int id : {kIdDesktopBox, kIdThumbnailsBox, kIdStartMenuBox})
             C(f, kWelcome, id).check = kBstUnchecked;
         // Both user radios are disabled here, yet the checked all-users radio still sets allUsers
         // to 1.
         C(f, kWelcome, kIdCurrentUserRadio).check = kBstUnchecked;
         C(f, kWelcome, kIdAllUsersRadio).check = kBstChecked;
         C(f, kWelcome, kIdCurrentUserRadio).enabled = false;
         C(f, kWelcome, kIdAllUsersRadio).enabled = false;
     },
     "C:\\Program Files\\Pixmora", 0, 0, 0, 1, "%APPDATA%\\Pixmora", 0, 0},
    {"program_folder_chosen_on_windows_7", kWin7,
     [](FakeSystem& f, WizardWindows&) {
         // Overrides the activation's AppData choice, so the request's settings folder comes out
         // empty.
         C(f, kReady, kIdIniInAppData).check = kBstUnchecked;
         C(f, kReady, kIdIniInProgramFolder).check = kBstChecked;
     },
     "C:\\Program Files\\Pixmora", 1, 1, 1, 0, "", 0, 0},
    {"images_for_all_users", kWin7,
     [](FakeSystem& f, WizardWindows& w) {
         // Selecting only the image rows plus the all-users box turns on assocRequested and
         // assocAllUsers.
         OnImagesOnly(w.assocList);
         C(f, kAssoc, kIdAssocAllUsersBox).check = kBstChecked;
     },
     "C:\\Program Files\\Pixmora", 1, 1, 1, 0, "%APPDATA%\\Pixmora", 1, 1},
    {"association_page_never_reached", kWin7,
     [](FakeSystem&, WizardWindows& w) {
         // Clearing both handles stands for a wizard that never built that page; the request then
         // asks for no associations.
         w.assocPage = 0;
         w.assocList = 0;
     },
     "C:\\Program Files\\Pixmora", 1, 1, 1, 0, "%APPDATA%\\Pixmora", 0, 0},
};

class ReadyRequestTest : public ReadyPageTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(ReadyRequestTest, MadeFromTheControlsOfAllPages) {
    const RequestCase& c = GetParam();
    fake.version = c.version;
    ActivateReadyPage(windows);
    c.arrange(fake, windows);
    InstallRequest request;
    // A silent flag and a stale settings folder are put in first to prove the builder overwrites
    // both.
    request.silent = 1;  // leftovers must not survive
    std::snprintf(request.iniFolder, sizeof request.iniFolder, "stale");

    BuildInstallRequest(windows, &request);

    EXPECT_STREQ(request.folder, c.folder);
    EXPECT_EQ(request.startMenuGroup, c.startMenu);
    EXPECT_EQ(request.desktopShortcut, c.desktop);
    EXPECT_EQ(request.thumbnailsShortcut, c.thumbnails);
    EXPECT_EQ(request.allUsers, c.allUsers);
    EXPECT_STREQ(request.iniFolder, c.iniFolder);
    EXPECT_EQ(request.assocRequested, c.assocRequested);
    EXPECT_EQ(request.assocAllUsers, c.assocAllUsers);
    for (int r = 0; r < kAssocRowCount; ++r)
        EXPECT_EQ(request.assocSelection[r], c.assocRequested && r < kImageRowCount ? 1 : 0) << "row " << r;
    EXPECT_EQ(request.silent, 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, ReadyRequestTest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The install on Next -------------------------------------------------------------------

// What the window steps and the install saw, in order.
struct Recorder : InstallWindowSteps {
    std::vector<std::string> events;
    void PaintNow(WindowHandle window) override {
        // Records whether the notice was visible at the moment of the paint, which proves it was
        // shown before painting.
        const FakeControl* c = static_cast<FakeSystem&>(Sys()).ControlByHandle(window);
        events.push_back(c && c->id == kIdInstallingNotice && c->visible ? "paint notice" : "paint other");
    }
    void StartTitleTimer() override { events.push_back("timer on"); }
    void StopTitleTimer() override { events.push_back("timer off"); }
};

// Globals, because the install is passed as a plain function pointer; SetUp points g_recorder at
// the fixture's recorder.
Recorder* g_recorder = nullptr;
int g_installResult = 1;
InstallRequest g_installed;

// Writes the state of all three buttons and the notice at the moment the install runs, then
// returns the configured result.
int FakeInstall(const InstallRequest& request) {
    FakeSystem& f = static_cast<FakeSystem&>(Sys());
    std::string state = "install:";
    for (int id : {kIdWizBack, kIdWizNext, kIdWizExit})
        state += C(f, kSheet, id).enabled ? " enabled" : " disabled";
    state += C(f, kReady, kIdInstallingNotice).visible ? " notice" : " no-notice";
    g_recorder->events.push_back(state);
    g_installed = request;
    return g_installResult;
}

class ReadyInstallTest : public ReadyPageTest {
protected:
    void SetUp() override {
        ReadyPageTest::SetUp();
        g_recorder = &recorder;
        g_installed = InstallRequest();
        // Every install test starts from an activated Ready page, which hides nothing and sets the
        // radios for the fake's version.
        ActivateReadyPage(windows);
    }
    void TearDown() override {
        g_recorder = nullptr;
        ReadyPageTest::TearDown();
    }
    Recorder recorder;
};

struct InstallCase {
    const char* name;
    int installResult;
    int expectedNext;
};

// A success returns kGoOnToNextPage; a failure returns 101, which the failure case expects.
const InstallCase kInstallCases[] = {
    {"success_goes_on_to_finish", 1, kGoOnToNextPage},
    {"failure_returns_to_welcome", 0, 101},
};

class ReadyInstallResultTest : public ReadyInstallTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(ReadyInstallResultTest, LocksTheWizardWhileInstalling) {
    const InstallCase& c = GetParam();
    g_installResult = c.installResult;
    Welcome(kIdFolderField).text = "D:\\Apps\\Pixmora  ";
    OnImagesOnly(windows.assocList);

    const int next = InstallFromReadyPage(windows, recorder, FakeInstall);

    EXPECT_EQ(next, c.expectedNext);
    // The notice is painted before the timer starts, the buttons are all disabled during the
    // install, and the timer stops after it, whatever the result.
    const std::vector<std::string> expected = {"paint notice", "timer on",
                                               "install: disabled disabled disabled notice", "timer off"};
    EXPECT_EQ(recorder.events, expected);
    for (int id : {kIdWizBack, kIdWizNext, kIdWizExit}) EXPECT_TRUE(Button(id).enabled) << id;
    // The buttons are enabled again afterwards, but the notice is left visible.
    EXPECT_TRUE(Ready(kIdInstallingNotice).visible) << "the notice stays for the next visit";
    // The install receives the trimmed folder and the requested associations built from the pages.
    EXPECT_STREQ(g_installed.folder, "D:\\Apps\\Pixmora");
    EXPECT_EQ(g_installed.assocRequested, 1);
    EXPECT_TRUE(fake.messageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Results, ReadyInstallResultTest, ::testing::ValuesIn(kInstallCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadyInstallTest, RunningViewerBlocksTheInstall) {
    // A window of class "Pixmora" counts as the viewer running.
    fake.windowClasses.insert("Pixmora");

    const int next = InstallFromReadyPage(windows, recorder, FakeInstall);

    // The page stays put, with one warning box and no notice, timer or install, and the buttons
    // untouched.
    EXPECT_EQ(next, kStayOnPage);
    EXPECT_TRUE(recorder.events.empty()) << "nothing installed, no timer, no notice";
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].text, TEXT_IDS_VIEWER_RUNNING);
    EXPECT_EQ(fake.messageBoxes[0].caption, TEXT_IDS_CAPTION);
    EXPECT_EQ(fake.messageBoxes[0].flags, kMbIconWarning);
    EXPECT_FALSE(Ready(kIdInstallingNotice).visible);
    for (int id : {kIdWizBack, kIdWizNext, kIdWizExit}) EXPECT_TRUE(Button(id).enabled) << id;
}

TEST_F(ReadyInstallTest, NoticeAlreadyVisibleOnTheVisitAfterAFailure) {
    g_installResult = 0;
    ASSERT_EQ(InstallFromReadyPage(windows, recorder, FakeInstall), 101);

    // A second activation does not hide the notice again, so it is already showing on the retry.
    ActivateReadyPage(windows);  // through the pages again

    EXPECT_TRUE(Ready(kIdInstallingNotice).visible);
}

}  // namespace
