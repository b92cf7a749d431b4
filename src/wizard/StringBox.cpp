/*
 * Loads a string-table text and the setup caption, then shows both in one message box and returns
 * its answer.
 */
#include "wizard/StringBox.h"

#include "shared/Strings.h"

namespace {
constexpr int kMessageTextSize = 512;  // the longest table text is well below this
}

int ShowStringBox(WindowHandle owner, int textId, unsigned flags) {
    char text[kMessageTextSize] = "";
    char caption[kMessageTextSize] = "";
    // A load that returns 0 empties the buffer, so the box still appears.
    if (Sys().LoadStringResource(textId, text, kMessageTextSize) == 0) text[0] = '\0';
    if (Sys().LoadStringResource(IDS_CAPTION, caption, kMessageTextSize) == 0) caption[0] = '\0';
    return Sys().ShowMessageBox(owner, text, caption, flags);
}
