/* What the stand-in programs of the payload (the viewer, ShowMaker) do alike with
 * their one window: "/exit-after=<ms>" closes it after that time, for tests, and its
 * end ends the program. */
#ifndef PIXMORA_STAND_IN_WINDOW_H
#define PIXMORA_STAND_IN_WINDOW_H

#include <windows.h>

#define kExitAfterSwitch "/exit-after="
#define kExitTimerId 1

/* The end of a stand-in's window procedure, for the messages it does not handle
 * itself: the exit timer closes the window, the window's end quits the message
 * loop, and anything else gets the default handling. */
LRESULT StandInWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
