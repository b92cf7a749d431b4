/*
 * Turns an existing static control into a link. PreSubclassWindow adds SS_NOTIFY, takes the
 * control's own text as the address if none was set, builds a plain and an underlined copy of the
 * control's font, sizes the window to its text and loads the hand cursor. While the pointer is
 * over the control, WindowProc swaps the cursor and a timer polls the pointer position until it
 * leaves. OnCtlColorReflect picks the text colour from the hover and visited flags, and a click
 * opens the address.
 */
#include "wizard/win/LinkLabel.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "framework/WindowText.h"
#include "shared/BoundedFormat.h"

namespace {

// The fallback runner handed to OpenAddressWith; it returns WinExec's result unchanged.
unsigned RunCommand(const char* command, int showCommand) {
    return ::WinExec(command, static_cast<UINT>(showCommand));
}

}  // namespace

// Only the cursor is destroyed here, because it is this object's own copy from LoadLinkCursor.
CLinkLabel::~CLinkLabel() {
    if (m_hLinkCursor) ::DestroyCursor(m_hLinkCursor);
}

void CLinkLabel::PreSubclassWindow() {
    const HWND window = GetSafeHwnd();
    // Without SS_NOTIFY a static lets clicks through to its parent's background and
    // gets no mouse messages at all.
    ::SetWindowLongA(window, GWL_STYLE, ::GetWindowLongA(window, GWL_STYLE) | SS_NOTIFY);
    // An address set before subclassing wins over the control's text.
    if (!m_address) StoreAddress(WindowText(window).Get());
    LOGFONTA description;
    // If the font cannot be described, both fonts stay empty and SetControlFont ignores them, so
    // the control keeps its dialog font.
    if (GetWindowFontDescription(window, &description)) {
        m_fontPlain.Create(description);
        description.lfUnderline = 1;
        m_fontUnderlined.Create(description);
    }
    FitToText();
    LoadLinkCursor();
    StaticControl::PreSubclassWindow();
}

void CLinkLabel::SetAddress(const char* address) {
    // Null is stored as an empty address.
    StoreAddress(address ? address : "");
    if (GetSafeHwnd()) FitToText();
}

void CLinkLabel::StoreAddress(const char* address) {
    const std::size_t size = std::strlen(address) + 1;
    // On allocation failure reset leaves the pointer null, and GetAddress then returns "".
    m_address.reset(new (std::nothrow) char[size]);
    if (m_address) std::memcpy(m_address.get(), address, size);
}

void CLinkLabel::SetUnderlineMode(int mode) {
    if (mode == m_underlineMode) return;
    if (GetSafeHwnd()) {
        // The font only changes when the window exists; without a window only the mode is kept,
        // and PreSubclassWindow never applies it.
        SetControlFont(mode == UNDERLINE_ALWAYS ? m_fontUnderlined : m_fontPlain);
        InvalidateAll();
    }
    m_underlineMode = mode;
}

void CLinkLabel::MarkVisited(bool visited) {
    m_bVisited = visited;
    if (GetSafeHwnd()) InvalidateAll();
}

// Both rectangles are moved into the parent's coordinates so FitLinkRect can compare the outer and
// client sizes. The text is measured with the underlined font when one exists. If there is no DC,
// the size does not change.
void CLinkLabel::FitToText() {
    const HWND window = GetSafeHwnd();
    if (!window || !m_bAutoSize) return;
    RECT outer, client;
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    ::ClientToScreen(window, reinterpret_cast<POINT*>(&client.left));
    ::ClientToScreen(window, reinterpret_cast<POINT*>(&client.right));
    if (HWND parent = ::GetParent(window)) {
        ::ScreenToClient(parent, reinterpret_cast<POINT*>(&outer.left));
        ::ScreenToClient(parent, reinterpret_cast<POINT*>(&outer.right));
        ::ScreenToClient(parent, reinterpret_cast<POINT*>(&client.left));
        ::ScreenToClient(parent, reinterpret_cast<POINT*>(&client.right));
    }
    const WindowText text(window);
    SIZE extent{0, 0};
    {
        WindowDC dc(window);
        if (!dc) return;
        HGDIOBJ previous = m_fontUnderlined ? ::SelectObject(dc.Get(), m_fontUnderlined.Get()) : nullptr;
        ::GetTextExtentPoint32A(dc.Get(), text.Get(), text.Length(), &extent);
        if (previous) ::SelectObject(dc.Get(), previous);
    }
    const LabelRect fitted =
        FitLinkRect({outer.left, outer.top, outer.right, outer.bottom}, client.right - client.left,
                    client.bottom - client.top, extent.cx, extent.cy,
                    static_cast<std::uint32_t>(::GetWindowLongA(window, GWL_STYLE)));
    ::SetWindowPos(window, nullptr, fitted.left, fitted.top, fitted.Width(), fitted.Height(), SWP_NOZORDER);
}

void CLinkLabel::LoadLinkCursor() {
    // Loads the cursor at most once. Any failure leaves it null, and WM_SETCURSOR then keeps the
    // pointer's current shape.
    if (m_hLinkCursor) return;
    char windows[MAX_PATH];
    const unsigned length = Sys().WindowsDirectory(windows, sizeof windows);
    // A zero length means failure, and a length at or above the buffer size means the directory
    // did not fit.
    if (length == 0 || length >= sizeof windows) return;
    char path[MAX_PATH];
    if (!FormatBounded(path, sizeof path, "%s\\winhlp32.exe", windows)) return;
    HMODULE module = ::LoadLibraryA(path);
    if (!module) return;
    if (HCURSOR cursor = ::LoadCursorA(module, MAKEINTRESOURCEA(kLinkCursorId))) {
        // A copy, because the module's own cursor goes when the module is released.
        m_hLinkCursor = static_cast<HCURSOR>(::CopyIcon(cursor));
    }
    ::FreeLibrary(module);
}

// Uses the desktop window as the owner for opening, and treats a null address as empty.
int CLinkLabel::OpenAddress(const char* address, int showCommand) {
    const auto desktop = reinterpret_cast<WindowHandle>(::GetDesktopWindow());
    return static_cast<int>(OpenAddressWith(address ? address : "", showCommand, desktop, &RunCommand));
}

void CLinkLabel::DestroyWindow() {
    // The timer is killed while the handle still exists, so no WM_TIMER reaches a destroyed
    // window.
    if (GetSafeHwnd()) ::KillTimer(GetSafeHwnd(), m_timerId);
    StaticControl::DestroyWindow();
}

LRESULT CLinkLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETCURSOR:
            if (!m_hLinkCursor) return FALSE;  // the pointer keeps the shape it has
            ::SetCursor(m_hLinkCursor);
            return TRUE;
        case WM_MOUSEMOVE:
            OnMouseMove();
            break;
        case WM_TIMER:
            OnTimer();
            break;
        // Fills the client area with the button-face colour. It returns TRUE even if the brush
        // cannot be made, so default erasing never runs.
        case WM_ERASEBKGND: {
            RECT client;
            ::GetClientRect(GetSafeHwnd(), &client);
            GdiBrush face;
            if (face.CreateSolid(::GetSysColor(COLOR_BTNFACE))) {
                ::FillRect(reinterpret_cast<HDC>(wParam), &client, face.Get());
            }
            return TRUE;
        }
        default:
            break;
    }
    return Default(message, wParam, lParam);
}

HBRUSH CLinkLabel::OnCtlColorReflect(HDC dc) {
    ::SetTextColor(dc, ChooseLinkColor(m_bHovering, m_bVisited, m_colorLink, m_colorVisited, m_colorHover));
    ::SetBkMode(dc, TRANSPARENT);
    // The hollow brush: the static paints no background; WM_ERASEBKGND did.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CLinkLabel::OnClicked() {
    m_bHovering = false;
    const int result = OpenAddress(GetAddress(), SW_SHOW);
    // Opening succeeds only when the result is above 32. Otherwise visited stays false and the
    // user hears a warning beep.
    m_bVisited = result > 32;
    if (result > 32) {
        MarkVisited(true);
    } else {
        ::MessageBeep(MB_ICONWARNING);
    }
}

void CLinkLabel::OnMouseMove() {
    // Only the first move starts the poll. Later moves do nothing until OnTimer sees the pointer
    // leave.
    if (m_bHovering) return;
    m_bHovering = true;
    if (m_underlineMode == UNDERLINE_HOVER) SetControlFont(m_fontUnderlined);
    InvalidateAll();
    ::SetTimer(GetSafeHwnd(), m_timerId, kLinkPollMilliseconds, nullptr);
}

void CLinkLabel::OnTimer() {
    const HWND window = GetSafeHwnd();
    const DWORD position = ::GetMessagePos();
    // The coordinates go through short so that positions left of or above the primary monitor stay
    // negative. For example, x = -5 arrives as 0xFFFB and becomes -5.
    POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ::ScreenToClient(window, &point);
    RECT client;
    ::GetClientRect(window, &client);
    if (::PtInRect(&client, point)) return;
    m_bHovering = false;
    ::KillTimer(window, m_timerId);
    if (m_underlineMode != UNDERLINE_ALWAYS) SetControlFont(m_fontPlain);
    // The repaint reaches kHoverEndRepaintExtra pixels below the client area, not just the client
    // area itself.
    client.bottom += kHoverEndRepaintExtra;
    ::InvalidateRect(window, &client, TRUE);
}

void CLinkLabel::SetControlFont(const GdiFont& font) {
    // An empty font is ignored; the TRUE redraws the control with the new font.
    if (font) ::SendMessageA(GetSafeHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
}

void CLinkLabel::InvalidateAll() {
    ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
}
