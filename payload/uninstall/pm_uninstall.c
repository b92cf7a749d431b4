/* Pixmora uninstaller, installed as pm_uninstall.exe in the program folder. The
 * uninstall entry and the "Uninstall Pixmora" shortcut start it without
 * arguments; "/silent" anywhere on the command line skips the question and sends
 * every complaint to Pixmora_Install.log in the current folder instead of a
 * message box.
 *
 * Exit status: 0 removed, 1 removed in part (what was left is logged), 2 refused
 * because the viewer runs, 3 declined at the question. */
#include <string.h>

#include "Uninstall.h"

/* The installation is the folder this program runs from. */
static int FindInstallation(Installation* installation) {
    char self[MAX_PATH];
    char full[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, self, sizeof self);
    if (length == 0 || length >= sizeof self) return 0;
    NormalizePath(self, full, sizeof full);
    char* name = strrchr(full, '\\');
    if (!name) return 0;
    name[1] = '\0';
    return FormatBounded(installation->folder, sizeof installation->folder, "%s", full) &&
           FormatBounded(installation->viewer, sizeof installation->viewer, "%s%s", full,
                         PIXMORA_VIEWER_FILE);
}

/* Shows a text in a message box, or logs it in silent mode. */
static void Tell(UINT textId, UINT icon, const char* logPath, int silent) {
    char text[512];
    char caption[128];
    LoadText(textId, text, sizeof text);
    if (silent) {
        AppendLog(logPath, text);
        return;
    }
    LoadText(IDS_CAPTION, caption, sizeof caption);
    MessageBoxA(NULL, text, caption, MB_OK | icon);
}

static int Uninstall(int silent) {
    char logPath[MAX_PATH];
    char text[512];
    char caption[128];
    /* The full path, so that the copy that finishes the removal (HandOver.c)
     * logs into the same file from its own folder. */
    DWORD length = GetFullPathNameA(PIXMORA_INSTALL_LOG, sizeof logPath, logPath, NULL);
    if (length == 0 || length >= sizeof logPath)
        FormatBounded(logPath, sizeof logPath, "%s", PIXMORA_INSTALL_LOG);

    if (FindWindowA(PIXMORA_VIEWER_WINDOW_CLASS, NULL)) {
        Tell(IDS_VIEWER_RUNNING, MB_ICONWARNING, logPath, silent);
        return kExitRefused;
    }
    if (!silent) {
        LoadText(IDS_CONFIRM, text, sizeof text);
        LoadText(IDS_CAPTION, caption, sizeof caption);
        if (MessageBoxA(NULL, text, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return kExitDeclined;
    }
    Installation installation;
    if (!FindInstallation(&installation)) {
        Tell(IDS_NO_INSTALLATION, MB_ICONERROR, logPath, silent);
        return kExitPartly;
    }

    Leftovers leftovers = {0};
    /* Shortcuts and registry first, while the files they name still exist: a
     * path is compared in its long form, which only an existing file has. */
    RemoveShortcuts(&installation, &leftovers);
    RemoveRegistration(&installation, &leftovers);
    RemovePayload(&installation, &leftovers);
    if (!StartHandOver(&installation, logPath, silent)) {
        AddText(&leftovers, "file %s%s", installation.folder, PIXMORA_UNINSTALLER_FILE);
        AddText(&leftovers, "folder %s", installation.folder);
    }
    int status = leftovers.count ? kExitPartly : kExitRemoved;
    if (leftovers.count)
        ReportLeftovers(&leftovers, logPath, silent);
    else if (!silent)
        Tell(IDS_REMOVED, MB_ICONINFORMATION, logPath, silent);
    FreeTextList(&leftovers);
    return status;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    /* The whole line, as the setup reads its own: "/silent" counts anywhere. */
    const char* line = GetCommandLineA();
    int silent = strstr(line, kSilentSwitch) != NULL;
    if (strstr(line, kHandOverSwitch)) return FinishHandOver(line, silent);
    return Uninstall(silent);
}
