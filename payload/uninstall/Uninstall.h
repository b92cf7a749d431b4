/* Pixmora uninstaller: what the parts of pm_uninstall.exe share.
 *
 * The uninstaller removes what the setup wrote for one installation: the
 * payload files, the shortcuts, the registry entries and the association
 * data that still name the viewer's classes. The installation is the folder
 * that pm_uninstall.exe itself runs from. */
#ifndef PIXMORA_UNINSTALL_H
#define PIXMORA_UNINSTALL_H

#include <stddef.h>
#include <windows.h>

#include "UninstallIds.h"
#include "shared/BoundedFormat.h"
#include "shared/SharedNames.h"

#define kSilentSwitch "/silent"
/* Starts the copy that finishes the removal; see HandOver.c. */
#define kHandOverSwitch "/handover="

enum ExitStatus { kExitRemoved = 0, kExitPartly = 1, kExitRefused = 2, kExitDeclined = 3 };

/* The installation being removed. Both paths are full, in their long form. */
typedef struct Installation {
    char folder[MAX_PATH]; /* ends with a backslash */
    char viewer[MAX_PATH]; /* folder followed by pxmain32.exe */
} Installation;

/* A growing list of texts. */
typedef struct TextList {
    char** items;
    int count;
    int capacity;
} TextList;

/* What could not be removed, one description per item ("file C:\..."). */
typedef TextList Leftovers;

/* --- Text.c ------------------------------------------------------------------ */

/* The full, long form of a path (as far as the file exists); `in` unchanged when
 * it cannot be worked out. */
void NormalizePath(const char* in, char* out, size_t size);
/* Two paths name the same file or folder (a trailing backslash does not count). */
int SamePath(const char* a, const char* b);
/* The text starts with `prefix`, letter case aside. */
int StartsWithNoCase(const char* text, const char* prefix);
/* A string resource of this program; the empty text when it is missing. */
void LoadText(UINT id, char* out, int size);

/* Adds a formatted text (cut at 583 characters); a failed allocation loses it. */
void AddText(TextList* list, const char* format, ...);
void FreeTextList(TextList* list);

/* Appends one entry in the setup's log format: "<short date> - <hh:mm:ss>: text",
 * then a line of 48 hyphens. */
void AppendLog(const char* logPath, const char* text);
/* Logs every leftover and, unless silent, lists them in a message box. */
void ReportLeftovers(const Leftovers* list, const char* logPath, int silent);

/* --- Files.c ----------------------------------------------------------------- */

/* The uninstaller runs elevated, while a program folder outside Program Files, the
 * user's folders and the current folder can be changed by any user: a link planted
 * there would carry a delete or a write elsewhere. So every file and folder below
 * the program folder, every shortcut and the log are looked at first, and a link is
 * left alone and reported. */

/* 1 when path is a link: a reparse point (junction, symbolic link, mount point), a
 * file with more than one name, or something whose kind cannot be read. No trailing
 * backslash: with one the system would look through the link. 0 on the 9x family,
 * which has no links. */
int IsLink(const char* path);
/* CreateFileA of path itself, a link not followed; on the NT family a link or a file
 * with more than one name is refused (INVALID_HANDLE_VALUE). */
HANDLE OpenUnlinked(const char* path, DWORD access, DWORD share, DWORD disposition);

/* One file the setup writes: a subfolder of the program folder ("" for the folder
 * itself) and the file's name. */
typedef struct PayloadFile {
    const char* subfolder;
    const char* name;
} PayloadFile;
extern const PayloadFile kPayloadFiles[];
extern const size_t kPayloadFileCount;
/* folder (with its trailing backslash) followed by the file's relative path; 1 when
 * it fit, as FormatBounded. */
int PayloadFilePath(const char* folder, const PayloadFile* file, char* out, size_t size);

/* Deletes a file; 1 when it is gone (or was never there). A read-only mark does
 * not stop it. */
int DeleteFileForGood(const char* path);
/* Removes a folder when it is empty; 1 when it is gone or holds something (files
 * that the user added keep their folder), 0 when an empty folder stays. */
int RemoveFolderIfEmpty(const char* path);
/* The payload files except the uninstaller itself, then the four subfolders; a
 * link among them, and all below a subfolder that is one, stays ("link ..."). */
void RemovePayload(const Installation* installation, Leftovers* leftovers);

/* --- Shortcuts.c ------------------------------------------------------------- */

/* The program group "Pixmora" of the user and of all users and the two desktop
 * shortcuts on both desktops, each only when it points into this installation. */
void RemoveShortcuts(const Installation* installation, Leftovers* leftovers);

/* --- Registry.c -------------------------------------------------------------- */

/* The registry entries of the installation and the association data that still
 * names one of the viewer's classes; then tells the shell. */
void RemoveRegistration(const Installation* installation, Leftovers* leftovers);

/* --- HandOver.c -------------------------------------------------------------- */

/* Starts the copy that removes pm_uninstall.exe and the program folder once this
 * process has ended. 1 when the copy runs. */
int StartHandOver(const Installation* installation, const char* logPath, int silent);
/* The copy's side, run when the command line holds kHandOverSwitch. */
int FinishHandOver(const char* commandLine, int silent);

#endif
