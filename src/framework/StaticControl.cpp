#include "framework/StaticControl.h"

#include "framework/CommonControls.h"

namespace {
// Our one subclass on a control; the reference data is the object.
constexpr UINT_PTR kSubclassId = 0x50584C;
// The same object as a window property, so that the parent can find it from the
// control's handle (GetWindowSubclass is not exported by name everywhere).
constexpr char kObjectProperty[] = "Pixmora.StaticControl";
}  // namespace

StaticControl::~StaticControl() {
    Detach();
}

bool StaticControl::SubclassWindow(HWND window) {
    if (m_hWnd || !window || !::IsWindow(window)) return false;
    m_hWnd = window;
    PreSubclassWindow();
    if (!::SetWindowSubclass(window, &StaticControl::SubclassProc, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(this))) {
        m_hWnd = nullptr;
        return false;
    }
    ::SetPropA(window, kObjectProperty, this);
    return true;
}

StaticControl* StaticControl::FromHandle(HWND window) {
    if (!window) return nullptr;
    return static_cast<StaticControl*>(::GetPropA(window, kObjectProperty));
}

LRESULT StaticControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
}

LRESULT StaticControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefSubclassProc(m_hWnd, message, wParam, lParam);
}

HBRUSH StaticControl::OnCtlColorReflect(HDC) {
    return nullptr;
}

void StaticControl::OnClickedReflect() {}

void StaticControl::DestroyWindow() {
    if (m_hWnd) ::DestroyWindow(m_hWnd);  // WM_NCDESTROY detaches the object
}

void StaticControl::PreSubclassWindow() {}

void StaticControl::Detach() {
    if (!m_hWnd) return;
    ::RemovePropA(m_hWnd, kObjectProperty);
    ::RemoveWindowSubclass(m_hWnd, &StaticControl::SubclassProc, kSubclassId);
    m_hWnd = nullptr;
}

LRESULT CALLBACK StaticControl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR, DWORD_PTR refData) {
    auto* self = reinterpret_cast<StaticControl*>(refData);
    if (message == WM_NCDESTROY) {
        // The object may outlive its window (the wizard's labels do): unbind it so a
        // later data exchange can bind it to a new control.
        self->Detach();
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
    return self->WindowProc(message, wParam, lParam);
}
