#include "wizard/ReadyPage.h"

#include <cstdio>

#include "install/PathText.h"
#include "shared/Strings.h"
#include "wizard/AssocPage.h"
#include "wizard/WelcomePage.h"

namespace {

// The Welcome page's folder field as the install uses it: at most 259 characters,
// blanks at both ends removed. out holds kPathBufferSize bytes.
void ReadTrimmedFolder(WindowHandle welcomePage, char* out) {
    out[0] = '\0';
    Sys().GetControlText(welcomePage, kIdFolderField, out, kPathBufferSize);
    out[kPathBufferSize - 1] = '\0';
    TrimSpaces(out);
}

int CheckedFlag(WindowHandle dialog, int id) {
    return Sys().IsDlgButtonChecked(dialog, id) == kBstChecked ? 1 : 0;
}

bool PrefersAppDataIniFolder() {
    const OsVersion version = Sys().GetVersion();
    return version.platform == kPlatformNt && version.major >= 6;
}

}  // namespace

void FormatFolderLine(const char* label, const char* folder, char* out, int outSize) {
    if (outSize <= 0) return;
    std::snprintf(out, static_cast<std::size_t>(outSize), "%s: %s", label, folder);
}

void ActivateReadyPage(const WizardWindows& windows) {
    char folder[kPathBufferSize];
    ReadTrimmedFolder(windows.welcomePage, folder);
    char label[kDestinationLabelSize] = "";
    Sys().LoadStringResource(IDS_DESTINATION, label, kDestinationLabelSize);
    char line[kFolderLineSize];
    FormatFolderLine(label, folder, line, kFolderLineSize);
    Sys().SetControlText(windows.readyPage, kIdFolderLine, line);

    // Reset on every entry: a choice from an earlier visit is not kept.
    const bool appData = PrefersAppDataIniFolder();
    Sys().CheckDlgButton(windows.readyPage, kIdIniInProgramFolder, appData ? kBstUnchecked : kBstChecked);
    Sys().CheckDlgButton(windows.readyPage, kIdIniInAppData, appData ? kBstChecked : kBstUnchecked);
}

void BuildInstallRequest(const WizardWindows& windows, InstallRequest* request) {
    ReadTrimmedFolder(windows.welcomePage, request->folder);
    request->startMenuGroup = CheckedFlag(windows.welcomePage, kIdStartMenuBox);
    request->desktopShortcut = CheckedFlag(windows.welcomePage, kIdDesktopBox);
    request->thumbnailsShortcut = CheckedFlag(windows.welcomePage, kIdThumbnailsBox);
    // Read whether or not the radio buttons are enabled: with every shortcut box
    // clear they are disabled but keep their state.
    request->allUsers = CheckedFlag(windows.welcomePage, kIdAllUsersRadio);
    request->iniFolder[0] = '\0';
    if (CheckedFlag(windows.readyPage, kIdIniInAppData)) {
        std::snprintf(request->iniFolder, sizeof request->iniFolder, "%s", kAppDataIniFolder);
    }
    ReadAssocSelection(windows.assocList, windows.assocPage, request);
    request->silent = 0;
}

int InstallFromReadyPage(const WizardWindows& windows, InstallWindowSteps& steps, InstallFunction install) {
    if (WarnIfViewerRunning(windows.sheet)) return kStayOnPage;
    InstallRequest request{};
    BuildInstallRequest(windows, &request);

    const WindowHandle notice = Sys().GetDlgItem(windows.readyPage, kIdInstallingNotice);
    if (notice != 0) {
        Sys().ShowWindow(notice, kSwShow);
        steps.PaintNow(notice);
    }
    steps.StartTitleTimer();
    ApplyButtonStates(windows.sheet, WizardMoment::InstallRunning);

    const int installed = install(request);

    steps.StopTitleTimer();
    ApplyButtonStates(windows.sheet, WizardMoment::InstallEnded);
    // The notice is left visible on failure: the user sees it again on the next visit.
    return installed ? kGoOnToNextPage : kPageTemplateIds[kPageWelcome];
}
