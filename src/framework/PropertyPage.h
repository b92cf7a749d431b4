// One page of a PropertySheet, built from a dialog resource. The page's dialog
// procedure turns the sheet's notifications into the virtual hooks below.
//
// The page contract:
// - OnSetActive: TRUE accepts the activation (FALSE refuses it).
// - OnKillActive: TRUE lets the page be left.
// - OnWizardNext / OnWizardBack: -1 stays on the page, a dialog template id jumps
//   to the page built from it, 0 goes to the next or previous page.
// Results reach the sheet through DWLP_MSGRESULT with the procedure returning TRUE.
//
// DoDataExchange runs at the page's WM_INITDIALOG (the page is the sheet's active
// page by then), again before OnSetActive on every later activation, and when the
// page is left (PSN_KILLACTIVE, before OnKillActive).
#pragma once

#include "framework/CommonControls.h"

class PropertySheet;
class PropertyPage;
class StaticControl;

struct DataExchange {
    PropertyPage* page;
    HWND dialog;
    bool saving;  // true when the page is being left
};

// Binds control (by its id on the page being exchanged) to the object the first
// time; later calls, while the object is still bound, do nothing.
void DDX_Control(DataExchange* dx, int controlId, StaticControl& control);

class PropertyPage {
public:
    PropertyPage() = default;
    virtual ~PropertyPage() = default;
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    // captionId 0: the title comes from the dialog template.
    void Construct(int templateId, int captionId);
    int GetTemplateId() const { return m_templateId; }
    int GetCaptionId() const { return m_captionId; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    HWND GetDlgItem(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }
    // The sheet the page was added to, or null.
    PropertySheet* GetParentSheet() const { return m_pParentSheet; }

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual LRESULT OnWizardNext();
    virtual LRESULT OnWizardBack();
    virtual void DoDataExchange(DataExchange* dx);
    virtual BOOL OnInitDialog();
    // BN_CLICKED of a control of the page; true when handled.
    virtual bool OnButtonClicked(int controlId);

    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class PropertySheet;

    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleNotify(const NMHDR& header);
    INT_PTR HandleCommand(WPARAM wParam, LPARAM lParam);
    void Exchange(bool saving);
    INT_PTR Result(LRESULT value);  // stores value as the message's result
    void BecomeActive();

    int m_templateId = 0;
    int m_captionId = 0;
    HWND m_hWnd = nullptr;
    PropertySheet* m_pParentSheet = nullptr;
    bool m_bInitialised = false;  // WM_INITDIALOG has run its data exchange
    bool m_bSeenActivation = false;
};
