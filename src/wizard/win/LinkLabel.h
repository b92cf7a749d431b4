// A static text control of a dialog turned into a web link: link colours, an
// underline, a hand cursor, a pointer poll while the pointer is over it, a size that
// fits its text, and a click that opens its address with the shell or, failing that,
// with the command registered for ".htm" files. It attaches to an existing static;
// it never creates a window of its own.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/GdiObjects.h"
#include "framework/StaticControl.h"
#include "system/win32/WindowsApi.h"
#include "wizard/LabelRules.h"

class CLinkLabel : public StaticControl {
public:
    CLinkLabel() = default;
    ~CLinkLabel() override;

    // Stores the address; when the window exists, fits the control to its text.
    void SetAddress(const char* address);
    // UNDERLINE_ALWAYS or UNDERLINE_HOVER.
    void SetUnderlineMode(int mode);
    void MarkVisited(bool visited);
    void FitToText();
    void LoadLinkCursor();
    // A result above 32 means the address was opened.
    static int OpenAddress(const char* address, int showCommand);
    // Kills the pointer poll, then destroys the window.
    void DestroyWindow() override;

    bool IsHovering() const { return m_bHovering; }
    bool IsVisited() const { return m_bVisited; }
    int GetUnderlineMode() const { return m_underlineMode; }
    const char* GetAddress() const { return m_address ? m_address.get() : ""; }
    HCURSOR GetLinkCursor() const { return m_hLinkCursor; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColorReflect(HDC dc) override;
    void OnClickedReflect() override { OnClicked(); }

protected:
    void PreSubclassWindow() override;

private:
    void OnClicked();
    void OnMouseMove();
    void OnTimer();
    void SetControlFont(const GdiFont& font);
    void InvalidateAll();
    // Keeps a copy; without memory for it the link has no address.
    void StoreAddress(const char* address);

    COLORREF m_colorLink = kLinkColor;
    COLORREF m_colorVisited = kVisitedColor;
    COLORREF m_colorHover = kHoverColor;
    bool m_bHovering = false;
    bool m_bVisited = false;
    int m_underlineMode = UNDERLINE_HOVER;
    bool m_bAutoSize = true;
    std::unique_ptr<char[]> m_address;  // none until set, or taken from the control
    GdiFont m_fontUnderlined;
    GdiFont m_fontPlain;
    HCURSOR m_hLinkCursor = nullptr;
    UINT_PTR m_timerId = kLinkTimerId;
};
