// The fixed list of file types the setup can associate with the viewer. A row is
// what the user sees and ticks (one line of the wizard's list, one flag of the
// request's selection); behind it stand one to three extensions. The position of
// a row is its number everywhere, so the order must never change.
#pragma once

#include "install/InstallRequest.h"  // kImageRowCount, kAssocRowCount

// Which DefaultIcon text a row's classes get.
enum AssocIcon {
    kIconDocument,  // "%1": each file shows its own icon (cursors, icons)
    kIconViewer,    // the viewer program's icon 0
    kIconVideo,     // the viewer program's icon 9
    kIconAudio,     // the viewer program's icon 8
};

struct AssocExtension {
    const char* extension;     // lower case, no dot
    const char* progIdSuffix;  // the class is "Pixmora." + this suffix
};

constexpr int kMaxRowExtensions = 3;

struct AssocRow {
    const char* label;        // first list column; need not name every extension
    const char* description;  // second list column; " *" at the end marks a plug-in format
    int extensionCount;
    AssocExtension extensions[kMaxRowExtensions];  // in registration order
    AssocIcon icon;
};

// Rows 0 to kImageRowCount - 1 are image formats, the rest other media. The
// definition has no size of its own: its rows must number kAssocRowCount exactly,
// or the build stops.
extern const AssocRow kAssocTable[];
