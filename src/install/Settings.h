// The viewer's settings file "pxmain32.ini": the setup seeds the language, a toolbar
// skin that suits the display and a Unicode switch, and leaves every other key alone.
#pragma once

#include <cstdint>

#include "install/InstallRequest.h"

struct ToolbarSkin {
    const char* skin;  // file name in the program's "Toolbars" folder
    const char* size;  // button size in pixels, as text
};

// User-default language ids (whole LANGIDs) for which the viewer is switched to Unicode.
constexpr int kUnicodeLanguageCount = 37;
extern const std::uint16_t kUnicodeLanguageIds[];

// out (kPathBufferSize bytes) becomes text with every %NAME% reference replaced by the
// variable's value; an undefined variable, an empty name ("%%") and a name too long
// for its buffer make the reference vanish, percent signs included. An unmatched "%"
// takes the rest of the text as the name. A value of 260 characters or more is treated
// as undefined (its text cannot be read into the buffer), and an expansion longer than
// 259 characters is cut there.
void ExpandEnvironmentReferences(const char* text, char* out);

// The skin row for the primary display's full-screen height and the display scale.
ToolbarSkin ChooseToolbarSkin();

// Writes the settings keys for an install into the program folder's settings file, or
// the iniFolder's one. Reports nothing: every step is best effort. A file, or the
// iniFolder, that is a link is not written (see IsLinkAt).
void RunSettingsStage(const InstallRequest& request);
