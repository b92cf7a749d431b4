// Rules of the wizard frame that need no window system: which page comes next,
// which of the sheet's buttons are usable, what Exit and a system close do, and the
// Done actions of the last page. The window classes in wizard/win only call these,
// so every decision here runs on the host against the fake system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/SharedNames.h"
#include "system/SystemServices.h"

// The pages in sheet order and the dialog templates they are built from.
constexpr int kPageCount = 5;
constexpr int kPageWelcome = 0;
constexpr int kPageWhatsNew = 1;
constexpr int kPageAssociations = 2;
constexpr int kPageReady = 3;
constexpr int kPageFinish = 4;
constexpr int kPageTemplateIds[] = {101, 108, 104, 109, 110};
static_assert(sizeof kPageTemplateIds / sizeof kPageTemplateIds[0] == kPageCount,
              "one dialog template per wizard page");

// Buttons of the wizard sheet.
constexpr int kIdWizBack = 12323;
constexpr int kIdWizNext = 12324;
constexpr int kIdWizExit = 2;  // the sheet's Cancel button, shown as "&Exit" or "&Done"

// What Next and Back hand to the sheet to keep the current page.
constexpr int kStayOnPage = -1;

// The Welcome page's folder field, read later by the Ready page and the Done action.
constexpr int kIdFolderField = 1000;

// Controls of the Finish page that the Done action reads.
constexpr int kIdOpenFaqBox = 1022;
constexpr int kIdStartViewerBox = 1020;

constexpr unsigned kScClose = 0xF060;
constexpr unsigned kExitPromptFlags = kMbYesNo | kMbIconQuestion | kMbDefButton2;  // 0x124

// The viewer's top-level window class and its program file.
constexpr const char kViewerWindowClass[] = PIXMORA_VIEWER_WINDOW_CLASS;
constexpr const char kViewerProgramName[] = PIXMORA_VIEWER_FILE;

constexpr unsigned kViewerStartPauseMs = 50;
constexpr int kViewerFrontTries = 5;
constexpr unsigned kViewerFrontRetryMs = 500;

// The heading font of pages 0, 3 and 4; the other fields of the font are zero.
struct TitleFontSpec {
    int height;  // positive: cell height in logical units
    int weight;
    int quality;  // 4: antialiased
    const char* face;
};

// Semibold "MS Sans Serif", or bold "Arial" on Windows NT after version 4.
TitleFontSpec ChooseTitleFont(const OsVersion& version);

// One page as navigation sees it.
struct PageSlot {
    int templateId;
    bool enabled;
};

// Template id of the nearest enabled page after (forward) or before the active
// page, or kStayOnPage when there is none.
int NextEnabledPageId(const PageSlot* pages, int pageCount, int activeIndex, bool forward);

// The moments at which the frame and the pages change the sheet's buttons.
enum class WizardMoment {
    SheetInitialised,  // Exit gets its text
    WelcomeActivated,  // Back disabled
    NextPressed,       // Back enabled, before anything else Next does
    InstallRunning,    // Back, Next and Exit disabled
    InstallEnded,      // Back, Next and Exit enabled, success or failure
    FinishActivated,   // Back and Next disabled, Exit becomes "&Done"
};

// Sets the buttons of the sheet window as the moment asks; buttons the moment
// does not mention keep their state and text.
void ApplyButtonStates(WindowHandle sheet, WizardMoment moment);

// Where command id 2 or a system command goes.
enum class ExitRoute {
    PassOn,       // straight to the platform sheet
    Prompt,       // ask "Exit setup?" first; Yes passes on, No drops it
    DoneActions,  // carry out the Finish page's boxes, then pass on
};

// commandParam is WM_COMMAND's wParam: the command id is its low word.
ExitRoute RouteCommand(std::uintptr_t commandParam, int activeIndex);
// SC_CLOSE is compared as a whole: a value that only shares its upper bits is
// another command and is never prompted for.
ExitRoute RouteSysCommand(unsigned command, int activeIndex);

// The exit prompt; true when the user answered Yes.
bool ConfirmExit(WindowHandle owner);

// What the Done actions need from the window system.
struct DoneContext {
    WindowHandle desktop;      // owner of the FAQ page's shell call
    WindowHandle welcomePage;  // holds the folder field
    WindowHandle finishPage;   // holds the two boxes
};

// Opens the FAQ page and starts the viewer as the Finish page's boxes say.
// Nothing is reported; results of the shell calls are not examined.
void RunDoneActions(const DoneContext& context);

// The folder as entered, a backslash when it does not end with one, then the
// viewer's file name. False (out unchanged) when that would not fit outSize.
bool ComposeViewerPath(const char* folder, char* out, std::size_t outSize);

// Looks for the viewer's window up to five times, 500 ms apart, and brings the
// first one found to the foreground.
bool BringViewerToFront();

// The whole decision for command id 2 and for system commands: true when the
// platform sheet is to get the command (which ends the wizard for id 2 and for
// SC_CLOSE), false when it counts as handled and the wizard stays.
bool ExitCommandPassesOn(std::uintptr_t commandParam, int activeIndex, WindowHandle sheet,
                         const DoneContext& context);
bool SysCommandPassesOn(unsigned command, int activeIndex, WindowHandle sheet);
