/* Names that the setup writes and the uninstaller (payload/uninstall, in C) looks
   for: files, registry keys, shortcut names and the viewer's window class. Plain C
   preprocessor only, so that C, C++ and the resource compiler can all read it. A
   name changed here changes in both programs at once. */
#ifndef PIXMORA_SHARED_NAMES_H
#define PIXMORA_SHARED_NAMES_H

/* The viewer's top-level window, found to tell that the viewer runs. */
#define PIXMORA_VIEWER_WINDOW_CLASS "Pixmora"

/* Files below the program folder (the whole payload is in PayloadList.h). */
#define PIXMORA_VIEWER_FILE "pxmain32.exe"
#define PIXMORA_UNINSTALLER_FILE "pm_uninstall.exe"
/* The log of silent runs, in the current directory. */
#define PIXMORA_INSTALL_LOG "Pixmora_Install.log"

/* Shortcuts: the program group's folder and the two desktop links. */
#define PIXMORA_PROGRAM_GROUP "Pixmora"
#define PIXMORA_DESKTOP_LINK "Pixmora.lnk"
#define PIXMORA_THUMBNAILS_DESKTOP_LINK "Pixmora Thumbnails.lnk"

/* Registry, below HKEY_LOCAL_MACHINE unless said otherwise. */
#define PIXMORA_CLASSES_KEY "SOFTWARE\\Classes"
#define PIXMORA_CLASS_NAME "Pixmora"
#define PIXMORA_PROG_ID_PREFIX "Pixmora."
#define PIXMORA_FOLDER_VERB "Browse with &Pixmora"
#define PIXMORA_UNINSTALL_KEY "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixmora"
#define PIXMORA_APPLICATION_KEY "SOFTWARE\\Pixmora"
#define PIXMORA_CAPABILITIES_KEY "SOFTWARE\\Pixmora\\Capabilities"
#define PIXMORA_REGISTERED_APPLICATIONS_KEY "SOFTWARE\\RegisteredApplications"
#define PIXMORA_REGISTERED_APPLICATION_VALUE "Pixmora"
/* Below HKEY_CLASSES_ROOT. */
#define PIXMORA_APPLICATIONS_ENTRY "Applications\\pxmain32.exe"
/* Below HKEY_CURRENT_USER: the user's per-extension choices. */
#define PIXMORA_FILE_EXTS_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts"

#endif
