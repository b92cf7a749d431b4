/*
 * Carries out the Welcome page's control rules through Sys(): the first-time defaults, the user
 * radios that follow the shortcut boxes, turning a browsed folder into the install folder, and
 * checking that folder before Next. ActivateWelcomePage runs the activation in order and leaves
 * the steps that need the window system to WelcomeWindowSteps. OnBrowse passes the dialog's result
 * through ApplyBrowseRule and writes the field only when that rule succeeds.
 */
#include "wizard/WelcomePage.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "install/InstallFolders.h"
#include "install/PathText.h"
#include "shared/Strings.h"
#include "wizard/StringBox.h"

namespace {

// Appended right after the final backslash, and it brings its own trailing backslash.
constexpr char kPixmoraFolder[] = "Pixmora\\";
// Matched against everything from the last-but-one backslash to the end, so only a whole last
// folder of that name counts, not a folder that merely ends in those letters.
constexpr char kPixmoraTail[] = "\\pixmora\\";

bool AnyShortcutBoxChecked(WindowHandle page) {
    for (int id : {kIdDesktopBox, kIdThumbnailsBox, kIdStartMenuBox}) {
        if (Sys().IsDlgButtonChecked(page, id) == kBstChecked) return true;
    }
    return false;
}

void EnableUserRadios(WindowHandle page, bool enable) {
    for (int id : {kIdCurrentUserRadio, kIdAllUsersRadio}) {
        WindowHandle radio = Sys().GetDlgItem(page, id);
        if (radio != 0) Sys().EnableWindow(radio, enable);
    }
}

}  // namespace

void ActivateWelcomePage(WindowHandle sheet, WindowHandle page, bool& firstActivation,
                         WelcomeWindowSteps& steps) {
    // The buttons are set before anything else, so Back is disabled even on the first activation.
    ApplyButtonStates(sheet, WizardMoment::WelcomeActivated);
    steps.SetSheetIcon();
    if (firstActivation) {
        steps.SetHeadingFont();
        ApplyWelcomeDefaults(page);
    }
    WarnIfViewerRunning(sheet);
    firstActivation = false;
}

void ApplyWelcomeDefaults(WindowHandle page) {
    for (int id : {kIdDesktopBox, kIdThumbnailsBox, kIdStartMenuBox, kIdCurrentUserRadio}) {
        Sys().CheckDlgButton(page, id, kBstChecked);
    }
    char folder[kPathBufferSize] = "";
    // The default goes in first so the field is never left empty; an earlier installation's
    // folder, when one is found, then overwrites it.
    GetDefaultInstallFolder(folder);
    Sys().SetControlText(page, kIdFolderField, folder);
    char existing[kPathBufferSize] = "";
    if (FindExistingInstallFolder(existing)) Sys().SetControlText(page, kIdFolderField, existing);
}

bool WarnIfViewerRunning(WindowHandle owner) {
    if (Sys().FindWindowByClass(kViewerWindowClass, nullptr) == 0) return false;
    ShowStringBox(owner, IDS_VIEWER_RUNNING, kMbOk | kMbIconWarning);
    return true;
}

void OnShortcutBox(WindowHandle page) {
    EnableUserRadios(page, AnyShortcutBoxChecked(page));
}

void OnUncheckAll(WindowHandle page) {
    for (int id : {kIdDesktopBox, kIdThumbnailsBox, kIdStartMenuBox}) {
        Sys().CheckDlgButton(page, id, kBstUnchecked);
    }
    EnableUserRadios(page, false);
}

bool ApplyBrowseRule(char* path) {
    std::size_t length = std::strlen(path);
    char result[kPathBufferSize];
    // The length is checked before copying, so an over-long input returns false with path
    // untouched.
    if (length >= sizeof result) return false;
    std::memcpy(result, path, length + 1);
    if (length > 0 && result[length - 1] != '\\') {
        if (length + 1 >= sizeof result) return false;
        result[length++] = '\\';
        result[length] = '\0';
    }
    // k: the backslash before the final one, -1 when there is none.
    long k = static_cast<long>(length) - 2;
    while (k >= 0 && result[k] != '\\') --k;
    const bool lastIsPixmora = k > 0 && EqualsIgnoringCase(result + k, kPixmoraTail);
    const bool appendFolder = (k > 0 && !lastIsPixmora) || length == 3;
    if (appendFolder) {
        // The >= leaves room for the terminator that sizeof kPixmoraFolder copies along with the
        // name.
        if (length + std::strlen(kPixmoraFolder) >= sizeof result) return false;
        std::memcpy(result + length, kPixmoraFolder, sizeof kPixmoraFolder);
    }
    // Written back only after every check has passed, so path changes only on success.
    std::memcpy(path, result, std::strlen(result) + 1);
    return true;
}

void MakeBrowsePreselection(const char* current, char* out) {
    std::size_t length = std::strlen(current);
    if (length >= static_cast<std::size_t>(kPathBufferSize)) length = kPathBufferSize - 1;
    std::memcpy(out, current, length);
    out[length] = '\0';
    if (length > 3 && out[length - 1] == '\\') out[length - 1] = '\0';
}

void OnBrowse(WindowHandle page, WindowHandle owner, BrowseFunction browse) {
    char path[kPathBufferSize] = "";
    Sys().GetControlText(page, kIdFolderField, path, kPathBufferSize);
    // A cancelled dialog leaves the field as it is.
    if (!browse(owner, path)) return;
    if (!ApplyBrowseRule(path)) return;
    Sys().SetControlText(page, kIdFolderField, path);
}

bool HasDrivePart(const char* path) {
    // path[1] is read only after path[0] has proved non-zero, so an empty string is never read
    // past its terminator.
    return path[0] != '\0' && path[1] == ':';
}

bool CheckInstallFolder(WindowHandle page, WindowHandle owner) {
    char folder[kPathBufferSize] = "";
    Sys().GetControlText(page, kIdFolderField, folder, kPathBufferSize);
    if (folder[0] != '\0' && HasDrivePart(folder)) return true;
    ShowStringBox(owner, IDS_INVALID_FOLDER, kMbOk | kMbIconError);
    return false;
}
