/* Numbers and texts of the setup's string table. Shared by the resource script and
   the host fake, so that both carry the same texts. Plain C preprocessor only: the
   resource compiler reads this file too. */
#ifndef PIXMORA_STRINGS_H
#define PIXMORA_STRINGS_H

#define IDS_EXIT 1
#define IDS_DONE 2
#define IDS_EXIT_SETUP 3
#define IDS_CAPTION 4
#define IDS_INVALID_FOLDER 5
#define IDS_DESTINATION 6
#define IDS_CANT_INSTALL_ALL 7
#define IDS_INSTALL_FOLDER 8
#define IDS_CONFIRM_ASSOC 9
#define IDS_VIEWER_RUNNING 10
#define IDS_CANT_CREATE_FOLDER 11

#define TEXT_IDS_EXIT "&Exit"
#define TEXT_IDS_DONE "&Done"
#define TEXT_IDS_EXIT_SETUP "Exit setup?"
#define TEXT_IDS_CAPTION "Pixmora 32-bit Setup"
#define TEXT_IDS_INVALID_FOLDER "Invalid destination directory!"
#define TEXT_IDS_DESTINATION "Destination directory"
#define TEXT_IDS_CANT_INSTALL_ALL \
    "Can't install all files!\n\nPlease close all running Pixmora instances and check your destination directory for free space or write protection!"
#define TEXT_IDS_INSTALL_FOLDER "Installation folder:"
#define TEXT_IDS_CONFIRM_ASSOC \
    "You want to change current associations and to associate one or many file types with Pixmora!\n\nAre you REALLY sure!?"
#define TEXT_IDS_VIEWER_RUNNING \
    "Warning: Pixmora is running!\nPlease close all Pixmora instances before you install this version!"
#define TEXT_IDS_CANT_CREATE_FOLDER \
    "Can't create destination directory!\n\nPlease check your write permissions and system policies!\n\nTry to create the destination folder manually and restart."

#endif
