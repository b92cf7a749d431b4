/*
 * Carries out CColorLabel on Win32. The colours and the font description are kept in
 * ColorLabelState, and this file converts between LOGFONTA and FontDescription. Attaching copies
 * the window's font into the state. Every setter updates the state, rebuilds the GDI font from it
 * and, when asked, repaints at once. Painting selects the brush, colours and font into a saved DC
 * and draws the window text in a format taken from the static's style bits.
 */
#include "wizard/win/ColorLabel.h"

#include <cstring>
#include <new>

#include "framework/WindowText.h"

namespace {

// The face is copied whole and then terminated, so a face without a terminator cannot run past the
// buffer.
FontDescription FromLogFont(const LOGFONTA& f) {
    FontDescription d;
    d.height = f.lfHeight;
    d.width = f.lfWidth;
    d.escapement = f.lfEscapement;
    d.orientation = f.lfOrientation;
    d.weight = f.lfWeight;
    d.italic = f.lfItalic;
    d.underline = f.lfUnderline;
    d.strikeOut = f.lfStrikeOut;
    d.charSet = f.lfCharSet;
    d.outPrecision = f.lfOutPrecision;
    d.clipPrecision = f.lfClipPrecision;
    d.quality = f.lfQuality;
    d.pitchAndFamily = f.lfPitchAndFamily;
    static_assert(sizeof d.faceName == sizeof f.lfFaceName, "face buffers differ");
    std::memcpy(d.faceName, f.lfFaceName, sizeof d.faceName);
    d.faceName[sizeof d.faceName - 1] = '\0';
    return d;
}

// Zero-initialised, so every field that is not copied is 0.
LOGFONTA ToLogFont(const FontDescription& d) {
    LOGFONTA f{};
    f.lfHeight = d.height;
    f.lfWidth = d.width;
    f.lfEscapement = d.escapement;
    f.lfOrientation = d.orientation;
    f.lfWeight = d.weight;
    f.lfItalic = d.italic;
    f.lfUnderline = d.underline;
    f.lfStrikeOut = d.strikeOut;
    f.lfCharSet = d.charSet;
    f.lfOutPrecision = d.outPrecision;
    f.lfClipPrecision = d.clipPrecision;
    f.lfQuality = d.quality;
    f.lfPitchAndFamily = d.pitchAndFamily;
    std::memcpy(f.lfFaceName, d.faceName, sizeof f.lfFaceName);
    f.lfFaceName[sizeof f.lfFaceName - 1] = '\0';
    return f;
}

}  // namespace

// The colours start as the system button-text and button-face colours, and the brush is allocated
// without throwing.
CColorLabel::CColorLabel()
    : m_state(::GetSysColor(COLOR_BTNTEXT), ::GetSysColor(COLOR_BTNFACE)),
      m_pBackBrush(new (std::nothrow) GdiBrush) {
    // Without the brush the label paints on the dialog's own background.
    if (m_pBackBrush) m_pBackBrush->CreateSolid(m_state.BackColor());
}

CColorLabel::~CColorLabel() {
    m_font.Reset();
    m_pBackBrush.reset();
}

void CColorLabel::PreSubclassWindow() {
    LOGFONTA description;
    // When the window's font cannot be described, no font is built, and painting keeps the DC's
    // current font.
    if (GetWindowFontDescription(GetSafeHwnd(), &description)) {
        m_state.AttachFont(FromLogFont(description));
        BuildFont();
    }
    StaticControl::PreSubclassWindow();
}

void CColorLabel::SetTextColor(COLORREF color, bool redraw) {
    m_state.SetTextColor(color);
    if (redraw) RedrawNow();
}

void CColorLabel::SetBold(bool bold, bool redraw) {
    FontDescription windowFont;
    const bool hasFont = WindowFont(&windowFont);
    // The bold flag reaches the state even without a window font; only the rebuild and redraw are
    // skipped.
    m_state.SetBold(bold, hasFont ? &windowFont : nullptr);
    if (!hasFont) return;
    BuildFont();
    if (redraw) RedrawNow();
}

void CColorLabel::SetFace(const char* name, int height, bool redraw) {
    FontDescription windowFont;
    // With a name the window's font is never read; without one it is required, and its absence
    // makes the call do nothing.
    const bool hasFont = !name && WindowFont(&windowFont);
    if (!name && !hasFont) return;
    m_state.SetFace(name, height, hasFont ? &windowFont : nullptr);
    BuildFont();
    if (redraw) RedrawNow();
}

void CColorLabel::ApplyLogFont(const LOGFONTA* description, bool redraw) {
    if (!description) return;
    m_state.ApplyLogFont(FromLogFont(*description));
    BuildFont();
    if (redraw) RedrawNow();
}

LRESULT CColorLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND: {
            RECT client;
            ::GetClientRect(GetSafeHwnd(), &client);
            // Without a created brush nothing is filled, yet TRUE still reports the background as
            // erased.
            if (m_pBackBrush && *m_pBackBrush)
                ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_pBackBrush->Get());
            return TRUE;
        }
        default:
            return Default(message, wParam, lParam);
    }
}

void CColorLabel::OnPaint() {
    const HWND window = GetSafeHwnd();
    PaintDC paint(window);
    const HDC dc = paint.Get();
    // With no DC nothing is drawn, and nothing was saved, so nothing has to be restored.
    if (!dc) return;
    // The saved state is restored at the end, so the colours, mode and selected objects go back
    // before the paint DC is released.
    const int saved = ::SaveDC(dc);
    ::SetTextColor(dc, m_state.TextColor());
    ::SetBkColor(dc, m_state.BackColor());
    ::SetBkMode(dc, OPAQUE);
    if (m_pBackBrush && *m_pBackBrush) ::SelectObject(dc, m_pBackBrush->Get());
    RECT client;
    ::GetClientRect(window, &client);
    if (m_font) ::SelectObject(dc, m_font.Get());
    const WindowText text(window);
    // The static's alignment styles are turned into DrawText flags by ColorLabelDrawFormat.
    const auto style = static_cast<std::uint32_t>(::GetWindowLongA(window, GWL_STYLE));
    ::DrawTextA(dc, text.Get(), text.Length(), &client, ColorLabelDrawFormat(style));
    ::RestoreDC(dc, saved);
}

void CColorLabel::RedrawNow() {
    if (GetSafeHwnd())
        ::RedrawWindow(GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool CColorLabel::WindowFont(FontDescription* out) const {
    LOGFONTA description;
    // A label with no window yet, or a window whose font cannot be described, gives false and
    // leaves out untouched.
    if (!GetSafeHwnd() || !GetWindowFontDescription(GetSafeHwnd(), &description)) return false;
    *out = FromLogFont(description);
    return true;
}

void CColorLabel::BuildFont() {
    // Always rebuilt from the whole state, so the weight follows the bold flag whatever the
    // description held.
    const LOGFONTA description = ToLogFont(m_state.Font());
    m_font.Create(description);  // a failed creation keeps the previous font
}
