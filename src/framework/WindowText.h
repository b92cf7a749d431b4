// A window's whole text in a buffer of its own, for measuring or drawing it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <new>

class WindowText {
public:
    // Empty (Length() 0, Get() "") when the window has no text or no memory is left.
    explicit WindowText(HWND window) {
        const int size = ::GetWindowTextLengthA(window) + 1;
        if (size <= 1) return;
        m_text.reset(new (std::nothrow) char[static_cast<std::size_t>(size)]);
        if (!m_text) return;
        const int copied = ::GetWindowTextA(window, m_text.get(), size);
        m_length = copied > 0 ? copied : 0;
    }
    const char* Get() const { return m_length > 0 ? m_text.get() : ""; }
    int Length() const { return m_length; }

private:
    std::unique_ptr<char[]> m_text;
    int m_length = 0;
};
