/*
 * Runs a modal property sheet over borrowed PropertyPage objects. DoModal turns the page array
 * into PROPSHEETPAGEA descriptions whose lParam is the page object, then calls PropertySheetA. The
 * sheet window is attached from the PSCB_INITIALIZED callback or the first page activation,
 * whichever comes first, by subclassing it so the command, system-command and timer hooks see
 * those messages.
 */
#include "framework/PropertySheet.h"

#include <cstdio>

#include "framework/CommonControls.h"
#include "framework/PropertyPage.h"

namespace {
constexpr UINT_PTR kSheetSubclassId = 0x505853;

// The sheet whose PropertySheetA call is running. The sheet callback has no
// reference data of its own, and one thread runs one modal sheet at a time.
PropertySheet* g_sheetBeingCreated = nullptr;
}  // namespace

PropertySheet::PropertySheet(const char* caption, HWND parent, int startPage)
    : m_hWndParent(parent), m_startPage(startPage) {
    // Copied with snprintf, the caption is always terminated and cut at kCaptionSize - 1
    // characters; a null caption becomes empty.
    std::snprintf(m_caption, sizeof m_caption, "%s", caption ? caption : "");
}

PropertySheet::~PropertySheet() {
    if (m_hWnd) ::RemoveWindowSubclass(m_hWnd, &PropertySheet::SubclassProc, kSheetSubclassId);
}

void PropertySheet::AddFlags(DWORD pshFlags) {
    m_flags |= pshFlags;
}

void PropertySheet::AddPage(PropertyPage* page) {
    if (!page || m_pageCount == kMaxPages) return;
    m_pages[m_pageCount++] = page;
    page->m_pParentSheet = this;
}

PropertyPage* PropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_pages[index];
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const {
    for (int i = 0; i < m_pageCount; ++i) {
        if (m_pages[i] == page) return i;
    }
    return -1;
}

INT_PTR PropertySheet::DoModal() {
    // A sheet with no pages, or one whose window still exists (a call from inside its own run),
    // refuses to start.
    if (m_pageCount == 0 || m_hWnd) return -1;
    PROPSHEETPAGEA pages[kMaxPages];
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    for (int i = 0; i < m_pageCount; ++i) {
        PropertyPage* page = m_pages[i];
        PROPSHEETPAGEA& p = pages[i];
        p = PROPSHEETPAGEA{};
        p.dwSize = sizeof p;
        p.dwFlags = PSP_DEFAULT;
        p.hInstance = instance;
        // A template given by number is what lets a hook's template id select the page.
        p.pszTemplate = MAKEINTRESOURCEA(page->GetTemplateId());
        if (page->GetCaptionId() != 0) {
            p.dwFlags |= PSP_USETITLE;
            p.pszTitle = MAKEINTRESOURCEA(page->GetCaptionId());
        }
        p.pfnDlgProc = &PropertyPage::DialogProc;
        p.lParam = reinterpret_cast<LPARAM>(page);
        // Reset on each run so that every page binds its new window and treats its first
        // activation as following WM_INITDIALOG again.
        page->m_hWnd = nullptr;
        page->m_bInitialised = false;
        page->m_bSeenActivation = false;
    }

    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_USECALLBACK is always set, because attaching the window relies on SheetCallback; the
    // caller's flags are ORed on top.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | m_flags;
    header.hwndParent = m_hWndParent;
    header.hInstance = instance;
    header.pszCaption = m_caption;
    header.nPages = static_cast<UINT>(m_pageCount);
    // An out-of-range start page falls back to the first: startPage 5 with three pages starts at
    // 0.
    header.nStartPage =
        (m_startPage >= 0 && m_startPage < GetPageCount()) ? static_cast<UINT>(m_startPage) : 0;
    header.ppsp = pages;
    header.pfnCallback = &PropertySheet::SheetCallback;

    // Set before the call so that a page created during PropertySheetA already sees the start
    // index.
    m_activeIndex = static_cast<int>(header.nStartPage);
    // The previous value is restored afterwards, so a sheet run from inside another sheet's run
    // leaves the outer one's pointer as it was.
    PropertySheet* outer = g_sheetBeingCreated;
    g_sheetBeingCreated = this;
    INT_PTR result = ::PropertySheetA(&header);
    g_sheetBeingCreated = outer;
    m_hWnd = nullptr;  // the window is gone; its WM_NCDESTROY removed the subclass
    return result;
}

void PropertySheet::SetWindowTextA(const char* text) {
    if (m_hWnd) ::SetWindowTextA(m_hWnd, text);
}

BOOL PropertySheet::OnInitDialog() {
    return TRUE;
}

BOOL PropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    return DefaultOnCommand(wParam, lParam);
}

void PropertySheet::OnSysCommand(UINT id, LPARAM lParam) {
    DefaultOnSysCommand(id, lParam);
}

void PropertySheet::OnTimer(UINT_PTR id) {
    if (m_hWnd) ::DefSubclassProc(m_hWnd, WM_TIMER, id, 0);
}

// Returns TRUE whether or not a window exists, so SubclassProc never passes the command on a
// second time.
BOOL PropertySheet::DefaultOnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_hWnd) ::DefSubclassProc(m_hWnd, WM_COMMAND, wParam, lParam);
    return TRUE;
}

void PropertySheet::DefaultOnSysCommand(UINT id, LPARAM lParam) {
    if (m_hWnd) ::DefSubclassProc(m_hWnd, WM_SYSCOMMAND, id, lParam);
}

void PropertySheet::AttachWindow(HWND window) {
    // Only the first of the two attach paths acts; a failed subclass leaves m_hWnd null, so the
    // other path can still attach.
    if (m_hWnd || !window) return;
    if (!::SetWindowSubclass(window, &PropertySheet::SubclassProc, kSheetSubclassId,
                             reinterpret_cast<DWORD_PTR>(this))) {
        return;
    }
    m_hWnd = window;
    OnInitDialog();
}

int CALLBACK PropertySheet::SheetCallback(HWND window, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED && g_sheetBeingCreated) {
        g_sheetBeingCreated->AttachWindow(window);
    }
    return 0;
}

LRESULT CALLBACK PropertySheet::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR, DWORD_PTR refData) {
    auto* self = reinterpret_cast<PropertySheet*>(refData);
    switch (message) {
        case WM_COMMAND:
            if (!self->OnCommand(wParam, lParam)) return ::DefSubclassProc(window, message, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            self->OnSysCommand(static_cast<UINT>(wParam), lParam);
            return 0;
        case WM_TIMER:
            self->OnTimer(static_cast<UINT_PTR>(wParam));
            return 0;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(window, &PropertySheet::SubclassProc, kSheetSubclassId);
            // Cleared so that the destructor does not try to remove a subclass from a window that
            // is gone.
            self->m_hWnd = nullptr;
            break;
        default:
            break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}
