// The wizard sheet: one object for the life of the process, which owns the title
// font and the two label controls that pages bind to. It asks the user before Exit
// or a system close ends the wizard, and carries out the Done actions on the last
// page; the decisions themselves are the portable rules of WizardRules.h.
#pragma once

#include "framework/GdiObjects.h"
#include "framework/PropertySheet.h"
#include "system/win32/WindowsApi.h"
#include "wizard/win/ColorLabel.h"
#include "wizard/win/LinkLabel.h"

class CWizPropertyPage;

class CWizPropertySheet : public PropertySheet {
public:
    // Caption "Pixmora Setup", no parent, page 0 first, wizard mode.
    CWizPropertySheet();
    ~CWizPropertySheet() override = default;

    // Adds the page to the sheet and makes the page know its sheet. The only way in:
    // every page of this sheet is a CWizPropertyPage.
    void AddWizardPage(CWizPropertyPage* page);
    CWizPropertyPage* GetWizardPage(int index) const;

    // Makes m_fontTitle for the running system; false (font unchanged) when the
    // system refuses to create it.
    bool CreateTitleFont();

    // Sets the title font on a heading control of a page and redraws it.
    void ApplyTitleFont(HWND heading) const;

    // True once an install of this run went through.
    bool InstallSucceeded() const { return m_bInstallSucceeded; }
    void NoteInstallSucceeded() { m_bInstallSucceeded = true; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

    GdiFont m_fontTitle;
    HWND m_hAssocList = nullptr;
    CLinkLabel m_linkLicense;
    CColorLabel m_labelInstalling;

private:
    using PropertySheet::AddPage;

    HWND PageWindow(int index) const;

    bool m_bInstallSucceeded = false;
};

// The one sheet of the process. It is constructed before the application object
// and destroyed after it.
CWizPropertySheet& TheWizardSheet();
