// A static control of a dialog bound to an object: the window is subclassed with
// SetWindowSubclass and the object's WindowProc sees its messages first. The page
// that owns the dialog reflects WM_CTLCOLORSTATIC and STN_CLICKED to the object.
#pragma once

#include <windows.h>

class StaticControl {
public:
    StaticControl() = default;
    virtual ~StaticControl();
    StaticControl(const StaticControl&) = delete;
    StaticControl& operator=(const StaticControl&) = delete;

    // Binds the object to an existing control: PreSubclassWindow runs first, with
    // GetSafeHwnd() already the control, then the subclass is installed. False, and
    // nothing bound, when the object is bound already or the subclass fails.
    bool SubclassWindow(HWND window);
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The bound object of a window, or null when the window is not one of ours.
    static StaticControl* FromHandle(HWND window);

    // Sees every message of the control; the default passes it on.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The control's own handling. Call only from inside WindowProc.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    // WM_CTLCOLORSTATIC as the parent received it: a brush, or null for the
    // parent's own handling.
    virtual HBRUSH OnCtlColorReflect(HDC dc);
    // STN_CLICKED as the parent received it.
    virtual void OnClickedReflect();
    // Destroys the control window; the subclass goes with it.
    virtual void DestroyWindow();

protected:
    virtual void PreSubclassWindow();

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR refData);
    void Detach();

    HWND m_hWnd = nullptr;
};
