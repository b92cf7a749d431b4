/*
 * Pure-logic tests for the link and colour labels. FitLinkRect resizes a static around its text
 * according to its alignment styles. Other tests cover link colour priority, draw flags, and how
 * the ".htm" fallback command is composed and run when the shell cannot open an address. The
 * remaining tests pin how ColorLabelState and FaceDescription build font descriptions from a
 * window's font.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "wizard/LabelRules.h"

namespace {

// ---- Fitting the link to its text ----------------------------------------------

struct FitCase {
    const char* name;
    LabelRect window;
    long clientWidth, clientHeight;
    long textWidth, textHeight;
    std::uint32_t style;
    LabelRect expected;
};

// In the first row the client is 100 wide and the text 60, so (100 - 60) / 2 = 20 is taken from
// each side: 10 + 20 = 30 and 110 - 20 = 90. Without the centre-image style the top stays, and
// bottom = 20 + 16 = 36. In BorderStays the 4-pixel difference between window and client is added
// back: 60 + 4 = 64 and 16 + 4 = 20.
const FitCase kFitCases[] = {
    // A centred 100-pixel static whose text needs 60 pixels: 20 narrower on each side.
    {"CentredKeepsCentre", {10, 20, 110, 40}, 100, 20, 60, 16, kSsCenter, {30, 20, 90, 36}},
    {"LeftKeepsLeftEdge", {10, 20, 110, 40}, 100, 20, 60, 16, 0, {10, 20, 70, 36}},
    {"RightKeepsRightEdge", {10, 20, 110, 40}, 100, 20, 60, 16, kSsRight, {50, 20, 110, 36}},
    {"CentreImageKeepsVerticalCentre", {10, 20, 110, 40}, 100, 20, 60, 16, kSsCenterImage, {10, 22, 70, 38}},
    {"BothCentres", {10, 20, 110, 40}, 100, 20, 60, 16, kSsCenter | kSsCenterImage, {30, 22, 90, 38}},
    // A 2-pixel border on each side stays around the text.
    {"BorderStays", {0, 0, 104, 24}, 100, 20, 60, 16, 0, {0, 0, 64, 20}},
    // (101 - 60) / 2 = 20: the odd pixel stays in the width.
    {"OddDifferenceTruncates", {0, 0, 101, 20}, 101, 20, 60, 20, kSsCenter, {20, 0, 81, 20}},
    // Text wider than the window grows it; (100 - 131) / 2 is -15, toward zero, not -16.
    {"GrowthTruncatesTowardZero", {10, 0, 110, 20}, 100, 20, 131, 20, kSsCenter, {-5, 0, 125, 20}},
    {"GrowthKeepsRightEdge", {10, 0, 110, 20}, 100, 20, 131, 25, kSsRight, {-21, 0, 110, 25}},
    {"TallerTextCentredVertically", {0, 10, 50, 20}, 50, 10, 50, 15, kSsCenterImage, {0, 8, 50, 22}},
};

// The expected rectangle is compared edge by edge, so a failure names the edge that moved.
class FitLinkRectTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitLinkRectTest, MovesTheEdgesTheStyleDoesNotPin) {
    const FitCase& c = GetParam();
    LabelRect r = FitLinkRect(c.window, c.clientWidth, c.clientHeight, c.textWidth, c.textHeight, c.style);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
}

// Each instance is named after its case, so a failure report names the style.
INSTANTIATE_TEST_SUITE_P(Styles, FitLinkRectTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Colours and drawing format -------------------------------------------------

TEST(LinkColorTest, HoverWinsOverVisitedWhichWinsOverLink) {
    // Priority is hover over visited over plain, and hovering a visited link still gives the hover
    // colour.
    struct Row {
        const char* name;
        bool hovering, visited;
        ColorRef expected;
    } rows[] = {
        {"plain", false, false, kLinkColor},
        {"visited", false, true, kVisitedColor},
        {"hovering", true, false, kHoverColor},
        {"hoveringVisited", true, true, kHoverColor},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ChooseLinkColor(row.hovering, row.visited, kLinkColor, kVisitedColor, kHoverColor),
                  row.expected)
            << row.name;
    }
    // The packed values the system will see: blue 238, purple 85/26/139, red 255.
    EXPECT_EQ(kLinkColor, 0xEE0000u);
    EXPECT_EQ(kVisitedColor, 0x8B1A55u);
    EXPECT_EQ(kHoverColor, 0x0000FFu);
}

// Without the centre-image style the text wraps, and with it the text is drawn on one centred
// line. Raw numbers pin the exact bits, and the notify style has no effect.
TEST(ColorLabelDrawFormatTest, AlignmentFromStyleAndOneLineOnlyWithCentreImage) {
    struct Row {
        const char* name;
        std::uint32_t style;
        unsigned expected;
    } rows[] = {
        {"left wraps", 0, kDtLeft | kDtWordBreak},
        {"centre wraps", kSsCenter, kDtCenter | kDtWordBreak},
        {"right wraps", kSsRight, kDtRight | kDtWordBreak},
        {"left one line", kSsCenterImage, kDtLeft | kDtVCenter | kDtSingleLine},
        {"centre both ways", kSsCenter | kSsCenterImage, 0x25},
        {"right one line", kSsRight | kSsCenterImage, 0x26},
        {"notify ignored", kSsNotify | kSsCenter, 0x11},
    };
    for (const Row& row : rows) EXPECT_EQ(ColorLabelDrawFormat(row.style), row.expected) << row.name;
}

// ---- The ".htm" fallback -------------------------------------------------------

TEST(ComposeFallbackCommandTest, CutsAtThePlaceholderAndAppendsTheAddress) {
    struct Row {
        const char* name;
        const char* registered;
        const char* expected;
    } rows[] = {
        {"quoted placeholder", "\"C:\\Browser\\b.exe\" \"%1\"", "\"C:\\Browser\\b.exe\"  http://x/eula"},
        {"bare placeholder", "C:\\Browser\\b.exe -nohome %1 -x", "C:\\Browser\\b.exe -nohome  http://x/eula"},
        {"no placeholder", "C:\\Browser\\b.exe", "C:\\Browser\\b.exe http://x/eula"},
        // The quoted form is looked for first, even when a bare %1 comes earlier.
        {"quoted after bare", "b.exe %1 -u \"%1\"", "b.exe %1 -u  http://x/eula"},
        {"placeholder first", "%1", " http://x/eula"},
    };
    for (const Row& row : rows) {
        char out[kFallbackCommandSize];
        ASSERT_TRUE(ComposeFallbackCommand(row.registered, "http://x/eula", out, sizeof out)) << row.name;
        EXPECT_STREQ(out, row.expected) << row.name;
    }
}

TEST(ComposeFallbackCommandTest, RefusesWhatWouldNotFitAndLeavesTheBufferAlone) {
    struct Row {
        const char* name;
        const char* address;
        bool fits;
    } rows[] = {
        {"last byte for the terminator", "123456", true},  // "abc.exe" + " " + 6 = 14 + 1 <= 15
        {"one too many", "1234567", false},
    };
    for (const Row& row : rows) {
        char out[16];
        std::memset(out, 'z', sizeof out);
        // The buffer is 16 bytes but only 15 are stated, so out[15] catches any write past the
        // stated size. The 'z' fill shows that a refusal writes nothing.
        const bool fits = ComposeFallbackCommand("abc.exe", row.address, out, 15);
        EXPECT_EQ(fits, row.fits) << row.name;
        if (!fits) {
            EXPECT_EQ(out[0], 'z') << row.name;
        }
        EXPECT_EQ(out[15], 'z') << row.name << ": wrote past the stated size";
    }
}

// Records what the fallback would run instead of starting a program.
struct RunnerLog {
    // A global, because the runner is a plain function pointer with no context. The default result
    // of 33 is one the tests treat as success.
    std::vector<std::string> commands;
    std::vector<int> shows;
    unsigned result = 33;
};
RunnerLog g_runner;

unsigned RecordingRunner(const char* command, int showCommand) {
    g_runner.commands.push_back(command);
    g_runner.shows.push_back(showCommand);
    return g_runner.result;
}

class OpenAddressTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        // g_runner outlives each test, so it is reset before every case.
        g_runner = RunnerLog{};
    }
    void RegisterHtm(const char* command) {
        // This maps .htm to htmlfile and gives that class an open command, which is the chain the
        // fallback reads.
        fake.SeedValue("HKCR\\.htm", "", "htmlfile");
        fake.SeedValue("HKCR\\htmlfile\\shell\\open\\command", "", command);
    }
};

// A shell result above 32 is returned as is, and the runner is never called.
TEST_F(OpenAddressTest, TheShellOpeningTheAddressEndsIt) {
    RegisterHtm("b.exe \"%1\"");
    fake.shellExecuteResult = 42;
    EXPECT_EQ(OpenAddressWith("http://x/eula", kSwShow, 0x10, RecordingRunner), 42);
    ASSERT_EQ(fake.shellExecutes.size(), 1u);
    const ShellExecuteRecord& call = fake.shellExecutes[0];
    EXPECT_EQ(call.owner, 0x10u);
    EXPECT_EQ(call.verb, "open");
    EXPECT_EQ(call.file, "http://x/eula");
    EXPECT_FALSE(call.hasParameters);
    EXPECT_FALSE(call.hasDirectory);
    EXPECT_EQ(call.show, kSwShow);
    EXPECT_TRUE(g_runner.commands.empty());
}

// The shell result is compared as unsigned, so anything above 32 succeeds, and -1 becomes the
// largest value. On fallback, the runner's 33 is returned instead.
TEST_F(OpenAddressTest, ShellResultsAreComparedUnsigned) {
    struct Row {
        const char* name;
        std::intptr_t shell;
        bool fallback;
    } rows[] = {
        {"33 succeeds", 33, false}, {"32 fails", 32, true}, {"0 fails", 0, true}, {"-1 is huge", -1, false}};
    RegisterHtm("b.exe \"%1\"");
    for (const Row& row : rows) {
        g_runner = RunnerLog{};
        fake.shellExecuteResult = row.shell;
        std::intptr_t r = OpenAddressWith("a", kSwShow, 0, RecordingRunner);
        EXPECT_EQ(g_runner.commands.size(), row.fallback ? 1u : 0u) << row.name;
        EXPECT_EQ(r, row.fallback ? 33 : row.shell) << row.name;
    }
}

TEST_F(OpenAddressTest, FallbackRunsTheHtmCommandWithTheAddress) {
    RegisterHtm("\"C:\\Program Files\\Browser\\b.exe\" -osint -url \"%1\"");
    // 31 is at or below 32, so the fallback runs. The runner's 40, not the shell's 31, becomes the
    // result.
    fake.shellExecuteResult = 31;  // no association
    g_runner.result = 40;
    EXPECT_EQ(OpenAddressWith("pxnone:eula", 1, 0, RecordingRunner), 40);
    ASSERT_EQ(g_runner.commands.size(), 1u);
    EXPECT_EQ(g_runner.commands[0], "\"C:\\Program Files\\Browser\\b.exe\" -osint -url  pxnone:eula");
    EXPECT_EQ(g_runner.shows[0], 1);
    EXPECT_EQ(fake.openRegistryKeys, 0) << "a key of the fallback was left open";
}

// Each row installs its own FakeSystem and then restores the fixture's fake, so TearDown still
// unhooks a live object. Failing opens are named by their HKLM\SOFTWARE\Classes form because HKCR
// is a view of it.
TEST_F(OpenAddressTest, FallbackThatCannotBeComposedReturnsTheShellResult) {
    struct Row {
        const char* name;
        void (*setUp)(FakeSystem&);
    } rows[] = {
        {"no .htm key", [](FakeSystem&) {}},
        {".htm key refused",
         [](FakeSystem& f) {
             f.SeedValue("HKCR\\.htm", "", "htmlfile");
             f.SeedValue("HKCR\\htmlfile\\shell\\open\\command", "", "b.exe %1");
             f.failingKeyOpens.insert("HKLM\\SOFTWARE\\Classes\\.htm");
         }},
        {".htm without a class name",
         [](FakeSystem& f) {
             // An empty class name must not lead to "shell\\open\\command" at the HKCR root, even
             // though that key exists.
             f.SeedValue("HKCR\\.htm", "", "");
             f.SeedValue("HKCR\\shell\\open\\command", "", "b.exe %1");
         }},
        {"class without an open command", [](FakeSystem& f) { f.SeedValue("HKCR\\.htm", "", "htmlfile"); }},
        {"open command refused",
         [](FakeSystem& f) {
             f.SeedValue("HKCR\\.htm", "", "htmlfile");
             f.SeedValue("HKCR\\htmlfile\\shell\\open\\command", "", "b.exe %1");
             f.failingKeyOpens.insert("HKLM\\SOFTWARE\\Classes\\htmlfile\\shell\\open\\command");
         }},
    };
    for (const Row& row : rows) {
        FakeSystem local;
        local.shellExecuteResult = 2;
        row.setUp(local);
        SetSystemServices(&local);
        g_runner = RunnerLog{};
        EXPECT_EQ(OpenAddressWith("http://x/eula", kSwShow, 0, RecordingRunner), 2) << row.name;
        EXPECT_TRUE(g_runner.commands.empty()) << row.name;
        EXPECT_EQ(local.openRegistryKeys, 0) << row.name;
        SetSystemServices(&fake);
    }
}

TEST_F(OpenAddressTest, AnAddressTooLongForTheCommandIsNotRun) {
    RegisterHtm("b.exe \"%1\"");
    fake.shellExecuteResult = 2;
    // "b.exe " + " " + address must stay within 519 characters.
    std::string fits(519 - 7, 'a');
    std::string tooLong(519 - 6, 'a');
    EXPECT_EQ(OpenAddressWith(fits.c_str(), kSwShow, 0, RecordingRunner), 33);
    EXPECT_EQ(OpenAddressWith(tooLong.c_str(), kSwShow, 0, RecordingRunner), 2);
    ASSERT_EQ(g_runner.commands.size(), 1u);
    EXPECT_EQ(g_runner.commands[0].size(), 519u);
}

// A missing key returns the open error kErrorFileNotFound and leaves the buffer untouched.
TEST_F(OpenAddressTest, ReadClassDefaultReportsTheOpenError) {
    char out[kFallbackCommandSize] = "untouched";
    EXPECT_EQ(ReadClassDefault(kHkeyClassesRoot, ".htm", out, sizeof out), kErrorFileNotFound);
    EXPECT_STREQ(out, "untouched");
    fake.SeedValue("HKCR\\.htm", "", "htmlfile");
    EXPECT_EQ(ReadClassDefault(kHkeyClassesRoot, ".htm", out, sizeof out), kErrorSuccess);
    EXPECT_STREQ(out, "htmlfile");
}

// ---- Font descriptions ---------------------------------------------------------

FontDescription DialogFont() {
    // Every field is non-zero, so the font tests can tell which fields are copied and which are
    // zeroed.
    FontDescription d;
    d.height = -11;
    d.width = 5;
    d.weight = kFwNormal;
    d.italic = 1;
    d.charSet = 238;
    d.outPrecision = 3;
    d.clipPrecision = 2;
    d.quality = 1;
    d.pitchAndFamily = 34;
    std::strcpy(d.faceName, "MS Sans Serif");
    return d;
}

// Attaching copies the font, and SetBold changes only the weight. A named face builds a new
// description with only height, weight, antialiased quality and face set, dropping the charset,
// italic and the other fields.
TEST(ColorLabelStateTest, ReadyPageSequenceGivesRedBoldArial18WithOtherFieldsZero) {
    ColorLabelState label(0x000000, 0xC0C0C0);
    label.AttachFont(DialogFont());
    EXPECT_EQ(label.Font(), DialogFont()) << "attach copies the control's font unchanged";

    label.SetTextColor(255);
    const FontDescription dialogFont = DialogFont();
    label.SetBold(true, &dialogFont);
    FontDescription bold = DialogFont();
    bold.weight = kFwBold;
    EXPECT_EQ(label.Font(), bold);

    label.SetFace("Arial", 18, &dialogFont);
    FontDescription expected;  // every field zero
    expected.height = 18;
    expected.weight = kFwBold;
    expected.quality = kAntialiasedQuality;
    std::strcpy(expected.faceName, "Arial");
    EXPECT_EQ(label.Font(), expected);
    EXPECT_EQ(label.TextColor(), 255u);
    EXPECT_EQ(label.BackColor(), 0xC0C0C0u) << "nothing changes the background";
}

// The weight comes from the bold flag, whether or not a face name is given, and never from the
// window font's 900.
TEST(ColorLabelStateTest, WeightFollowsTheBoldFlagNotTheWindowFont) {
    FontDescription heavy = DialogFont();
    heavy.weight = 900;
    struct Row {
        const char* name;
        bool bold;
        long weight;
    } rows[] = {{"clear", false, kFwNormal}, {"set", true, kFwBold}};
    for (const Row& row : rows) {
        ColorLabelState label(0, 0);
        label.SetBold(row.bold, &heavy);
        label.SetFace("Arial", 18, &heavy);
        EXPECT_EQ(label.Font().weight, row.weight) << row.name;
        label.SetFace(nullptr, 12, &heavy);
        EXPECT_EQ(label.Font().weight, row.weight) << row.name << " without a face name";
    }
}

// With no window font, SetBold only stores the flag, and a nameless face creates no font. A named
// face still builds one.
TEST(ColorLabelStateTest, WithoutAWindowFontOnlyTheFlagIsStored) {
    ColorLabelState label(0, 0);
    label.SetBold(true, nullptr);
    label.SetFace(nullptr, 18, nullptr);
    EXPECT_FALSE(label.HasFont());
    EXPECT_TRUE(label.IsBold());
    label.SetFace("Arial", 18, nullptr);  // a named face needs no window font
    EXPECT_TRUE(label.HasFont());
    EXPECT_EQ(label.Font().weight, kFwBold);
}

// A nameless face keeps every field of the window font except the new height and antialiased
// quality.
TEST(ColorLabelStateTest, FaceWithoutNameKeepsTheWindowFontWithNewHeightAndQuality) {
    FontDescription expected = DialogFont();
    expected.height = 24;
    expected.quality = kAntialiasedQuality;
    EXPECT_EQ(FaceDescription(nullptr, 24, DialogFont()), expected);
}

// A 39-character name is cut to its first 31 characters, and a name of exactly 31 characters is
// kept whole.
TEST(ColorLabelStateTest, FaceNameIsCutTo31Characters) {
    const char* longName = "Abcdefghij Klmnopqrst Uvwxyz 0123456789";  // 39 characters
    FontDescription d = FaceDescription(longName, 18, DialogFont());
    EXPECT_EQ(std::string(d.faceName), std::string(longName, 31));
    FontDescription exact = FaceDescription("1234567890123456789012345678901", 18, DialogFont());
    EXPECT_EQ(std::string(exact.faceName), "1234567890123456789012345678901");
}

}  // namespace
