/*
 * Routes each page dialog's messages to its PropertyPage object. DialogProc takes the object from
 * the page description at WM_INITDIALOG, keeps it in DWLP_USER and reads it back until
 * WM_NCDESTROY clears it. The handlers turn sheet notifications into the virtual hooks, run
 * DoDataExchange around them, and report results through Result.
 */
#include "framework/PropertyPage.h"

#include "framework/CommonControls.h"
#include "framework/PropertySheet.h"
#include "framework/StaticControl.h"

void DDX_Control(DataExchange* dx, int controlId, StaticControl& control) {
    // With no dialog there is nothing to find; an object still bound keeps its control, so the
    // exchanges on later activations bind it only once.
    if (!dx || !dx->dialog || control.GetSafeHwnd()) return;
    if (HWND window = ::GetDlgItem(dx->dialog, controlId)) control.SubclassWindow(window);
}

void PropertyPage::Construct(int templateId, int captionId) {
    m_templateId = templateId;
    m_captionId = captionId;
}

BOOL PropertyPage::OnSetActive() {
    return TRUE;
}
BOOL PropertyPage::OnKillActive() {
    return TRUE;
}
LRESULT PropertyPage::OnWizardNext() {
    return 0;
}
LRESULT PropertyPage::OnWizardBack() {
    return 0;
}
void PropertyPage::DoDataExchange(DataExchange*) {}
BOOL PropertyPage::OnInitDialog() {
    return TRUE;
}
bool PropertyPage::OnButtonClicked(int) {
    return false;
}

INT_PTR CALLBACK PropertyPage::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PropertyPage* page = nullptr;
    if (message == WM_INITDIALOG) {
        // lParam is the sheet's copy of our page description; its lParam is the object.
        const auto* description = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        page = description ? reinterpret_cast<PropertyPage*>(description->lParam) : nullptr;
        // A missing object leaves DWLP_USER at zero, so every later message of this dialog is
        // refused as well.
        if (!page) return FALSE;
        ::SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
        page->m_hWnd = dialog;
    } else {
        // Messages that arrive before WM_INITDIALOG find zero here and get the dialog manager's
        // default handling.
        page = reinterpret_cast<PropertyPage*>(::GetWindowLongPtrA(dialog, DWLP_USER));
    }
    if (!page) return FALSE;
    return page->HandleMessage(message, wParam, lParam);
}

INT_PTR PropertyPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // The active index is updated first so that DoDataExchange and OnInitDialog already
            // see this page as the sheet's active page.
            BecomeActive();
            Exchange(false);
            m_bInitialised = true;
            return OnInitDialog();
        case WM_NOTIFY:
            return lParam ? HandleNotify(*reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
        case WM_COMMAND:
            return HandleCommand(wParam, lParam);
        case WM_CTLCOLORSTATIC:
            // A dialog procedure answers this message with the brush itself, not
            // through DWLP_MSGRESULT.
            if (StaticControl* control = StaticControl::FromHandle(reinterpret_cast<HWND>(lParam))) {
                if (HBRUSH brush = control->OnCtlColorReflect(reinterpret_cast<HDC>(wParam))) {
                    return reinterpret_cast<INT_PTR>(brush);
                }
            }
            return FALSE;
        // DWLP_USER is cleared so that no message after destruction reaches the object, and
        // DoModal can build the page again later.
        case WM_NCDESTROY:
            ::SetWindowLongPtrA(m_hWnd, DWLP_USER, 0);
            m_hWnd = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

INT_PTR PropertyPage::HandleNotify(const NMHDR& header) {
    switch (header.code) {
        case PSN_SETACTIVE:
            BecomeActive();
            // The first activation follows WM_INITDIALOG, which exchanged already.
            if (m_bSeenActivation) Exchange(false);
            m_bSeenActivation = true;
            // A result of -1 makes the sheet refuse the activation; 0 accepts it.
            return Result(OnSetActive() ? 0 : -1);
        case PSN_KILLACTIVE:
            Exchange(true);
            // PSN_KILLACTIVE uses the opposite sense: TRUE in DWLP_MSGRESULT keeps the page, so
            // OnKillActive's TRUE becomes FALSE.
            return Result(OnKillActive() ? FALSE : TRUE);
        case PSN_WIZNEXT:
            return Result(OnWizardNext());
        case PSN_WIZBACK:
            return Result(OnWizardBack());
        default:
            return FALSE;
    }
}

INT_PTR PropertyPage::HandleCommand(WPARAM wParam, LPARAM lParam) {
    const HWND control = reinterpret_cast<HWND>(lParam);
    const UINT code = HIWORD(wParam);
    if (!control) return FALSE;  // a menu or an accelerator
    // STN_CLICKED and BN_CLICKED are both 0: a bound static gets it as its click.
    if (code == STN_CLICKED) {
        if (StaticControl* bound = StaticControl::FromHandle(control)) {
            bound->OnClickedReflect();
            return TRUE;
        }
    }
    // A code-0 command from a control that is not bound lands here as a button click.
    if (code == BN_CLICKED) return OnButtonClicked(LOWORD(wParam)) ? TRUE : FALSE;
    return FALSE;
}

void PropertyPage::Exchange(bool saving) {
    DataExchange dx{this, m_hWnd, saving};
    DoDataExchange(&dx);
}

INT_PTR PropertyPage::Result(LRESULT value) {
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, value);
    // TRUE tells the dialog manager the message was handled, so it reads the stored result.
    return TRUE;
}

void PropertyPage::BecomeActive() {
    if (!m_pParentSheet) return;
    const int index = m_pParentSheet->GetPageIndex(this);
    // GetPageIndex gives -1 for a page not in the list, which leaves the active index as it was.
    if (index >= 0) m_pParentSheet->SetActiveIndex(index);
    // Some systems create the first page before they report the sheet as
    // initialised: the sheet is attached from whichever comes first.
    if (!m_pParentSheet->GetSafeHwnd() && m_hWnd) m_pParentSheet->AttachWindow(::GetParent(m_hWnd));
}
