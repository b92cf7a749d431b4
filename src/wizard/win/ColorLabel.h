// A static text control of a dialog turned into a label that paints itself: its own
// background brush, text colour and font (with a bold switch and a settable face and
// height), aligned as the static's styles say. It attaches to an existing static.
//
// SetBold, and SetFace without a face name, start from the window's font. A control
// without a font of its own (WM_GETFONT gives none) falls back, as attach does, to
// the stock default GUI font and then the stock ANSI variable-width font; when not
// even those can be described, the label's font stays as it was.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/GdiObjects.h"
#include "framework/StaticControl.h"
#include "system/win32/WindowsApi.h"
#include "wizard/LabelRules.h"

class CColorLabel : public StaticControl {
public:
    CColorLabel();
    ~CColorLabel() override;

    void SetTextColor(COLORREF color, bool redraw);
    void SetBold(bool bold, bool redraw);
    // name: at most 31 characters are used; null keeps the window's face.
    void SetFace(const char* name, int height, bool redraw);
    // Builds the font from description with the weight of the bold flag; nothing
    // happens for a null description.
    void ApplyLogFont(const LOGFONTA* description, bool redraw);

    COLORREF GetTextColor() const { return m_state.TextColor(); }
    bool IsBold() const { return m_state.IsBold(); }
    HFONT GetLabelFont() const { return m_font.Get(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;

private:
    void OnPaint();
    void RedrawNow();
    bool WindowFont(FontDescription* out) const;
    void BuildFont();

    GdiFont m_font;           // selected only while painting; never the window's own font
    ColorLabelState m_state;  // m_colorText, m_colorBack, m_bBold and the font's description
    std::unique_ptr<GdiBrush> m_pBackBrush;
};
