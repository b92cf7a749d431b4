// The Ready page: it shows where the install goes, lets the user choose where the
// viewer keeps its settings file, and its Next runs the install with the choices of
// every page. The steps that only the window system can do (painting at once, the
// sheet's title timer) reach the page class through InstallWindowSteps.
#pragma once

#include "install/InstallRequest.h"
#include "system/SystemServices.h"
#include "wizard/WizardRules.h"

constexpr int kIdReadyHeading = 1014;
constexpr int kIdFolderLine = 1010;
constexpr int kIdIniInProgramFolder = 1038;
constexpr int kIdIniInAppData = 1039;
constexpr int kIdInstallingNotice = 1044;

// The sheet's title timer runs while the install does: message boxes of the install
// let it fire, and it puts the title back that a box may have changed.
constexpr unsigned kTitleTimerId = 2013;
constexpr unsigned kTitleTimerPeriodMs = 1500;

// The settings folder chosen by 1039, its reference left for the install to expand.
constexpr char kAppDataIniFolder[] = "%APPDATA%\\Pixmora";

constexpr int kDestinationLabelSize = 50;  // string 6 is loaded into this many characters
constexpr int kFolderLineSize = 320;       // label, ": " and a 259-character folder

// Next on the Ready page when the install went through: the frame's ordinary
// navigation takes over (on to the Finish page).
constexpr int kGoOnToNextPage = 0;

// The windows of the wizard that the Ready page reads from. A page the user never
// reached may still be 0; its controls then read as empty and clear.
struct WizardWindows {
    WindowHandle sheet = 0;
    WindowHandle welcomePage = 0;
    WindowHandle assocPage = 0;
    WindowHandle readyPage = 0;
    WindowHandle assocList = 0;  // the sheet's handle of the association list, 0 until filled
};

// Every activation: the folder line from the Welcome page's field (trimmed) and the
// settings-folder radio buttons reset by the system version, the application-data
// folder on Windows NT 6 and later, the program folder before. The heading font is
// the page class's to set.
void ActivateReadyPage(const WizardWindows& windows);

// "Destination directory: <folder>" into out (outSize bytes), cut to fit.
void FormatFolderLine(const char* label, const char* folder, char* out, int outSize);

// The request the wizard installs with, made from the controls of all pages.
void BuildInstallRequest(const WizardWindows& windows, InstallRequest* request);

class InstallWindowSteps {
public:
    virtual ~InstallWindowSteps() = default;
    // Paints window now: the install blocks the thread, so without this the notice
    // would only appear once it is over.
    virtual void PaintNow(WindowHandle window) = 0;
    virtual void StartTitleTimer() = 0;
    virtual void StopTitleTimer() = 0;
};

// RunInstall or a stand-in: 1 when the install went through, 0 when it failed (it
// has shown its own message then).
using InstallFunction = int (*)(const InstallRequest& request);

// Next on the Ready page. The viewer running: string 10 as a warning and
// kStayOnPage. Otherwise the install runs with the notice shown, the title timer
// on and Back, Next and Exit disabled; afterwards the timer stops and the buttons
// come back, whatever the result. A failure returns the Welcome page's template id
// (the notice stays visible for the next visit); success returns kGoOnToNextPage.
int InstallFromReadyPage(const WizardWindows& windows, InstallWindowSteps& steps, InstallFunction install);
