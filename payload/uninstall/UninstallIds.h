/* Resource numbers of pm_uninstall.exe, shared by its C sources and its .rc. */
#ifndef PIXMORA_UNINSTALL_IDS_H
#define PIXMORA_UNINSTALL_IDS_H

#define IDI_UNINSTALL 1

/* The caption has the number that the setup gives it, so both programs title
 * their message boxes alike. */
#define IDS_CAPTION 4
#define IDS_CONFIRM 20
#define IDS_VIEWER_RUNNING 21
#define IDS_REMOVED 22
#define IDS_PARTLY_REMOVED 23
#define IDS_NOT_REMOVED 24
#define IDS_NO_INSTALLATION 25

#endif
