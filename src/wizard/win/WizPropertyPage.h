// The one page class behind every wizard page. Each handler looks up the active
// page's row in kPageRows and does that page's work, which lives in the portable
// page rules (WelcomePage.h, WhatsNewPage.h, AssocPage.h, ReadyPage.h,
// FinishPage.h); this class only supplies window handles and the few steps that
// need the window system itself.
#pragma once

#include "framework/PropertyPage.h"
#include "system/SystemServices.h"
#include "system/win32/WindowsApi.h"
#include "wizard/ReadyPage.h"

class CWizPropertySheet;

class CWizPropertyPage : public PropertyPage {
public:
    CWizPropertyPage() = default;

    void DoDataExchange(DataExchange* dx) override;
    BOOL OnSetActive() override;
    // Both end with the navigation rule: a template id to go to, or -1 to stay.
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    bool OnButtonClicked(int controlId) override;

    // The template id of the nearest enabled page after (forward) or before the
    // active page, or -1 when there is none.
    virtual int NextEnabledPageId(bool forward);
    bool IsEnabled() const { return m_bEnabled; }

    // Only the Welcome page uses it: its defaults apply on the first activation.
    bool m_bFirstActivation = true;
    // Decides which pages navigation may land on; nothing clears it.
    bool m_bEnabled = true;
    CWizPropertySheet* m_pSheet = nullptr;

    // What each page does, one row per page in page order: the controls it binds when
    // they are exchanged, its work on every activation, and its check or work when
    // Next is pressed (kGoOnToNextPage moves on; anything else is Next's result).
    // exchange and next may be null. A new page is a row here, a dialog template
    // and a rules file.
    struct PageRow {
        void (*exchange)(CWizPropertyPage& page, DataExchange* dx);
        void (*activate)(CWizPropertyPage& page);
        LRESULT (*next)(CWizPropertyPage& page);
    };
    static const PageRow kPageRows[];

private:
    static void ExchangeWelcome(CWizPropertyPage& page, DataExchange* dx);
    static void ActivateWelcome(CWizPropertyPage& page);
    static LRESULT NextFromWelcome(CWizPropertyPage& page);
    static void ActivateWhatsNew(CWizPropertyPage& page);
    static void ActivateAssociations(CWizPropertyPage& page);
    static void ExchangeReady(CWizPropertyPage& page, DataExchange* dx);
    static void ActivateReady(CWizPropertyPage& page);
    static LRESULT NextFromReady(CWizPropertyPage& page);
    static void ActivateFinish(CWizPropertyPage& page);

    const PageRow* ActiveRow() const;
    // Call only with a sheet.
    WindowHandle SheetHandle() const;
    WindowHandle SelfHandle() const;
    int ActiveIndex() const;
    WindowHandle PageHandle(int index) const;
    // The windows the Ready page reads from; call only with a sheet.
    WizardWindows Windows() const;
};

// The shell's folder dialog for owner, titled with string 8, file-system folders
// only. path (260 bytes) holds the current folder on entry and, on success, the
// chosen one ending in a backslash. False when cancelled or the choice has no
// file-system path.
bool BrowseForInstallFolder(WindowHandle owner, char* path);

// Opens the folder dialog at the folder passed as data; always 0.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM parameter, LPARAM data);
