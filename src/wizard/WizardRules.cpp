/*
 * Carries out the frame's decisions without a window system: a table of button changes chosen by
 * WizardMoment, navigation over PageSlot arrays, the routing of the Exit command and of system
 * commands, and the Finish page's Done actions. ExitCommandPassesOn and SysCommandPassesOn route
 * first, then pass the command on, ask through ConfirmExit, or run RunDoneActions before passing
 * on.
 */
#include "wizard/WizardRules.h"

#include <cstring>

#include "install/InstallRequest.h"
#include "shared/BuildConfig.h"
#include "shared/Strings.h"
#include "wizard/StringBox.h"

namespace {

constexpr int kButtonTextSize = 50;

// Keep leaves a button's enabled state untouched.
enum class Change { Keep, Enable, Disable };

struct ButtonRow {
    WizardMoment moment;
    Change back;
    Change next;
    Change exit;
    int exitTextId;  // 0 keeps the text
};

// The button table of the frame: one row per moment.
constexpr ButtonRow kButtonTable[] = {
    {WizardMoment::SheetInitialised, Change::Keep, Change::Keep, Change::Keep, IDS_EXIT},
    {WizardMoment::WelcomeActivated, Change::Disable, Change::Keep, Change::Keep, 0},
    {WizardMoment::NextPressed, Change::Enable, Change::Keep, Change::Keep, 0},
    {WizardMoment::InstallRunning, Change::Disable, Change::Disable, Change::Disable, 0},
    {WizardMoment::InstallEnded, Change::Enable, Change::Enable, Change::Enable, 0},
    {WizardMoment::FinishActivated, Change::Disable, Change::Disable, Change::Keep, IDS_DONE},
};

void ApplyChange(WindowHandle sheet, int buttonId, Change change) {
    if (change == Change::Keep) return;
    WindowHandle button = Sys().GetDlgItem(sheet, buttonId);
    // A button that GetDlgItem cannot find (0) is skipped.
    if (button != 0) Sys().EnableWindow(button, change == Change::Enable);
}

}  // namespace

TitleFontSpec ChooseTitleFont(const OsVersion& version) {
    // Both tests must hold: NT 4.0 and every non-NT platform get the semibold face.
    if (version.platform == kPlatformNt && version.major > 4) return {20, 700, 4, "Arial"};
    return {20, 600, 4, "MS Sans Serif"};
}

int NextEnabledPageId(const PageSlot* pages, int pageCount, int activeIndex, bool forward) {
    const int step = forward ? 1 : -1;
    // The search starts one step away from the active page and stops at either end. Example with
    // kPageTemplateIds and enabled {T,T,F,T,F}, active 1, forward: i=2 is disabled, i=3 is
    // enabled, and 109 is returned.
    for (int i = activeIndex + step; i >= 0 && i < pageCount; i += step) {
        if (pages[i].enabled) return pages[i].templateId;
    }
    // Back from the first page, or Next with only disabled pages beyond, keeps the current page.
    return kStayOnPage;
}

void ApplyButtonStates(WindowHandle sheet, WizardMoment moment) {
    // Only the first row for the moment is applied; a moment with no row changes nothing.
    for (const ButtonRow& row : kButtonTable) {
        if (row.moment != moment) continue;
        ApplyChange(sheet, kIdWizBack, row.back);
        ApplyChange(sheet, kIdWizNext, row.next);
        ApplyChange(sheet, kIdWizExit, row.exit);
        if (row.exitTextId != 0) {
            char text[kButtonTextSize] = "";
            // A failed load leaves text empty, and the empty caption is still set.
            Sys().LoadStringResource(row.exitTextId, text, kButtonTextSize);
            WindowHandle button = Sys().GetDlgItem(sheet, kIdWizExit);
            if (button != 0) Sys().SetWindowCaption(button, text);
        }
        return;
    }
}

ExitRoute RouteCommand(std::uintptr_t commandParam, int activeIndex) {
    // Only the low word is compared, so the notification code in the high word is ignored:
    // 0x00000002 and 0x00010002 both route as Exit.
    if ((commandParam & 0xFFFF) != static_cast<std::uintptr_t>(kIdWizExit)) return ExitRoute::PassOn;
    // On the Finish page Exit acts as Done: the boxes are carried out without a prompt.
    return activeIndex == kPageFinish ? ExitRoute::DoneActions : ExitRoute::Prompt;
}

ExitRoute RouteSysCommand(unsigned command, int activeIndex) {
    // On the Finish page a system close passes on with neither a prompt nor the Done actions.
    if (command != kScClose || activeIndex == kPageFinish) return ExitRoute::PassOn;
    return ExitRoute::Prompt;
}

bool ConfirmExit(WindowHandle owner) {
    // kExitPromptFlags makes No the default button; any answer other than kIdYes keeps the wizard
    // open.
    return ShowStringBox(owner, IDS_EXIT_SETUP, kExitPromptFlags) == kIdYes;
}

bool ComposeViewerPath(const char* folder, char* out, std::size_t outSize) {
    const std::size_t folderLength = std::strlen(folder);
    // An empty folder gets no backslash, which leaves only the file name.
    const bool needsBackslash = folderLength > 0 && folder[folderLength - 1] != '\\';
    const std::size_t total = folderLength + (needsBackslash ? 1 : 0) + std::strlen(kViewerProgramName);
    // total leaves out the terminator, hence >= outSize. Example: folder C:\X (4) plus a backslash
    // plus a 10-character name is 15 and needs outSize of at least 16.
    if (total >= outSize) return false;
    std::memcpy(out, folder, folderLength);
    std::size_t at = folderLength;
    if (needsBackslash) out[at++] = '\\';
    // sizeof copies the name's terminator as well.
    std::memcpy(out + at, kViewerProgramName, sizeof kViewerProgramName);
    return true;
}

bool BringViewerToFront() {
    // The sleep also follows the last failed try, so a viewer that never appears costs 5 × 500 ms.
    for (int attempt = 0; attempt < kViewerFrontTries; ++attempt) {
        WindowHandle viewer = Sys().FindWindowByClass(kViewerWindowClass, nullptr);
        if (viewer != 0) {
            Sys().SetForegroundWindow(viewer);
            return true;
        }
        Sys().Sleep(kViewerFrontRetryMs);
    }
    return false;
}

void RunDoneActions(const DoneContext& context) {
    if (Sys().IsDlgButtonChecked(context.finishPage, kIdOpenFaqBox) == kBstChecked) {
        Sys().ShellExecuteVerb(context.desktop, "open", PIXMORA_FAQ_URL, nullptr, "", kSwShow);
    }
    if (Sys().IsDlgButtonChecked(context.finishPage, kIdStartViewerBox) == kBstChecked) {
        // The folder as the user entered it, blanks and all: this is the text the
        // install was given before it trimmed its own copy.
        char folder[kPathBufferSize] = "";
        Sys().GetControlText(context.welcomePage, kIdFolderField, folder, kPathBufferSize);
        char program[kPathBufferSize];
        // A path that would not fit names no file the viewer could be in.
        if (!ComposeViewerPath(folder, program, sizeof program)) return;
        // The owner is the window active at this moment, not context.desktop.
        Sys().ShellExecuteVerb(Sys().GetActiveWindow(), "open", program, "", nullptr, kSwShow);
        // The first window search waits this pause after the launch.
        Sys().Sleep(kViewerStartPauseMs);
        BringViewerToFront();
    }
}

bool ExitCommandPassesOn(std::uintptr_t commandParam, int activeIndex, WindowHandle sheet,
                         const DoneContext& context) {
    switch (RouteCommand(commandParam, activeIndex)) {
        case ExitRoute::PassOn:
            return true;
        case ExitRoute::DoneActions:
            RunDoneActions(context);
            return true;
        case ExitRoute::Prompt:
            return ConfirmExit(sheet);
    }
    // Reached only for a value outside the enum's three routes.
    return true;
}

bool SysCommandPassesOn(unsigned command, int activeIndex, WindowHandle sheet) {
    // RouteSysCommand never returns DoneActions, so only Prompt needs the user's answer.
    if (RouteSysCommand(command, activeIndex) == ExitRoute::Prompt) return ConfirmExit(sheet);
    return true;
}
