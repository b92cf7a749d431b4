/*
 * Serves every wizard page through a single class. The sheet's active index selects a row of
 * kPageRows, and DoDataExchange, OnSetActive and OnWizardNext call that row's exchange, activate
 * and next functions. The rows pass window handles to the portable page rules. WelcomeSteps and
 * InstallSteps supply the few steps that need real windows. Back and Next end in
 * NextEnabledPageId, which builds a slot for each page from the sheet and lets the shared rule
 * choose a template id. Every handler depends on m_pSheet, which AddWizardPage sets.
 */
#include "wizard/win/WizPropertyPage.h"

#include <cstring>
#include <iterator>

#include "install/PathText.h"
#include "shared/BuildConfig.h"
#include "shared/Strings.h"
#include "wizard/AssocPage.h"
#include "wizard/BoxInstallReporter.h"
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
    // Lives only for one ActivateWelcome call and holds references to that call's sheet and page.
    WelcomeSteps(CWizPropertySheet& sheet, HWND page) : m_sheet(sheet), m_page(page) {}
    void SetSheetIcon() override {
        // The icon comes from the running executable's own resources and is set as the sheet's
        // large icon.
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
    // Holds the sheet window, because the title timer is sent to the sheet, whose OnTimer restores
    // the caption.
    explicit InstallSteps(HWND sheet) : m_sheet(sheet) {}
    void PaintNow(WindowHandle window) override { ::UpdateWindow(ToHwnd(window)); }
    void StartTitleTimer() override { ::SetTimer(m_sheet, kTitleTimerId, kTitleTimerPeriodMs, nullptr); }
    void StopTitleTimer() override { ::KillTimer(m_sheet, kTitleTimerId); }

private:
    HWND m_sheet;
};

}  // namespace

int CWizPropertyPage::ActiveIndex() const {
    // Gives -1 without a sheet, which makes ActiveRow return null.
    return m_pSheet ? m_pSheet->GetActiveIndex() : -1;
}

WindowHandle CWizPropertyPage::PageHandle(int index) const {
    PropertyPage* page = m_pSheet ? m_pSheet->GetPage(index) : nullptr;
    // Gives 0 when there is no sheet or no page at that index.
    return page ? ToHandle(page->GetSafeHwnd()) : 0;
}

WizardWindows CWizPropertyPage::Windows() const {
    WizardWindows windows;
    windows.sheet = ToHandle(m_pSheet->GetSafeHwnd());
    windows.welcomePage = PageHandle(kPageWelcome);
    windows.assocPage = PageHandle(kPageAssociations);
    windows.readyPage = PageHandle(kPageReady);
    // Null until ActivateAssociations has stored a list handle in the sheet.
    windows.assocList = ToHandle(m_pSheet->m_hAssocList);
    return windows;
}

int CWizPropertyPage::NextEnabledPageId(bool forward) {
    if (!m_pSheet) return kStayOnPage;
    PageSlot slots[kPageCount];
    // Only the first kPageCount pages are considered, so slots can never overflow.
    const int count = m_pSheet->GetPageCount() < kPageCount ? m_pSheet->GetPageCount() : kPageCount;
    for (int i = 0; i < count; ++i) {
        // The static cast in GetWizardPage holds because AddWizardPage is the only way to add a
        // page.
        const CWizPropertyPage* page = m_pSheet->GetWizardPage(i);
        slots[i] = {page->GetTemplateId(), page->IsEnabled()};
    }
    return ::NextEnabledPageId(slots, count, ActiveIndex(), forward);
}

// --- The pages, one row each ---------------------------------------------------------

void CWizPropertyPage::ExchangeWelcome(CWizPropertyPage& page, DataExchange* dx) {
    // The link belongs to the sheet, not to the page, so it outlives page switches. Every exchange
    // re-binds it, and SetUnderlineMode returns early once the mode is already UNDERLINE_ALWAYS.
    CLinkLabel& link = page.m_pSheet->m_linkLicense;
    DDX_Control(dx, kIdLicenseLink, link);
    link.SetUnderlineMode(UNDERLINE_ALWAYS);
    link.SetAddress(PIXMORA_LICENSE_URL);
}

void CWizPropertyPage::ActivateWelcome(CWizPropertyPage& page) {
    WelcomeSteps steps(*page.m_pSheet, page.GetSafeHwnd());
    ActivateWelcomePage(page.SheetHandle(), page.SelfHandle(), page.m_bFirstActivation, steps);
}

LRESULT CWizPropertyPage::NextFromWelcome(CWizPropertyPage& page) {
    // A failed folder check keeps the user on Welcome.
    return CheckInstallFolder(page.SelfHandle(), page.SheetHandle()) ? kGoOnToNextPage : kStayOnPage;
}

void CWizPropertyPage::ActivateWhatsNew(CWizPropertyPage& page) {
    ShowWhatsNewText(page.SelfHandle());
}

void CWizPropertyPage::ActivateAssociations(CWizPropertyPage& page) {
    // The stored handle goes in, and whatever InitAssocList leaves comes back out, so the list
    // handle persists in the sheet across activations.
    WindowHandle list = ToHandle(page.m_pSheet->m_hAssocList);
    InitAssocList(page.SelfHandle(), &list);
    page.m_pSheet->m_hAssocList = ToHwnd(list);
}

void CWizPropertyPage::ExchangeReady(CWizPropertyPage& page, DataExchange* dx) {
    CColorLabel& notice = page.m_pSheet->m_labelInstalling;
    DDX_Control(dx, kIdInstallingNotice, notice);
    // Red text, then a bold 18-high Arial face, matching what the label test checks.
    notice.SetTextColor(kNoticeColor, false);
    notice.SetBold(true, true);
    notice.SetFace("Arial", kNoticeHeight, true);
}

void CWizPropertyPage::ActivateReady(CWizPropertyPage& page) {
    page.m_pSheet->ApplyTitleFont(page.GetDlgItem(kIdReadyHeading));
    ActivateReadyPage(page.Windows());
}

LRESULT CWizPropertyPage::NextFromReady(CWizPropertyPage& page) {
    InstallSteps steps(page.m_pSheet->GetSafeHwnd());
    const int result = InstallFromReadyPage(page.Windows(), steps, &RunInstallWithBoxes);
    // This flag is what RunWizard turns into exit status 0.
    if (result == kGoOnToNextPage) page.m_pSheet->NoteInstallSucceeded();
    return result;
}

void CWizPropertyPage::ActivateFinish(CWizPropertyPage& page) {
    page.m_pSheet->ApplyTitleFont(page.GetDlgItem(kIdFinishHeading));
    ActivateFinishPage(page.SheetHandle(), page.SelfHandle());
}

// In page order (kPageWelcome ... kPageFinish).
const CWizPropertyPage::PageRow CWizPropertyPage::kPageRows[] = {
    {&ExchangeWelcome, &ActivateWelcome, &NextFromWelcome},
    {nullptr, &ActivateWhatsNew, nullptr},
    {nullptr, &ActivateAssociations, nullptr},
    {&ExchangeReady, &ActivateReady, &NextFromReady},
    {nullptr, &ActivateFinish, nullptr},
};
// Adding a page to kPageCount without a matching row stops the build.
static_assert(std::size(CWizPropertyPage::kPageRows) == kPageCount, "one row per wizard page");

// --- Handlers -------------------------------------------------------------------------

const CWizPropertyPage::PageRow* CWizPropertyPage::ActiveRow() const {
    const int index = ActiveIndex();
    // Any index outside the table gives no row, and the handlers then skip the page's work.
    return index >= 0 && index < kPageCount ? &kPageRows[index] : nullptr;
}

WindowHandle CWizPropertyPage::SheetHandle() const {
    return ToHandle(m_pSheet->GetSafeHwnd());
}

WindowHandle CWizPropertyPage::SelfHandle() const {
    return ToHandle(GetSafeHwnd());
}

void CWizPropertyPage::DoDataExchange(DataExchange* dx) {
    PropertyPage::DoDataExchange(dx);
    if (!m_pSheet) return;
    // The row is picked from the sheet's active index, not from this page's own template id.
    const PageRow* row = ActiveRow();
    if (row && row->exchange) row->exchange(*this, dx);
}

BOOL CWizPropertyPage::OnSetActive() {
    if (m_pSheet) {
        const PageRow* row = ActiveRow();
        // The table gives every row an activate function, so only a null row is skipped.
        if (row) row->activate(*this);
    }
    return PropertyPage::OnSetActive();
}

LRESULT CWizPropertyPage::OnWizardBack() {
    return NextEnabledPageId(false);
}

LRESULT CWizPropertyPage::OnWizardNext() {
    if (!m_pSheet) return kStayOnPage;
    // Button states are updated before the page's own check runs, even if Next then stays.
    ApplyButtonStates(SheetHandle(), WizardMoment::NextPressed);
    const PageRow* row = ActiveRow();
    if (row && row->next) {
        const LRESULT result = row->next(*this);
        // For example, -1 from a failed check is returned as it is, and navigation is skipped.
        if (result != kGoOnToNextPage) return result;
    }
    return NextEnabledPageId(true);
}

// Reports true for every button it knows, even when a list button does nothing because there is no
// sheet.
bool CWizPropertyPage::OnButtonClicked(int controlId) {
    const WindowHandle self = SelfHandle();
    const WindowHandle list = m_pSheet ? ToHandle(m_pSheet->m_hAssocList) : 0;
    switch (controlId) {
        case kIdBrowseButton:
            // The window active at the moment of the click becomes the dialog's owner.
            OnBrowse(self, ToHandle(::GetActiveWindow()), &BrowseForInstallFolder);
            return true;
        case kIdDesktopBox:
        case kIdThumbnailsBox:
        case kIdStartMenuBox:
            OnShortcutBox(self);
            return true;
        case kIdUncheckAllButton:
            OnUncheckAll(self);
            return true;
        case kIdSelectAllButton:
            if (m_pSheet) OnSelectAll(list);
            return true;
        case kIdSelectNoneButton:
            if (m_pSheet) OnSelectNone(list);
            return true;
        case kIdImagesOnlyButton:
            if (m_pSheet) OnImagesOnly(list);
            return true;
        default:
            return false;
    }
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
    // The current folder reaches BrowseCallback this way so it can preselect it.
    info.lParam = reinterpret_cast<LPARAM>(path);
    // Null means the user cancelled the dialog.
    PIDLIST_ABSOLUTE item = ::SHBrowseForFolderA(&info);
    if (!item) return false;
    // The chosen path goes to a copy first: a failed conversion must not leave
    // path half-written.
    char chosen[MAX_PATH] = "";
    const bool found = ::SHGetPathFromIDListA(item, chosen) != FALSE;
    ::CoTaskMemFree(item);
    if (!found) return false;
    // Copies the whole MAX_PATH buffer, so path must hold at least that many bytes.
    std::memcpy(path, chosen, sizeof chosen);
    AppendBackslash(path);
    return true;
}

// Nothing may unwind into the shell's dialog: the Windows builds have no exceptions.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
    // Acts only when the dialog is initialised, and a zero data value means there is nothing to
    // preselect.
    if (message == BFFM_INITIALIZED && data != 0) {
        char selection[kPathBufferSize];
        MakeBrowsePreselection(reinterpret_cast<const char*>(data), selection);
        ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(selection));
    }
    return 0;
}
