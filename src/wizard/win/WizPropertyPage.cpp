#include "wizard/win/WizPropertyPage.h"

#include <cstring>

#include "BuildConfig.h"
#include "app/Strings.h"
#include "install/PathText.h"
#include "install/RunInstall.h"
#include "wizard/AssocPage.h"
#include "wizard/FinishPage.h"
#include "wizard/ReadyPage.h"
#include "wizard/WelcomePage.h"
#include "wizard/WhatsNewPage.h"
#include "wizard/WizardRules.h"
#include "wizard/win/WizPropertySheet.h"

namespace {

constexpr int kSheetIconId = 111;
constexpr int kBrowseTitleSize = 50;
constexpr COLORREF kNoticeColor = RGB(255, 0, 0);
constexpr int kNoticeHeight = 18;

WindowHandle ToHandle(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}
HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}

// The activation steps of the Welcome page that need the window system.
class WelcomeSteps : public WelcomeWindowSteps {
public:
    WelcomeSteps(CWizPropertySheet& sheet, HWND page) : m_sheet(sheet), m_page(page) {}
    void SetSheetIcon() override {
        HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kSheetIconId));
        ::SendMessageA(m_sheet.GetSafeHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
    void SetHeadingFont() override { m_sheet.ApplyTitleFont(::GetDlgItem(m_page, kIdWelcomeHeading)); }

private:
    CWizPropertySheet& m_sheet;
    HWND m_page;
};

// The install blocks the thread: the notice is painted by hand, and the title timer
// only fires inside the install's own message boxes.
class InstallSteps : public InstallWindowSteps {
public:
    explicit InstallSteps(HWND sheet) : m_sheet(sheet) {}
    void PaintNow(WindowHandle window) override { ::UpdateWindow(ToHwnd(window)); }
    void StartTitleTimer() override { ::SetTimer(m_sheet, kTitleTimerId, kTitleTimerPeriodMs, nullptr); }
    void StopTitleTimer() override { ::KillTimer(m_sheet, kTitleTimerId); }

private:
    HWND m_sheet;
};

}  // namespace

int CWizPropertyPage::ActiveIndex() const {
    return m_pSheet ? m_pSheet->GetActiveIndex() : -1;
}

WindowHandle CWizPropertyPage::PageHandle(int index) const {
    PropertyPage* page = m_pSheet ? m_pSheet->GetPage(index) : nullptr;
    return page ? ToHandle(page->GetSafeHwnd()) : 0;
}

WizardWindows CWizPropertyPage::Windows() const {
    WizardWindows windows;
    windows.sheet = ToHandle(m_pSheet->GetSafeHwnd());
    windows.welcomePage = PageHandle(kPageWelcome);
    windows.assocPage = PageHandle(kPageAssociations);
    windows.readyPage = PageHandle(kPageReady);
    windows.assocList = ToHandle(m_pSheet->m_hAssocList);
    return windows;
}

int CWizPropertyPage::NextEnabledPageId(bool forward) {
    if (!m_pSheet) return kStayOnPage;
    PageSlot slots[kPageCount];
    const int count = m_pSheet->GetPageCount() < kPageCount ? m_pSheet->GetPageCount() : kPageCount;
    for (int i = 0; i < count; ++i) {
        const CWizPropertyPage* page = m_pSheet->GetWizardPage(i);
        slots[i] = {page->GetTemplateId(), page->IsEnabled()};
    }
    return ::NextEnabledPageId(slots, count, ActiveIndex(), forward);
}

void CWizPropertyPage::DoDataExchange(DataExchange* dx) {
    PropertyPage::DoDataExchange(dx);
    if (!m_pSheet) return;
    switch (ActiveIndex()) {
        case kPageWelcome: {
            CLinkLabel& link = m_pSheet->m_linkLicense;
            DDX_Control(dx, kIdLicenseLink, link);
            link.SetUnderlineMode(UNDERLINE_ALWAYS);
            link.SetAddress(PIXMORA_LICENSE_URL);
            break;
        }
        case kPageReady: {
            CColorLabel& notice = m_pSheet->m_labelInstalling;
            DDX_Control(dx, kIdInstallingNotice, notice);
            notice.SetTextColor(kNoticeColor, false);
            notice.SetBold(true, true);
            notice.SetFace("Arial", kNoticeHeight, true);
            break;
        }
        default:
            break;
    }
}

BOOL CWizPropertyPage::OnSetActive() {
    if (m_pSheet) {
        const WindowHandle sheet = ToHandle(m_pSheet->GetSafeHwnd());
        const WindowHandle self = ToHandle(GetSafeHwnd());
        switch (ActiveIndex()) {
            case kPageWelcome: {
                WelcomeSteps steps(*m_pSheet, GetSafeHwnd());
                ActivateWelcomePage(sheet, self, m_bFirstActivation, steps);
                break;
            }
            case kPageWhatsNew:
                ShowWhatsNewText(self);
                break;
            case kPageAssociations: {
                WindowHandle list = ToHandle(m_pSheet->m_hAssocList);
                InitAssocList(self, &list);
                m_pSheet->m_hAssocList = ToHwnd(list);
                break;
            }
            case kPageReady:
                m_pSheet->ApplyTitleFont(GetDlgItem(kIdReadyHeading));
                ActivateReadyPage(Windows());
                break;
            case kPageFinish:
                m_pSheet->ApplyTitleFont(GetDlgItem(kIdFinishHeading));
                ActivateFinishPage(sheet, self);
                break;
            default:
                break;
        }
    }
    return PropertyPage::OnSetActive();
}

LRESULT CWizPropertyPage::OnWizardBack() {
    return NextEnabledPageId(false);
}

LRESULT CWizPropertyPage::OnWizardNext() {
    if (!m_pSheet) return kStayOnPage;
    const WindowHandle sheet = ToHandle(m_pSheet->GetSafeHwnd());
    ApplyButtonStates(sheet, WizardMoment::NextPressed);
    switch (ActiveIndex()) {
        case kPageWelcome:
            if (!CheckInstallFolder(ToHandle(GetSafeHwnd()), sheet)) return kStayOnPage;
            break;
        case kPageReady: {
            InstallSteps steps(m_pSheet->GetSafeHwnd());
            const int result = InstallFromReadyPage(Windows(), steps, &RunInstall);
            if (result != kGoOnToNextPage) return result;
            m_pSheet->NoteInstallSucceeded();
            break;
        }
        default:
            break;
    }
    return NextEnabledPageId(true);
}

bool CWizPropertyPage::OnButtonClicked(int controlId) {
    switch (controlId) {
        case kIdBrowseButton:
            OnBrowse();
            return true;
        case kIdDesktopBox:
        case kIdThumbnailsBox:
        case kIdStartMenuBox:
            OnShortcutBox();
            return true;
        case kIdUncheckAllButton:
            OnUncheckAll();
            return true;
        case kIdSelectAllButton:
            OnSelectAll();
            return true;
        case kIdSelectNoneButton:
            OnSelectNone();
            return true;
        case kIdImagesOnlyButton:
            OnImagesOnly();
            return true;
        default:
            return false;
    }
}

void CWizPropertyPage::OnBrowse() {
    ::OnBrowse(ToHandle(GetSafeHwnd()), ToHandle(::GetActiveWindow()), &BrowseForInstallFolder);
}

void CWizPropertyPage::OnShortcutBox() {
    ::OnShortcutBox(ToHandle(GetSafeHwnd()));
}

void CWizPropertyPage::OnUncheckAll() {
    ::OnUncheckAll(ToHandle(GetSafeHwnd()));
}

void CWizPropertyPage::OnSelectAll() {
    if (m_pSheet) ::OnSelectAll(ToHandle(m_pSheet->m_hAssocList));
}

void CWizPropertyPage::OnSelectNone() {
    if (m_pSheet) ::OnSelectNone(ToHandle(m_pSheet->m_hAssocList));
}

void CWizPropertyPage::OnImagesOnly() {
    if (m_pSheet) ::OnImagesOnly(ToHandle(m_pSheet->m_hAssocList));
}

bool BrowseForInstallFolder(WindowHandle owner, char* path) {
    char title[kBrowseTitleSize] = "";
    Sys().LoadStringResource(IDS_INSTALL_FOLDER, title, kBrowseTitleSize);
    char displayName[MAX_PATH] = "";
    BROWSEINFOA info{};
    info.hwndOwner = ToHwnd(owner);
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(path);
    PIDLIST_ABSOLUTE item = ::SHBrowseForFolderA(&info);
    if (!item) return false;
    // The chosen path goes to a copy first: a failed conversion must not leave
    // path half-written.
    char chosen[MAX_PATH] = "";
    const bool found = ::SHGetPathFromIDListA(item, chosen) != FALSE;
    ::CoTaskMemFree(item);
    if (!found) return false;
    std::memcpy(path, chosen, sizeof chosen);
    AppendBackslash(path);
    return true;
}

// Nothing may unwind into the shell's dialog: the Windows builds have no exceptions.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data != 0) {
        char selection[kPathBufferSize];
        MakeBrowsePreselection(reinterpret_cast<const char*>(data), selection);
        ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(selection));
    }
    return 0;
}
