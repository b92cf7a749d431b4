/*
 * Tests the registration stage as a caller runs it, driving it through a FakeSystem with an
 * InstallRequest. The first test walks a table of wizard and silent cases. It shows when the
 * association question is asked, which window owns the box, and whether the per-user .bmp choice
 * is written. The second test checks that the folder, shortcut and all-users fields of a request
 * reach the written data. Cases that need a fresh fake install it through SetSystemServices, so
 * the fixture's fake is put back at the end.
 */
#include <cstring>
#include <string>

#include "FakeSystem.h"
#include "InstallTestSupport.h"
#include "install/InstallRequest.h"
#include "integration/RegistrationStage.h"
#include "shared/Strings.h"

namespace {

const char kBmpChoice[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.bmp";

// Builds an XP-style request for the default folder with only association row 2 set; the tests
// pair that row with the .bmp FileExts key checked below.
InstallRequest XpRequestWithBmp(int assocRequested, int silent) {
    InstallRequest r;
    std::strcpy(r.folder, "C:\\Program Files\\Pixmora");
    r.assocSelection[2] = assocRequested;
    r.assocRequested = assocRequested;
    r.silent = silent;
    return r;
}

using RegistrationStageTest = FakeSystemTest;

TEST_F(RegistrationStageTest, QuestionAndItsAnswer) {
    struct Case {
        const char* name;
        int assocRequested, silent;
        int answer;  // 0: no answer scripted
        bool asked;
        bool associated;
    };
    const Case cases[] = {
        {"wizard, rows ticked, Yes", 1, 0, kIdYes, true, true},
        {"wizard, rows ticked, No", 1, 0, kIdNo, true, false},
        {"wizard, nothing ticked", 0, 0, 0, false, false},
        {"silent with rows", 1, 1, 0, false, true},
        {"silent without rows", 0, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake per case keeps scripted answers and recorded boxes from carrying over
        // between rows; the fixture's fake is reinstalled after the loop.
        FakeSystem f;
        SetSystemServices(&f);
        // NT 5.1 is the version for which the per-user FileExts choice is written rather than the
        // machine-wide extension default.
        f.version = {kPlatformNt, 5, 1};
        f.activeWindow = 0x4242;
        // Only the asking cases script an answer; the other cases then require that no box was
        // shown at all.
        if (c.answer) f.messageBoxAnswers.push_back(c.answer);
        // The stage returns 1 in every row, a declined question included: a No only skips the
        // associations.
        EXPECT_EQ(RunRegistrationStageAsCaller(XpRequestWithBmp(c.assocRequested, c.silent)), 1);
        ASSERT_EQ(f.messageBoxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(f.messageBoxes[0].owner, 0x4242u);
            EXPECT_EQ(f.messageBoxes[0].text, TEXT_IDS_CONFIRM_ASSOC);
            EXPECT_EQ(f.messageBoxes[0].caption, TEXT_IDS_CAPTION);
            // A Yes/No question box whose second button, No, is the default.
            EXPECT_EQ(f.messageBoxes[0].flags, kMbYesNo | kMbIconQuestion | kMbDefButton2);
        }
        // Silent runs with rows associate without asking; a No or an empty selection leaves no
        // ProgID.
        EXPECT_EQ(f.Value(kBmpChoice, "ProgID").has_value(), c.associated);
        // Shortcuts and the application registration do not depend on the answer.
        EXPECT_TRUE(f.KeyExists("HKLM\\SOFTWARE\\Classes\\Pixmora\\shell\\open\\command"));
    }
    SetSystemServices(&fake);
}

TEST_F(RegistrationStageTest, RequestFieldsReachTheRegistration) {
    InstallRequest r;
    // Blanks around the folder must be trimmed and a backslash added before the program path is
    // built, as the expected command shows.
    std::strcpy(r.folder, "  D:\\Apps\\Pixmora ");
    r.startMenuGroup = 1;
    r.desktopShortcut = 1;
    r.thumbnailsShortcut = 0;
    r.allUsers = 1;
    // Only row 26 is selected; the checks below expect a .jpeg default and no .bmp key, so the
    // selection decides which extensions are written.
    r.assocSelection[26] = 1;
    r.assocRequested = 1;
    r.assocAllUsers = 1;
    r.silent = 1;
    fake.version = {kPlatformNt, 5, 1};
    RunRegistrationStageAsCaller(r);
    EXPECT_EQ(fake.Value("HKLM\\SOFTWARE\\Classes\\Pixmora\\shell\\open\\command", "")->text,
              "\"D:\\Apps\\Pixmora\\pxmain32.exe\" \"%1\"");
    // allUsers: the common folders; desktop yes, thumbnails no.
    ASSERT_EQ(fake.links.size(), 10u);
    // Links come in creation order: the start-menu group first, the desktop link last.
    EXPECT_EQ(fake.links[0].linkPath,
              "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Pixmora\\Pixmora 4.41.lnk");
    EXPECT_EQ(fake.links[9].linkPath, "C:\\Users\\Public\\Desktop\\Pixmora.lnk");
    // assocAllUsers on XP: the machine-wide extension default as well.
    EXPECT_EQ(fake.Value("HKLM\\SOFTWARE\\Classes\\.jpeg", "")->text, "Pixmora.jpg");
    // Row 2 is not selected here, so the machine-wide .bmp key must stay absent.
    EXPECT_FALSE(fake.KeyExists("HKLM\\SOFTWARE\\Classes\\.bmp"));
}

}  // namespace
