/* Works the setup's wizard from outside, as a person would: finds the sheet, reads
   titles and controls, presses Back, Next and Exit, answers message boxes and reads
   their texts, reads the association list's rows.

   Usage: wizdriver.exe [-t MS] COMMAND... | wizdriver.exe [-t MS] -f SCRIPT
   Each argument (or each line of SCRIPT; blank lines and lines starting with # are
   skipped) is one command, its words separated by blanks; a text argument is the rest
   of the line. -t sets how long the wait commands wait (default 30000 ms).

   Every command that reads something prints one line "<command> <argument> <value>";
   texts are printed with \\ for a backslash, \n and \r for line breaks and \t for a
   tab. The first command that fails prints "FAIL <command>: <reason>" and the driver
   ends with status 1; otherwise it ends with 0.

   Commands
     wait-sheet                  waits for the wizard sheet (a dialog with Back and Next)
     wait-gone                   waits until the sheet has ended
     title                       the sheet's window title
     page                        index of the page shown (PSM_HWNDTOINDEX)
     wait-page N                 waits until page N is shown
     text ID | sheet-text ID     window text of a page control / a sheet control
     checked ID                  BM_GETCHECK of a page control
     enabled ID | sheet-enabled ID
     visible ID
     set-text ID TEXT            WM_SETTEXT on a page control
     click ID                    BM_CLICK on a page control, handled when it returns
     sheet-click ID              posts BM_CLICK to a sheet control
     back | next | exit          clicks the sheet's button 12323, 12324 or 2
     press back|next|cancel      PSM_PRESSBUTTON
     close                       posts WM_SYSCOMMAND SC_CLOSE to the sheet
     syscommand HEX              posts WM_SYSCOMMAND with that command value
     wait-box                    waits for a message box of the setup
     no-box MS                   fails when a message box of the setup appears within MS;
                                 ends early once the setup has ended
     box                         text of the message box
     box-caption                 caption of the message box
     answer yes|no|ok|cancel     clicks that button of the message box
     wait-dialog TITLE           waits for another dialog of the setup with this title
     dialog-ok                   clicks OK (1) of that dialog and waits until it has gone
     list-count ID               LVM_GETITEMCOUNT of a list view on the page
     list-state ID ROW           state image of a row (LVM_GETITEMSTATE >> 12)
     sleep MS                    lets the setup run on
     foreground                  window class of the foreground window (no sheet needed)
     sync                        returns once the sheet's thread handles messages again
     painted                     waits until the sheet and its controls have nothing left to
                                 paint, then syncs (before a screenshot)

   The message box and dialog commands need only the setup's process, found by the
   first wait-sheet: they work as well after the sheet has gone (an answer Yes to
   "Exit setup?" ends it while the driver may still look for a further box).
*/
/* <commctrl.h> needs <windows.h> before it. */
/* clang-format off */
#include <windows.h>
#include <commctrl.h>
/* clang-format on */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define LINE_SIZE 1024
#define TEXT_SIZE 4096
#define MAX_WORDS 4

static DWORD g_timeout = 30000;
static HWND g_sheet;
static HWND g_box;
static HWND g_dialog;
static DWORD g_setupProcess;
static HANDLE g_setupHandle;

static void PrintEscaped(const char* text) {
    for (; *text; ++text) {
        switch (*text) {
            case '\\':
                fputs("\\\\", stdout);
                break;
            case '\n':
                fputs("\\n", stdout);
                break;
            case '\r':
                fputs("\\r", stdout);
                break;
            case '\t':
                fputs("\\t", stdout);
                break;
            default:
                fputc(*text, stdout);
                break;
        }
    }
}

static int Fail(const char* command, const char* reason) {
    printf("FAIL %s: %s\n", command, reason);
    fflush(stdout);
    return 0;
}

static void PrintValue(const char* command, const char* argument, const char* value) {
    printf("%s", command);
    if (argument && *argument) printf(" %s", argument);
    putchar(' ');
    PrintEscaped(value);
    putchar('\n');
    fflush(stdout);
}

static void PrintNumber(const char* command, const char* argument, long value) {
    char text[32];
    snprintf(text, sizeof text, "%ld", value);
    PrintValue(command, argument, text);
}

static int IsDialogClass(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return strcmp(name, "#32770") == 0;
}

static BOOL CALLBACK FindSheetProc(HWND window, LPARAM found) {
    /* Not necessarily visible yet: the first page's activation, which may show a
       message box, runs before the sheet is shown. */
    if (IsDialogClass(window) && GetDlgItem(window, 12323) && GetDlgItem(window, 12324)) {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}

/* A message box or other dialog of the setup's process that is not the sheet. With
   wantText set, a message box: a dialog with the static text 0xFFFF; else any. */
struct DialogSearch {
    int messageBox;
    const char* title;
    HWND found;
};

static BOOL CALLBACK FindDialogProc(HWND window, LPARAM data) {
    struct DialogSearch* search = (struct DialogSearch*)data;
    DWORD process = 0;
    char title[256] = "";
    if (window == g_sheet || !IsWindowVisible(window) || !IsDialogClass(window)) return TRUE;
    GetWindowThreadProcessId(window, &process);
    if (process != g_setupProcess) return TRUE;
    if (search->messageBox) {
        if (!GetDlgItem(window, 0xFFFF)) return TRUE;
    } else {
        GetWindowTextA(window, title, sizeof title);
        if (strcmp(title, search->title) != 0) return TRUE;
    }
    search->found = window;
    return FALSE;
}

static HWND FindDialog(int messageBox, const char* title) {
    struct DialogSearch search = {messageBox, title, NULL};
    EnumWindows(FindDialogProc, (LPARAM)&search);
    return search.found;
}

static int WaitFor(HWND (*probe)(void* data), void* data, HWND* out, DWORD timeout) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND window = probe(data);
        if (window) {
            *out = window;
            return 1;
        }
        if (GetTickCount() - start >= timeout) return 0;
        Sleep(50);
    }
}

static HWND ProbeSheet(void* data) {
    HWND found = NULL;
    (void)data;
    EnumWindows(FindSheetProc, (LPARAM)&found);
    return found;
}

static HWND ProbeBox(void* data) {
    (void)data;
    return FindDialog(1, NULL);
}

static HWND ProbeDialog(void* data) {
    return FindDialog(0, (const char*)data);
}

static HWND CurrentPage(void) {
    return (HWND)SendMessageA(g_sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

static int PageIndex(void) {
    HWND page = CurrentPage();
    if (!page) return -1;
    return (int)SendMessageA(g_sheet, PSM_HWNDTOINDEX, (WPARAM)page, 0);
}

static int SetupEnded(void) {
    return g_setupHandle && WaitForSingleObject(g_setupHandle, 0) == WAIT_OBJECT_0;
}

static BOOL CALLBACK NeedsPaintProc(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && GetUpdateRect(window, NULL, FALSE)) {
        *(int*)found = 1;
        return FALSE;
    }
    return TRUE;
}

/* A part of the sheet still waits for its WM_PAINT. */
static int NeedsPaint(HWND sheet) {
    int found = 0;
    if (IsWindowVisible(sheet) && GetUpdateRect(sheet, NULL, FALSE)) return 1;
    EnumChildWindows(sheet, NeedsPaintProc, (LPARAM)&found);
    return found;
}

static int NeedSheet(const char* command) {
    if (!g_sheet || !IsWindow(g_sheet)) return Fail(command, "no sheet (use wait-sheet first)");
    return 1;
}

static HWND PageControl(const char* command, const char* idText) {
    HWND page = CurrentPage();
    HWND control = page ? GetDlgItem(page, atoi(idText)) : NULL;
    if (!control) Fail(command, "no such control on the current page");
    return control;
}

static HWND SheetControl(const char* command, const char* idText) {
    HWND control = GetDlgItem(g_sheet, atoi(idText));
    if (!control) Fail(command, "no such control on the sheet");
    return control;
}

static int PrintText(const char* command, const char* argument, HWND window) {
    char text[TEXT_SIZE] = "";
    if (!window) return 0;
    /* GetWindowText does not ask a window of another process for its text. */
    SendMessageA(window, WM_GETTEXT, sizeof text, (LPARAM)text);
    PrintValue(command, argument, text);
    return 1;
}

/* The box's text: the static 0xFFFF, as the system's message box has it. */
static int PrintBoxText(const char* command) {
    char text[TEXT_SIZE] = "";
    if (!g_box || !IsWindow(g_box)) return Fail(command, "no message box (use wait-box first)");
    SendDlgItemMessageA(g_box, 0xFFFF, WM_GETTEXT, sizeof text, (LPARAM)text);
    PrintValue(command, "", text);
    return 1;
}

static int ClickButton(const char* command, HWND parent, int id) {
    HWND button = GetDlgItem(parent, id);
    if (!button) return Fail(command, "no such button");
    PostMessageA(button, BM_CLICK, 0, 0);
    return 1;
}

/* Clicks and returns only once the window has gone, so the next command never finds
   a window that is already on its way out. */
static int ClickUntilGone(const char* command, HWND window, int id, const char* stays) {
    DWORD start = GetTickCount();
    if (!ClickButton(command, window, id)) return 0;
    while (IsWindow(window)) {
        if (GetTickCount() - start >= g_timeout) return Fail(command, stays);
        Sleep(20);
    }
    return 1;
}

/* Commands whose last argument is a text that may hold blanks. */
static int TakesRest(const char* command, int index) {
    return (index == 2 && strcmp(command, "set-text") == 0) ||
           (index == 1 && strcmp(command, "wait-dialog") == 0);
}

static int Execute(char* line) {
    char* words[MAX_WORDS] = {0};
    int count = 0;
    char* at = line;
    const char* command;

    while (*at && count < MAX_WORDS) {
        /* A text argument starts right after the one blank that separates it, so
           it keeps any leading blanks of its own. */
        if (count >= 1 && TakesRest(words[0], count)) {
            words[count++] = at;
            break;
        }
        while (*at == ' ' || *at == '\t') ++at;
        if (!*at) break;
        words[count++] = at;
        while (*at && *at != ' ' && *at != '\t') ++at;
        if (*at) *at++ = '\0';
    }
    if (count == 0) return 1;
    command = words[0];

    if (strcmp(command, "wait-sheet") == 0) {
        DWORD start = GetTickCount();
        if (!WaitFor(ProbeSheet, NULL, &g_sheet, g_timeout)) return Fail(command, "no sheet appeared");
        if (!g_setupProcess) {
            GetWindowThreadProcessId(g_sheet, &g_setupProcess);
            g_setupHandle = OpenProcess(SYNCHRONIZE, FALSE, g_setupProcess);
        }
        /* The sheet shows once its first page is active; until then the page is not
           ready to be worked, unless that activation waits on a message box. */
        while (!IsWindowVisible(g_sheet) && !FindDialog(1, NULL)) {
            if (GetTickCount() - start >= g_timeout) return Fail(command, "the sheet never showed");
            Sleep(50);
        }
        PrintValue(command, "", "found");
        return 1;
    }
    if (strcmp(command, "sleep") == 0 && count >= 2) {
        Sleep((DWORD)atoi(words[1]));
        return 1;
    }
    if (strcmp(command, "foreground") == 0) {
        char name[256] = "";
        HWND window = GetForegroundWindow();
        if (window) GetClassNameA(window, name, sizeof name);
        PrintValue(command, "", name);
        return 1;
    }
    if (strcmp(command, "wait-gone") == 0) {
        DWORD start = GetTickCount();
        while (g_sheet && IsWindow(g_sheet)) {
            if (GetTickCount() - start >= g_timeout) return Fail(command, "the sheet is still there");
            Sleep(50);
        }
        PrintValue(command, "", "gone");
        return 1;
    }
    if (!g_setupProcess) return Fail(command, "no setup process (use wait-sheet first)");
    if (strcmp(command, "wait-box") == 0) {
        if (!WaitFor(ProbeBox, NULL, &g_box, g_timeout)) return Fail(command, "no message box appeared");
        PrintValue(command, "", "found");
        return 1;
    }
    if (strcmp(command, "no-box") == 0 && count >= 2) {
        DWORD span = (DWORD)atoi(words[1]);
        DWORD start = GetTickCount();
        for (;;) {
            HWND box = ProbeBox(NULL);
            if (box) {
                g_box = box;
                PrintBoxText("unexpected-box");
                return Fail(command, "a message box appeared");
            }
            /* A setup that has ended shows no box any more. */
            if (GetTickCount() - start >= span || SetupEnded()) return 1;
            Sleep(50);
        }
    }
    if (strcmp(command, "box") == 0) return PrintBoxText(command);
    if (strcmp(command, "box-caption") == 0) {
        if (!g_box || !IsWindow(g_box)) return Fail(command, "no message box");
        return PrintText(command, "", g_box);
    }
    if (strcmp(command, "answer") == 0 && count >= 2) {
        int id = strcmp(words[1], "yes") == 0  ? IDYES
                 : strcmp(words[1], "no") == 0 ? IDNO
                 : strcmp(words[1], "ok") == 0 ? IDOK
                                               : IDCANCEL;
        if (!g_box || !IsWindow(g_box)) return Fail(command, "no message box");
        if (!ClickUntilGone(command, g_box, id, "the box stays open")) return 0;
        g_box = NULL;
        return 1;
    }
    if (strcmp(command, "wait-dialog") == 0 && count >= 2) {
        if (!WaitFor(ProbeDialog, words[1], &g_dialog, g_timeout)) return Fail(command, "no such dialog");
        PrintValue(command, "", "found");
        return 1;
    }
    if (strcmp(command, "dialog-ok") == 0) {
        if (!g_dialog || !IsWindow(g_dialog)) return Fail(command, "no dialog");
        if (!ClickUntilGone(command, g_dialog, IDOK, "the dialog stays open")) return 0;
        g_dialog = NULL;
        return 1;
    }
    if (!NeedSheet(command)) return 0;

    if (strcmp(command, "title") == 0) return PrintText(command, "", g_sheet);
    if (strcmp(command, "page") == 0) {
        PrintNumber(command, "", PageIndex());
        return 1;
    }
    if (strcmp(command, "sync") == 0) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(g_sheet, WM_NULL, 0, 0, SMTO_NORMAL, g_timeout, &result))
            return Fail(command, "the sheet does not answer");
        return 1;
    }
    if (strcmp(command, "painted") == 0) {
        DWORD start = GetTickCount();
        DWORD_PTR result = 0;
        while (NeedsPaint(g_sheet)) {
            if (GetTickCount() - start >= g_timeout) return Fail(command, "the sheet keeps painting");
            Sleep(50);
        }
        if (!SendMessageTimeoutA(g_sheet, WM_NULL, 0, 0, SMTO_NORMAL, g_timeout, &result))
            return Fail(command, "the sheet does not answer");
        return 1;
    }
    if (strcmp(command, "wait-page") == 0 && count >= 2) {
        int wanted = atoi(words[1]);
        DWORD start = GetTickCount();
        while (PageIndex() != wanted) {
            if (GetTickCount() - start >= g_timeout) {
                char reason[64];
                snprintf(reason, sizeof reason, "page %d is shown", PageIndex());
                return Fail(command, reason);
            }
            Sleep(50);
        }
        PrintNumber(command, "", wanted);
        return 1;
    }
    if (strcmp(command, "back") == 0) return ClickButton(command, g_sheet, 12323);
    if (strcmp(command, "next") == 0) return ClickButton(command, g_sheet, 12324);
    if (strcmp(command, "exit") == 0) return ClickButton(command, g_sheet, 2);
    if (strcmp(command, "press") == 0 && count >= 2) {
        int button = strcmp(words[1], "back") == 0   ? PSBTN_BACK
                     : strcmp(words[1], "next") == 0 ? PSBTN_NEXT
                                                     : PSBTN_CANCEL;
        PostMessageA(g_sheet, PSM_PRESSBUTTON, (WPARAM)button, 0);
        return 1;
    }
    if (strcmp(command, "close") == 0) {
        PostMessageA(g_sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 1;
    }
    if (strcmp(command, "syscommand") == 0 && count >= 2) {
        PostMessageA(g_sheet, WM_SYSCOMMAND, (WPARAM)strtoul(words[1], NULL, 16), 0);
        return 1;
    }
    if (count < 2) return Fail(command, "unknown command or missing argument");

    if (strcmp(command, "text") == 0) return PrintText(command, words[1], PageControl(command, words[1]));
    if (strcmp(command, "sheet-text") == 0)
        return PrintText(command, words[1], SheetControl(command, words[1]));
    if (strcmp(command, "checked") == 0) {
        HWND control = PageControl(command, words[1]);
        if (!control) return 0;
        PrintNumber(command, words[1], (long)SendMessageA(control, BM_GETCHECK, 0, 0));
        return 1;
    }
    if (strcmp(command, "enabled") == 0 || strcmp(command, "sheet-enabled") == 0 ||
        strcmp(command, "visible") == 0) {
        HWND control = command[0] == 's' ? SheetControl(command, words[1]) : PageControl(command, words[1]);
        if (!control) return 0;
        PrintNumber(command, words[1],
                    command[0] == 'v' ? IsWindowVisible(control) : IsWindowEnabled(control));
        return 1;
    }
    if (strcmp(command, "set-text") == 0) {
        HWND control = PageControl(command, words[1]);
        if (!control) return 0;
        SendMessageA(control, WM_SETTEXT, 0, (LPARAM)(count >= 3 ? words[2] : ""));
        return 1;
    }
    if (strcmp(command, "click") == 0) {
        /* Sent, so that the page has handled the click when the next command reads
           it; a click that opens a dialog returns after a second and runs on. */
        HWND page = CurrentPage();
        HWND control = page ? GetDlgItem(page, atoi(words[1])) : NULL;
        DWORD_PTR result = 0;
        if (!control) return Fail(command, "no such control on the current page");
        SendMessageTimeoutA(control, BM_CLICK, 0, 0, SMTO_NORMAL, 1000, &result);
        return 1;
    }
    if (strcmp(command, "sheet-click") == 0) return ClickButton(command, g_sheet, atoi(words[1]));
    if (strcmp(command, "list-count") == 0) {
        HWND list = PageControl(command, words[1]);
        if (!list) return 0;
        PrintNumber(command, words[1], (long)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        return 1;
    }
    if (strcmp(command, "list-state") == 0 && count >= 3) {
        char argument[64];
        HWND list = PageControl(command, words[1]);
        if (!list) return 0;
        snprintf(argument, sizeof argument, "%s %s", words[1], words[2]);
        PrintNumber(
            command, argument,
            (long)(SendMessageA(list, LVM_GETITEMSTATE, (WPARAM)atoi(words[2]), LVIS_STATEIMAGEMASK) >> 12));
        return 1;
    }
    return Fail(command, "unknown command");
}

static int RunScript(const char* path) {
    char line[LINE_SIZE];
    FILE* file = fopen(path, "r");
    if (!file) return Fail("-f", "cannot open the script");
    while (fgets(line, sizeof line, file)) {
        size_t length = strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
        if (line[0] == '#') continue;
        if (!Execute(line)) {
            fclose(file);
            return 0;
        }
    }
    fclose(file);
    return 1;
}

int main(int argc, char** argv) {
    int i;
    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-t") == 0 && i + 1 < argc) {
            g_timeout = (DWORD)atoi(argv[++i]);
        } else if (strcmp(argv[i], "-f") == 0 && i + 1 < argc) {
            if (!RunScript(argv[++i])) return 1;
        } else {
            char line[LINE_SIZE];
            snprintf(line, sizeof line, "%s", argv[i]);
            if (!Execute(line)) return 1;
        }
    }
    return 0;
}
