// Test program for the window framework and the two label controls (tests only, not
// part of the product). It runs a wizard-mode PropertySheet of three pages; the first
// holds a link label and a colour label bound by data exchange, set up as the setup's
// Welcome and Ready pages set theirs. What happens is written, one line at a time, to
// the log file named first on the command line.
//
//   labeltest.exe LOG [/address=TEXT]   the label page stays open until the sheet is
//                                       closed; the test clicks and hovers with a
//                                       real pointer
//   labeltest.exe LOG /nav              the sheet works itself from its own timer:
//                                       a button, Next jumping by template id, Back,
//                                       a Back that stays, Cancel
//   labeltest.exe /record ...           appends its own command line to record.txt
//                                       beside the program and ends (the ".htm" and
//                                       URL handlers of the tests point here)
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/PropertyPage.h"
#include "framework/PropertySheet.h"
#include "system/win32/Win32SystemServices.h"
#include "wizard/win/ColorLabel.h"
#include "wizard/win/LinkLabel.h"

namespace {

constexpr int kLabelsPage = 201;
constexpr int kSecondPage = 202;
constexpr int kThirdPage = 203;
constexpr int kIdLink = 1045;
constexpr int kIdNotice = 1044;
constexpr int kIdProbeButton = 1100;
constexpr UINT_PTR kScriptTimer = 7;
// The sheet moves and sizes itself after its pages are created: screen positions are
// logged once it has settled.
constexpr UINT_PTR kLayoutTimer = 8;

FILE* g_log = nullptr;

void Log(const char* format, ...) {
    if (!g_log) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_log, format, args);
    va_end(args);
    std::fputc('\n', g_log);
    std::fflush(g_log);
}

void LogRect(const char* name, HWND window, HWND relativeTo) {
    RECT r;
    ::GetWindowRect(window, &r);
    if (relativeTo) ::MapWindowPoints(HWND_DESKTOP, relativeTo, reinterpret_cast<POINT*>(&r), 2);
    Log("%s %ld %ld %ld %ld", name, r.left, r.top, r.right, r.bottom);
}

int Record() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return 1;
    char* slash = std::strrchr(path, '\\');
    if (!slash || static_cast<size_t>(slash - path) + sizeof "\\record.txt" > sizeof path) return 1;
    std::strcpy(slash, "\\record.txt");
    FILE* file = std::fopen(path, "ab");
    if (!file) return 1;
    std::fprintf(file, "%s\r\n", ::GetCommandLineA());
    std::fclose(file);
    return 0;
}

// A link that reports its clicks.
class TestLink : public CLinkLabel {
public:
    void OnClickedReflect() override {
        CLinkLabel::OnClickedReflect();
        Log("click visited=%d hovering=%d", IsVisited() ? 1 : 0, IsHovering() ? 1 : 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const LRESULT result = CLinkLabel::WindowProc(message, wParam, lParam);
        if (message == WM_SETCURSOR && !m_bCursorLogged) {
            m_bCursorLogged = true;
            const bool hand = GetLinkCursor() && ::GetCursor() == GetLinkCursor();
            Log("setcursor result=%d hand=%d", static_cast<int>(result), hand ? 1 : 0);
        }
        return result;
    }

private:
    bool m_bCursorLogged = false;
};

class TestSheet;
class TestPage;
TestPage* g_pages[3] = {};

class TestPage : public PropertyPage {
public:
    explicit TestPage(TestSheet* sheet) : m_sheet(sheet) {}

    BOOL OnInitDialog() override {
        Log("init %d active=%d", GetTemplateId(), ActiveIndex());
        return TRUE;
    }
    void DoDataExchange(DataExchange* dx) override;
    BOOL OnSetActive() override {
        Log("setactive %d active=%d", GetTemplateId(), ActiveIndex());
        return PropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        Log("killactive %d", GetTemplateId());
        return PropertyPage::OnKillActive();
    }
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    bool OnButtonClicked(int id) override {
        Log("button %d", id);
        return id == kIdProbeButton;
    }

    LRESULT m_backResult = 0;

private:
    int ActiveIndex() const { return GetParentSheet() ? GetParentSheet()->GetActiveIndex() : -9; }
    TestSheet* m_sheet;
};

class TestSheet : public PropertySheet {
public:
    TestSheet(bool script) : PropertySheet("Label test", nullptr, 0), m_bScript(script) {}

    BOOL OnInitDialog() override {
        Log("sheet-init active=%d pages=%d", GetActiveIndex(), GetPageCount());
        ::SetTimer(GetSafeHwnd(), m_bScript ? kScriptTimer : kLayoutTimer, m_bScript ? 150 : 500, nullptr);
        return PropertySheet::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == IDCANCEL) Log("command %d active=%d", LOWORD(wParam), GetActiveIndex());
        return PropertySheet::OnCommand(wParam, lParam);
    }
    void OnTimer(UINT_PTR id) override {
        if (id == kScriptTimer) {
            Step();
        } else if (id == kLayoutTimer) {
            ::KillTimer(GetSafeHwnd(), kLayoutTimer);
            LogRect("link-screen", m_link.GetSafeHwnd(), nullptr);
            LogRect("notice-screen", m_notice.GetSafeHwnd(), nullptr);
            LogRect("page-screen", g_pages[0]->GetSafeHwnd(), nullptr);
            Log("settled");
        } else {
            PropertySheet::OnTimer(id);
        }
    }

    TestLink m_link;
    CColorLabel m_notice;
    bool m_bLinkLogged = false;
    const char* m_address = nullptr;

private:
    void Click(HWND button) { ::SendMessageA(button, BM_CLICK, 0, 0); }
    void Step();

    bool m_bScript;
    int m_step = 0;
};

void TestPage::DoDataExchange(DataExchange* dx) {
    Log("ddx %d %s active=%d", GetTemplateId(), dx->saving ? "save" : "load", ActiveIndex());
    if (GetTemplateId() != kLabelsPage) return;
    const bool first = m_sheet->m_link.GetSafeHwnd() == nullptr;
    if (first) LogRect("link-before", GetDlgItem(kIdLink), GetSafeHwnd());
    // As the setup's Welcome page sets up its licence link.
    DDX_Control(dx, kIdLink, m_sheet->m_link);
    m_sheet->m_link.SetUnderlineMode(UNDERLINE_ALWAYS);
    if (m_sheet->m_address) m_sheet->m_link.SetAddress(m_sheet->m_address);
    // As the setup's Ready page sets up its installing notice.
    DDX_Control(dx, kIdNotice, m_sheet->m_notice);
    m_sheet->m_notice.SetTextColor(RGB(255, 0, 0), false);
    m_sheet->m_notice.SetBold(true, true);
    m_sheet->m_notice.SetFace("Arial", 18, true);
    if (!first) return;
    LogRect("link-after", GetDlgItem(kIdLink), GetSafeHwnd());
    Log("link-address %s", m_sheet->m_link.GetAddress());
    Log("link-cursor %d", m_sheet->m_link.GetLinkCursor() ? 1 : 0);
    LONG style = ::GetWindowLongA(GetDlgItem(kIdLink), GWL_STYLE);
    Log("link-notify %d", (style & SS_NOTIFY) ? 1 : 0);
    LOGFONTA f{};
    if (::GetObjectA(m_sheet->m_notice.GetLabelFont(), sizeof f, &f) == sizeof f) {
        Log("notice-font face=%s height=%ld width=%ld weight=%ld italic=%d underline=%d strikeout=%d "
            "charset=%d "
            "out=%d clip=%d quality=%d pitch=%d esc=%ld orient=%ld",
            f.lfFaceName, f.lfHeight, f.lfWidth, f.lfWeight, f.lfItalic, f.lfUnderline, f.lfStrikeOut,
            f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily, f.lfEscapement,
            f.lfOrientation);
    }
    HFONT windowFont = reinterpret_cast<HFONT>(::SendMessageA(GetDlgItem(kIdNotice), WM_GETFONT, 0, 0));
    Log("notice-window-font-kept %d", windowFont != m_sheet->m_notice.GetLabelFont() ? 1 : 0);
}

LRESULT TestPage::OnWizardNext() {
    Log("wiznext %d active=%d", GetTemplateId(), ActiveIndex());
    // Jump over the second page by its template id.
    return GetTemplateId() == kLabelsPage ? kThirdPage : 0;
}

LRESULT TestPage::OnWizardBack() {
    Log("wizback %d active=%d result=%ld", GetTemplateId(), ActiveIndex(), static_cast<long>(m_backResult));
    return m_backResult;
}

void TestSheet::Step() {
    switch (m_step++) {
        case 0:
            Log("step button");
            Click(g_pages[0]->GetDlgItem(kIdProbeButton));
            break;
        case 1:
            Log("step next");
            Click(GetDlgItem(12324));
            break;
        case 2:
            Log("step back");
            Click(GetDlgItem(12323));
            break;
        case 3:
            Log("step back-stays");
            g_pages[1]->m_backResult = -1;
            Click(GetDlgItem(12323));
            break;
        case 4:
            Log("step back-jumps");
            g_pages[1]->m_backResult = kLabelsPage;
            Click(GetDlgItem(12323));
            break;
        case 5:
            // Ends the pointer poll and the control; the object lets go of it.
            Log("step destroy-link");
            m_link.DestroyWindow();
            Log("link-destroyed bound=%d exists=%d", m_link.GetSafeHwnd() ? 1 : 0,
                ::GetDlgItem(g_pages[0]->GetSafeHwnd(), kIdLink) ? 1 : 0);
            break;
        case 6: {
            Log("step title");
            SetWindowTextA("Title from the timer");
            char title[64] = {};
            ::GetWindowTextA(GetSafeHwnd(), title, sizeof title);
            Log("title %s", title);
            break;
        }
        default:
            Log("step cancel");
            ::KillTimer(GetSafeHwnd(), kScriptTimer);
            Click(GetDlgItem(IDCANCEL));
            break;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc >= 2 && std::strcmp(__argv[1], "/record") == 0) return Record();
    if (__argc < 2) return 2;
    g_log = std::fopen(__argv[1], "w");
    if (!g_log) return 2;
    bool script = false;
    const char* address = nullptr;
    for (int i = 2; i < __argc; ++i) {
        if (std::strcmp(__argv[i], "/nav") == 0) script = true;
        if (std::strncmp(__argv[i], "/address=", 9) == 0) address = __argv[i] + 9;
    }

    static Win32SystemServices services;
    SetSystemServices(&services);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    static TestSheet sheet(script);  // outlives the pages, as the setup's sheet does
    sheet.m_address = address;
    sheet.AddFlags(PSH_WIZARD);
    TestPage first(&sheet), second(&sheet), third(&sheet);
    first.Construct(kLabelsPage, 0);
    second.Construct(kSecondPage, 0);
    third.Construct(kThirdPage, 0);
    g_pages[0] = &first;
    g_pages[1] = &second;
    g_pages[2] = &third;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    Log("ready");
    const INT_PTR result = sheet.DoModal();
    Log("domodal %ld link-bound=%d", static_cast<long>(result), sheet.m_link.GetSafeHwnd() ? 1 : 0);
    std::fclose(g_log);
    return 0;
}
