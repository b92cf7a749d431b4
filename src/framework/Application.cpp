/*
 * Registers the application object in a file-level pointer at construction and clears it at
 * destruction; Run pumps messages only when InitInstance agrees.
 */
#include "framework/Application.h"

#include <windows.h>

namespace {
CApplication* g_application = nullptr;
}

CApplication::CApplication() {
    g_application = this;
}

CApplication::~CApplication() {
    if (g_application == this) g_application = nullptr;
}

CApplication* CApplication::Instance() {
    return g_application;
}

bool CApplication::InitInstance() {
    return false;
}

int CApplication::Run() {
    if (InitInstance()) {
        MSG message;
        // Ends on WM_QUIT (0) and on failure (-1).
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return m_exitStatus;
}
