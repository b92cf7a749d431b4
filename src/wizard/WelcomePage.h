// The Welcome page's rules over dialog controls reached through Sys(): the
// first-time defaults, the running-viewer warning, the shortcut boxes, the folder
// browse and the folder check. The page class calls these with its window handles.
#pragma once

#include "install/InstallRequest.h"
#include "system/SystemServices.h"
#include "wizard/WizardRules.h"

// Controls of dialog 101 (the folder field kIdFolderField is in WizardRules.h).
constexpr int kIdBrowseButton = 1009;
constexpr int kIdDesktopBox = 1011;
constexpr int kIdThumbnailsBox = 1021;
constexpr int kIdStartMenuBox = 1012;
constexpr int kIdCurrentUserRadio = 1016;
constexpr int kIdAllUsersRadio = 1017;
constexpr int kIdUncheckAllButton = 1019;
constexpr int kIdWelcomeHeading = 1013;
constexpr int kIdLicenseLink = 1045;

// The steps of the activation that only the window system can do.
class WelcomeWindowSteps {
public:
    virtual ~WelcomeWindowSteps() = default;
    virtual void SetSheetIcon() = 0;    // big icon of the sheet: group icon 111
    virtual void SetHeadingFont() = 0;  // the sheet's title font on the heading
};

// Every activation of the Welcome page. The defaults are applied on the first one
// only, and firstActivation is cleared at the end, so the user's folder and boxes
// survive Back and a failed install; the running-viewer warning repeats each time.
void ActivateWelcomePage(WindowHandle sheet, WindowHandle page, bool& firstActivation,
                         WelcomeWindowSteps& steps);

// The three shortcut boxes and the current-user radio button checked, and the
// folder of an earlier installation, else the default folder, in the field.
void ApplyWelcomeDefaults(WindowHandle page);

// String 10 as a warning when the viewer's window exists; true when it was shown.
bool WarnIfViewerRunning(WindowHandle owner);

// Radio buttons usable exactly when at least one shortcut box is checked; their
// check states never change here, so the install still reads 1017 when disabled.
void OnShortcutBox(WindowHandle page);
void OnUncheckAll(WindowHandle page);

// What a folder chosen in the browse dialog becomes in the field: a trailing
// backslash, then "Pixmora\" unless the last folder is already named pixmora (in
// any letter case); a drive root always gets it. path is a buffer of
// kPathBufferSize. False, with path unchanged, when the result would not fit.
bool ApplyBrowseRule(char* path);

// The folder the browse dialog opens at: the field's text without its trailing
// backslash, except on a three-character drive root. out holds kPathBufferSize.
void MakeBrowsePreselection(const char* current, char* out);

// Shows the folder dialog for owner; path (kPathBufferSize) holds the current
// folder on entry and the chosen one, ending in a backslash, on success.
using BrowseFunction = bool (*)(WindowHandle owner, char* path);

// Click on Browse: the field changes only when a folder was chosen and the rule's
// result fits.
void OnBrowse(WindowHandle page, WindowHandle owner, BrowseFunction browse);

// The drive part as the C runtime's path splitter finds it: a first character
// followed by a colon. A UNC path or a leading blank has none.
bool HasDrivePart(const char* path);

// The check inside Next: an empty field or one without a drive part is refused
// with string 5. True when the wizard may go on.
bool CheckInstallFolder(WindowHandle page, WindowHandle owner);
