/*
 * Holds the wizard sheet as one static object reached through TheWizardSheet. AddWizardPage links
 * each page back to the sheet, and pages read the title font, label controls and association list
 * handle from it. The portable rules decide Exit, system close and button states. OnCommand and
 * OnSysCommand forward a message to the default handling only when those rules allow it.
 */
#include "wizard/win/WizPropertySheet.h"

#include <cstring>

#include "framework/PropertyPage.h"
#include "shared/Strings.h"
#include "system/SystemServices.h"
#include "wizard/WizardRules.h"
#include "wizard/win/WizPropertyPage.h"

namespace {

constexpr int kTitleTextSize = 260;

WindowHandle ToHandle(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}

// Static storage, constructed ahead of the ordinary static objects (the application
// object among them) so that the sheet outlives everything that may refer to it.
__attribute__((init_priority(1000))) CWizPropertySheet g_wizardSheet;

}  // namespace

CWizPropertySheet& TheWizardSheet() {
    return g_wizardSheet;
}

CWizPropertySheet::CWizPropertySheet() : PropertySheet("Pixmora Setup", nullptr, 0) {
    AddFlags(PSH_WIZARD);
}

// The back pointer is set after AddPage, and every page handler checks it before touching the
// sheet.
void CWizPropertySheet::AddWizardPage(CWizPropertyPage* page) {
    AddPage(page);
    page->m_pSheet = this;
}

CWizPropertyPage* CWizPropertySheet::GetWizardPage(int index) const {
    return static_cast<CWizPropertyPage*>(GetPage(index));
}

bool CWizPropertySheet::CreateTitleFont() {
    // The font spec depends on the system version that Sys reports.
    const TitleFontSpec spec = ChooseTitleFont(Sys().GetVersion());
    LOGFONTA description{};
    description.lfHeight = spec.height;
    description.lfWeight = spec.weight;
    description.lfQuality = static_cast<BYTE>(spec.quality);
    // The zero-initialised description keeps the last byte as the terminator even when the face
    // name is too long.
    std::strncpy(description.lfFaceName, spec.face, LF_FACESIZE - 1);
    return m_fontTitle.Create(description);
}

void CWizPropertySheet::ApplyTitleFont(HWND heading) const {
    if (heading) ::SendMessageA(heading, WM_SETFONT, reinterpret_cast<WPARAM>(m_fontTitle.Get()), TRUE);
}

HWND CWizPropertySheet::PageWindow(int index) const {
    PropertyPage* page = GetPage(index);
    return page ? page->GetSafeHwnd() : nullptr;
}

BOOL CWizPropertySheet::OnInitDialog() {
    // The base class runs first so the wizard buttons exist before their states are set.
    const BOOL result = PropertySheet::OnInitDialog();
    ApplyButtonStates(ToHandle(GetSafeHwnd()), WizardMoment::SheetInitialised);
    return result;
}

BOOL CWizPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    const DoneContext done{ToHandle(::GetDesktopWindow()), ToHandle(PageWindow(kPageWelcome)),
                           ToHandle(PageWindow(kPageFinish))};
    // Returning TRUE swallows the command, so the sheet does not act on it.
    if (!ExitCommandPassesOn(wParam, GetActiveIndex(), ToHandle(GetSafeHwnd()), done)) return TRUE;
    return DefaultOnCommand(wParam, lParam);
}

void CWizPropertySheet::OnSysCommand(UINT id, LPARAM lParam) {
    if (SysCommandPassesOn(id, GetActiveIndex(), ToHandle(GetSafeHwnd()))) DefaultOnSysCommand(id, lParam);
}

void CWizPropertySheet::OnTimer(UINT_PTR) {
    // The only timer is the Ready page's, while it installs: the title stays the
    // setup's name whatever the install's message boxes do meanwhile.
    char title[kTitleTextSize] = "";
    // Reloads the caption from the string resource on every tick.
    Sys().LoadStringResource(IDS_CAPTION, title, kTitleTextSize);
    SetWindowTextA(title);
}
