// A modal property sheet (PropertySheetA) over PropertyPage objects. Pages are built
// from dialog resources by template id, so a page hook that returns a template id
// makes the sheet jump to that page. The sheet window is subclassed
// (SetWindowSubclass) for WM_COMMAND, WM_SYSCOMMAND and WM_TIMER.
#pragma once

#include "framework/CommonControls.h"

class PropertyPage;

class PropertySheet {
public:
    static constexpr int kMaxPages = 8;
    static constexpr int kCaptionSize = 260;  // a longer caption is cut

    PropertySheet(const char* caption, HWND parent, int startPage);
    virtual ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    void AddFlags(DWORD pshFlags);
    // The sheet does not own its pages; they must outlive DoModal. A page past
    // kMaxPages is refused.
    void AddPage(PropertyPage* page);
    // Runs the sheet until it ends; PropertySheetA's result (-1 when it failed).
    INT_PTR DoModal();

    // The index of the page being shown. While a page is being created or activated
    // it is already that page's index.
    int GetActiveIndex() const { return m_activeIndex; }
    int GetPageCount() const { return m_pageCount; }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;  // -1 when not one of ours
    HWND GetSafeHwnd() const { return m_hWnd; }
    // A control of the sheet itself (12323 Back, 12324 Next, 2 Cancel).
    HWND GetDlgItem(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }
    void SetWindowTextA(const char* text);

    // Called once, when the sheet window exists with its buttons and is subclassed.
    virtual BOOL OnInitDialog();
    // TRUE: handled. FALSE, and the default, pass the command to the sheet's own
    // procedure, which ends the modal run for id 2.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnTimer(UINT_PTR id);

protected:
    // The sheet's own handling; they return TRUE / nothing once passed on.
    BOOL DefaultOnCommand(WPARAM wParam, LPARAM lParam);
    void DefaultOnSysCommand(UINT id, LPARAM lParam);

private:
    friend class PropertyPage;

    static int CALLBACK SheetCallback(HWND window, UINT message, LPARAM lParam);
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR refData);
    // Subclasses the sheet window and runs OnInitDialog, the first time only.
    void AttachWindow(HWND window);
    void SetActiveIndex(int index) { m_activeIndex = index; }

    char m_caption[kCaptionSize] = "";
    HWND m_hWndParent;
    int m_startPage;
    DWORD m_flags = 0;
    PropertyPage* m_pages[kMaxPages] = {};
    int m_pageCount = 0;
    HWND m_hWnd = nullptr;
    int m_activeIndex = 0;
};
