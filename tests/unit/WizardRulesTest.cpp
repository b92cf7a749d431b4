// The wizard frame's rules: navigation, the sheet's buttons, Exit and system close,
// and the Done actions, run against the fake system's controls and records.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "shared/BuildConfig.h"
#include "wizard/WizardRules.h"

namespace {

// ---- Navigation ----------------------------------------------------------------------

struct NavigationCase {
    const char* name;
    int activeIndex;
    bool forward;
    unsigned enabledMask;  // bit i: page i enabled
    // The template id NextEnabledPageId should return, or kStayOnPage when no enabled page lies in
    // that direction.
    int expected;
};

// This PrintTo overload is found by argument lookup, so GoogleTest prints only the case name for a
// failing parameter instead of dumping the struct's bytes.
void PrintTo(const NavigationCase& c, std::ostream* os) {
    *os << c.name;
}

// The expectations put the templates in page order as 101, 108, 104, 109, 110. For example,
// skips_a_disabled_page_forward clears bit 1 (0x1D), so moving forward from index 0 passes over
// 108 and lands on index 2, 104. With no_enabled_page_ahead (0x07), only indices 0 to 2 are
// enabled, so from 2 nothing lies ahead.
const NavigationCase kNavigationCases[] = {
    {"welcome_next", 0, true, 0x1F, 108},
    {"whatsnew_next", 1, true, 0x1F, 104},
    {"associations_next", 2, true, 0x1F, 109},
    {"ready_next", 3, true, 0x1F, 110},
    {"finish_next_runs_off_the_end", 4, true, 0x1F, kStayOnPage},
    {"welcome_back_runs_off_the_start", 0, false, 0x1F, kStayOnPage},
    {"whatsnew_back", 1, false, 0x1F, 101},
    {"associations_back", 2, false, 0x1F, 108},
    {"ready_back", 3, false, 0x1F, 104},
    {"finish_back", 4, false, 0x1F, 109},
    {"skips_a_disabled_page_forward", 0, true, 0x1F & ~0x2u, 104},
    {"skips_a_disabled_page_backward", 3, false, 0x1F & ~0x4u, 108},
    {"no_enabled_page_ahead", 2, true, 0x07, kStayOnPage},
    {"no_enabled_page_behind", 2, false, 0x1C, kStayOnPage},
    {"the_active_page_itself_does_not_count", 1, true, 0x02, kStayOnPage},
};

class NavigationTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationTest, GivesTheNearestEnabledTemplate) {
    const NavigationCase& c = GetParam();
    PageSlot pages[kPageCount];
    // Shift binds tighter than &, so this reads bit i of the mask. Each slot pairs the i-th
    // template id with that enabled flag.
    for (int i = 0; i < kPageCount; ++i) pages[i] = {kPageTemplateIds[i], (c.enabledMask >> i & 1) != 0};
    // The function gets only the slot array, its length, the active index and the direction. The
    // active slot's own flag must not make it its own answer, as the last case checks.
    EXPECT_EQ(NextEnabledPageId(pages, kPageCount, c.activeIndex, c.forward), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, NavigationTest, ::testing::ValuesIn(kNavigationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Title font ----------------------------------------------------------------------

struct FontCase {
    const char* name;
    OsVersion version;
    int weight;
    const char* face;
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases expect 700 and Arial only for the NT platform with a major version above 4. A
// Windows-platform system stays at 600 and MS Sans Serif even with major 5, and so does NT 4.
const FontCase kFontCases[] = {
    {"windows_95", {kPlatformWindows, 4, 0}, 600, "MS Sans Serif"},
    {"windows_me_reports_major_4", {kPlatformWindows, 4, 90}, 600, "MS Sans Serif"},
    {"nt4", {kPlatformNt, 4, 0}, 600, "MS Sans Serif"},
    {"windows_2000", {kPlatformNt, 5, 0}, 700, "Arial"},
    {"windows_xp", {kPlatformNt, 5, 1}, 700, "Arial"},
    {"windows_8_and_later_report_6_2", {kPlatformNt, 6, 2}, 700, "Arial"},
    {"a_9x_system_with_a_high_major_is_not_nt", {kPlatformWindows, 5, 0}, 600, "MS Sans Serif"},
};

class TitleFontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(TitleFontTest, BoldArialOnlyOnNtAfterVersion4) {
    const FontCase& c = GetParam();
    const TitleFontSpec spec = ChooseTitleFont(c.version);
    // Height and quality are fixed at 20 and 4 for every version. Only weight and face vary.
    EXPECT_EQ(spec.height, 20);
    EXPECT_EQ(spec.quality, 4);
    EXPECT_EQ(spec.weight, c.weight);
    EXPECT_STREQ(spec.face, c.face);
}

INSTANTIATE_TEST_SUITE_P(Versions, TitleFontTest, ::testing::ValuesIn(kFontCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Buttons of the sheet ------------------------------------------------------------

constexpr WindowHandle kSheet = 0x900;
// These are arbitrary distinct handles. The fake only needs them to tell the sheet, pages and
// desktop apart.
constexpr WindowHandle kWelcome = 0x910;
constexpr WindowHandle kFinish = 0x914;
constexpr WindowHandle kDesktop = 0x10010;

struct ButtonCase {
    const char* name;
    // The moments are applied in order, so a later moment overrides the button states an earlier
    // one set.
    std::vector<WizardMoment> moments;
    bool back, next, exit;
    const char* exitText;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

// Exit text is expected to be written only by SheetInitialised ("&Exit") and FinishActivated
// ("&Done"). Cases without either, such as failed_install_back_on_welcome, keep the control's
// initial empty text.
const ButtonCase kButtonCases[] = {
    {"initialised_names_exit", {WizardMoment::SheetInitialised}, true, true, true, "&Exit"},
    {"welcome_disables_back",
     {WizardMoment::SheetInitialised, WizardMoment::WelcomeActivated},
     false,
     true,
     true,
     "&Exit"},
    {"next_enables_back_so_a_refused_folder_leaves_it_on",
     {WizardMoment::WelcomeActivated, WizardMoment::NextPressed},
     true,
     true,
     true,
     ""},
    {"install_running_disables_all",
     {WizardMoment::SheetInitialised, WizardMoment::NextPressed, WizardMoment::InstallRunning},
     false,
     false,
     false,
     "&Exit"},
    {"failed_install_back_on_welcome",
     {WizardMoment::InstallRunning, WizardMoment::InstallEnded, WizardMoment::WelcomeActivated},
     false,
     true,
     true,
     ""},
    {"finish_leaves_only_done",
     {WizardMoment::SheetInitialised, WizardMoment::InstallRunning, WizardMoment::InstallEnded,
      WizardMoment::FinishActivated},
     false,
     false,
     true,
     "&Done"},
};

class ButtonStateTest : public FakeSystemTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonStateTest, FollowsTheMoments) {
    const ButtonCase& c = GetParam();
    // The controls are created fresh for each case, so no state carries over between parameters.
    for (int id : {kIdWizBack, kIdWizNext, kIdWizExit}) fake.AddControl(kSheet, id);
    for (WizardMoment moment : c.moments) ApplyButtonStates(kSheet, moment);
    EXPECT_EQ(fake.Control(kSheet, kIdWizBack)->enabled, c.back);
    EXPECT_EQ(fake.Control(kSheet, kIdWizNext)->enabled, c.next);
    EXPECT_EQ(fake.Control(kSheet, kIdWizExit)->enabled, c.exit);
    EXPECT_EQ(fake.Control(kSheet, kIdWizExit)->text, c.exitText);
}

INSTANTIATE_TEST_SUITE_P(Moments, ButtonStateTest, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Exit, Done and system close -------------------------------------------------------

enum class Source { Command, SysCommand };

struct ExitCase {
    const char* name;
    Source source;
    // This is the raw command value. For Command, the table expects only the low word to count, so
    // 0x10002 still asks and 0x20001 passes. For SysCommand, 0xF062 is expected not to count as
    // 0xF060.
    unsigned command;
    // Page index. 4 is the Finish page, where Exit acts as Done and no box is shown.
    int page;
    int answer;  // 0: no box expected
    bool passesOn;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

// On pages 0 to 3, Exit or system close asks once: kIdYes lets the message pass on and kIdNo
// swallows it. Commands other than these pass without a box.
const ExitCase kExitCases[] = {
    {"exit_yes_on_welcome", Source::Command, 2, 0, kIdYes, true},
    {"exit_no_on_welcome", Source::Command, 2, 0, kIdNo, false},
    {"exit_no_on_whatsnew", Source::Command, 2, 1, kIdNo, false},
    {"exit_yes_on_associations", Source::Command, 2, 2, kIdYes, true},
    {"exit_no_on_ready", Source::Command, 2, 3, kIdNo, false},
    {"exit_yes_on_ready", Source::Command, 2, 3, kIdYes, true},
    {"done_on_finish_asks_nothing", Source::Command, 2, 4, 0, true},
    {"other_command_passes", Source::Command, 1, 0, 0, true},
    {"exit_with_a_notification_code_still_asks", Source::Command, 0x10002, 1, kIdNo, false},
    {"command_whose_low_word_is_not_two_passes", Source::Command, 0x20001, 0, 0, true},
    {"close_yes_on_welcome", Source::SysCommand, 0xF060, 0, kIdYes, true},
    {"close_no_on_associations", Source::SysCommand, 0xF060, 2, kIdNo, false},
    {"close_on_finish_asks_nothing", Source::SysCommand, 0xF060, 4, 0, true},
    {"close_with_low_bits_set_is_not_close", Source::SysCommand, 0xF062, 1, 0, true},
    {"minimize_passes", Source::SysCommand, 0xF020, 0, 0, true},
};

class ExitDecisionTest : public FakeSystemTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitDecisionTest, PromptsOnlyWhereItMust) {
    const ExitCase& c = GetParam();
    // Both Finish boxes are added but left clear, so Done on page 4 must start nothing. The check
    // at the end relies on this.
    fake.AddControl(kFinish, kIdOpenFaqBox);
    fake.AddControl(kFinish, kIdStartViewerBox);
    // An answer is queued only when a box is expected, so an unexpected box would find no prepared
    // reply.
    if (c.answer != 0) fake.messageBoxAnswers.push_back(c.answer);
    // The context carries the desktop, the Welcome page holding the folder field, and the Finish
    // page holding the two boxes.
    const DoneContext done{kDesktop, kWelcome, kFinish};
    const bool passes = c.source == Source::Command ? ExitCommandPassesOn(c.command, c.page, kSheet, done)
                                                    : SysCommandPassesOn(c.command, c.page, kSheet);
    EXPECT_EQ(passes, c.passesOn);
    if (c.answer == 0) {
        EXPECT_TRUE(fake.messageBoxes.empty());
    } else {
        ASSERT_EQ(fake.messageBoxes.size(), 1u);
        EXPECT_EQ(fake.messageBoxes[0].text, "Exit setup?");
        EXPECT_EQ(fake.messageBoxes[0].caption, "Pixmora 32-bit Setup");
        // The flag value is compared exactly, so any change to the box's buttons or icon shows up
        // here.
        EXPECT_EQ(fake.messageBoxes[0].flags, 0x124u);
        EXPECT_EQ(fake.messageBoxes[0].owner, kSheet);
    }
    EXPECT_TRUE(fake.shellExecutes.empty()) << "both boxes of the Finish page are clear";
}

INSTANTIATE_TEST_SUITE_P(Commands, ExitDecisionTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DoneCase {
    const char* name;
    bool openFaq;
    bool startViewer;
    // nullptr selects an over-long folder built in the test body instead of a literal.
    const char* folder;
    bool viewerWindowAppears;
    std::vector<std::string> openedFiles;  // in order
    // Sleep durations in milliseconds, recorded in call order.
    std::vector<unsigned> sleeps;
    bool broughtToFront;
};

void PrintTo(const DoneCase& c, std::ostream* os) {
    *os << c.name;
}

// The FAQ opens before the viewer. The viewer path is the folder as typed, trailing spaces
// included, plus a backslash only when the folder lacks one, plus pxmain32.exe. A viewer window
// found at once gives sleeps {50} and one foreground call. One never found gives 50 followed by
// five 500 ms waits and no foreground call.
const DoneCase kDoneCases[] = {
    {"both_clear_only_ends", false, false, "C:\\Pixmora", true, {}, {}, false},
    {"faq_only", true, false, "C:\\Pixmora", false, {PIXMORA_FAQ_URL}, {}, false},
    {"viewer_from_the_folder_as_entered",
     false,
     true,
     "D:\\Apps\\Pixmora  ",
     true,
     {"D:\\Apps\\Pixmora  \\pxmain32.exe"},
     {50},
     true},
    {"folder_with_backslash_gets_no_second",
     false,
     true,
     "D:\\Apps\\",
     true,
     {"D:\\Apps\\pxmain32.exe"},
     {50},
     true},
    {"faq_then_viewer_not_found_in_five_tries",
     true,
     true,
     "C:\\Pixmora\\",
     false,
     {PIXMORA_FAQ_URL, "C:\\Pixmora\\pxmain32.exe"},
     {50, 500, 500, 500, 500, 500},
     false},
    {"folder_too_long_starts_nothing", false, true, nullptr, true, {}, {}, false},
};

class DoneActionTest : public FakeSystemTest, public ::testing::WithParamInterface<DoneCase> {};

TEST_P(DoneActionTest, CarriesOutTheCheckedBoxes) {
    const DoneCase& c = GetParam();
    fake.AddControl(kFinish, kIdOpenFaqBox).check = c.openFaq ? kBstChecked : kBstUnchecked;
    fake.AddControl(kFinish, kIdStartViewerBox).check = c.startViewer ? kBstChecked : kBstUnchecked;
    // 259 characters: with the file name it cannot fit a path.
    fake.AddControl(kWelcome, kIdFolderField).text = c.folder ? c.folder : "C:\\" + std::string(256, 'x');
    // Registering the class lets the fake's window lookup succeed, which the viewer step waits
    // for.
    if (c.viewerWindowAppears) fake.windowClasses.insert("Pixmora");

    // Command 2 on the Finish page is Done, which performs the checked actions and then passes on
    // without a box.
    EXPECT_TRUE(ExitCommandPassesOn(2, kPageFinish, kSheet, {kDesktop, kWelcome, kFinish}));

    ASSERT_EQ(fake.shellExecutes.size(), c.openedFiles.size());
    for (size_t i = 0; i < c.openedFiles.size(); ++i) {
        const ShellExecuteRecord& call = fake.shellExecutes[i];
        EXPECT_EQ(call.file, c.openedFiles[i]);
        EXPECT_EQ(call.verb, "open");
        EXPECT_EQ(call.show, kSwShow);
        // The two launches differ in how they are issued. The FAQ is owned by the desktop, has no
        // parameters and passes an empty directory. The viewer is owned by the active window,
        // passes empty parameters and has no directory.
        if (call.file == PIXMORA_FAQ_URL) {
            EXPECT_EQ(call.owner, kDesktop);
            EXPECT_FALSE(call.hasParameters);
            EXPECT_TRUE(call.hasDirectory);
            EXPECT_EQ(call.directory, "");
        } else {
            EXPECT_EQ(call.owner, fake.activeWindow);
            EXPECT_TRUE(call.hasParameters);
            EXPECT_EQ(call.parameters, "");
            EXPECT_FALSE(call.hasDirectory);
        }
    }
    EXPECT_EQ(fake.sleeps, c.sleeps);
    if (c.broughtToFront) {
        // The handle comes from the fake's static class lookup, so it matches the window the
        // viewer step found.
        EXPECT_EQ(fake.foregroundWindows, std::vector<WindowHandle>{FakeSystem::WindowOfClass("Pixmora")});
    } else {
        EXPECT_TRUE(fake.foregroundWindows.empty());
    }
    EXPECT_TRUE(fake.messageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, DoneActionTest, ::testing::ValuesIn(kDoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComposeViewerPathTest, RefusesWhatWouldNotFitAndLeavesTheBufferAlone) {
    // 246 characters plus the 13 of "\pxmain32.exe" make 259. With the terminator that exactly
    // fills 260 bytes.
    const std::string fits(259 - 13, 'a');  // + "\pxmain32.exe" = 259 characters
    char out[260] = "unchanged";
    ASSERT_TRUE(ComposeViewerPath(fits.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), fits + "\\pxmain32.exe");

    // One more character needs 261 bytes, so the call must fail and leave the earlier buffer
    // contents untouched.
    const std::string tooLong(fits + "b");
    char kept[260] = "unchanged";
    EXPECT_FALSE(ComposeViewerPath(tooLong.c_str(), kept, sizeof kept));
    EXPECT_STREQ(kept, "unchanged");
}

}  // namespace
