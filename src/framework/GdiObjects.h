// Move-only owners of GDI objects and device contexts: each handle is released by
// exactly one owner, when that owner goes or is reset.
#pragma once

#include <windows.h>

#include <utility>

// Owns one GDI object of type H (a font or a brush) and deletes it.
template <class H>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(H handle) : m_handle(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }

    H Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void Reset() {
        if (m_handle) ::DeleteObject(m_handle);
        m_handle = nullptr;
    }

protected:
    // Takes a freshly created handle; a null one (creation failed) leaves the
    // current object in place.
    bool Adopt(H handle) {
        if (!handle) return false;
        Reset();
        m_handle = handle;
        return true;
    }

private:
    H m_handle = nullptr;
};

class GdiFont : public GdiObject<HFONT> {
public:
    // Unchanged on failure.
    bool Create(const LOGFONTA& description) { return Adopt(::CreateFontIndirectA(&description)); }
};

class GdiBrush : public GdiObject<HBRUSH> {
public:
    // Unchanged on failure.
    bool CreateSolid(COLORREF color) { return Adopt(::CreateSolidBrush(color)); }
};

// The client-area device context of a window, released when the owner goes.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    ~WindowDC() {
        if (m_dc) ::ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    WindowDC(WindowDC&& other) noexcept
        : m_window(other.m_window), m_dc(std::exchange(other.m_dc, nullptr)) {}
    WindowDC& operator=(WindowDC&&) = delete;

    HDC Get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HWND m_window;
    HDC m_dc;
};

// BeginPaint and EndPaint around one WM_PAINT.
class PaintDC {
public:
    explicit PaintDC(HWND window) : m_window(window) { m_dc = ::BeginPaint(window, &m_paint); }
    ~PaintDC() {
        if (m_window) ::EndPaint(m_window, &m_paint);
    }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    PaintDC(PaintDC&& other) noexcept
        : m_window(std::exchange(other.m_window, nullptr)), m_dc(other.m_dc), m_paint(other.m_paint) {}
    PaintDC& operator=(PaintDC&&) = delete;

    HDC Get() const { return m_dc; }
    const PAINTSTRUCT& PaintStruct() const { return m_paint; }

private:
    HWND m_window;
    HDC m_dc = nullptr;
    PAINTSTRUCT m_paint{};
};

// The description of the font a window draws with: its own (WM_GETFONT), else the
// stock default GUI font, else the stock ANSI variable-width font. False only when
// none of them can be described.
inline bool GetWindowFontDescription(HWND window, LOGFONTA* out) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(window, WM_GETFONT, 0, 0));
    if (!font) font = ::GetStockObject(DEFAULT_GUI_FONT);
    if (!font) font = ::GetStockObject(ANSI_VAR_FONT);
    LOGFONTA description{};
    if (!font || ::GetObjectA(font, sizeof description, &description) != sizeof description) return false;
    *out = description;
    return true;
}
