#include "install/Settings.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "install/PathText.h"
#include "shared/BoundedFormat.h"
#include "system/SystemServices.h"

const std::uint16_t kUnicodeLanguageIds[] = {
    0x0004, 0x0401, 0x0402, 0x0404, 0x0405, 0x0408, 0x040D, 0x0411, 0x0412, 0x0415, 0x0418, 0x041A, 0x041B,
    0x041E, 0x041F, 0x0421, 0x0423, 0x0425, 0x0426, 0x0427, 0x0429, 0x042A, 0x043F, 0x081A, 0x0843, 0x0C01,
    0x0C04, 0x0C1A, 0x101A, 0x1401, 0x141A, 0x1C1A, 0x201A, 0x3C01, 0x781A, 0x7C04, 0x7C1A,
};
static_assert(std::size(kUnicodeLanguageIds) == kUnicodeLanguageCount, "one id per counted language");

namespace {

constexpr char kSettingsFileName[] = "pxmain32.ini";
// What ProfileReadInt gives for an absent "Unicode": the viewer's "not decided".
constexpr int kUnicodeUnset = 55;

// Appends up to count characters of piece to out (length *length), cutting at the
// buffer's end.
void AppendCut(char* out, std::size_t* length, const char* piece, std::size_t count) {
    std::size_t room = kPathBufferSize - 1 - *length;
    if (count > room) count = room;
    std::memcpy(out + *length, piece, count);
    *length += count;
    out[*length] = '\0';
}

int DisplayScalePercent() {
    int dpi = 0;
    if (!Sys().GetDisplayLogPixelsX(&dpi) || dpi <= 0) return 100;
    return (dpi * 100 + 48) / 96;  // to the nearest whole percent
}

// settingsPath = folder followed by the file name; false, and settingsPath left as it
// was, when the composition would not fit in a path buffer.
bool ComposeSettingsPath(const char* folder, char* settingsPath) {
    return FormatBounded(settingsPath, kPathBufferSize, "%s%s", folder, kSettingsFileName);
}

bool IsUnicodeLanguage(std::uint16_t langId) {
    for (std::uint16_t id : kUnicodeLanguageIds)
        if (id == langId) return true;
    return false;
}

}  // namespace

void ExpandEnvironmentReferences(const char* text, char* out) {
    std::size_t length = 0;
    out[0] = '\0';
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != '%') {
            AppendCut(out, &length, c, 1);
            continue;
        }
        const char* nameStart = c + 1;
        const char* nameEnd = std::strchr(nameStart, '%');
        if (!nameEnd) nameEnd = nameStart + std::strlen(nameStart);
        std::size_t nameLength = static_cast<std::size_t>(nameEnd - nameStart);
        char name[kPathBufferSize];
        if (nameLength > 0 && nameLength < sizeof name) {
            std::memcpy(name, nameStart, nameLength);
            name[nameLength] = '\0';
            char value[kPathBufferSize];
            unsigned result = Sys().ReadEnvironmentVariable(name, value, sizeof value);
            // A result of the buffer's size or more is the size the value would need:
            // the buffer was not filled, so nothing of it may be used.
            if (result > 0 && result < sizeof value) AppendCut(out, &length, value, std::strlen(value));
        }
        // Continue after the closing '%'; at the end of the text the loop stops.
        c = *nameEnd == '\0' ? nameEnd - 1 : nameEnd;
    }
}

ToolbarSkin ChooseToolbarSkin() {
    int scale = DisplayScalePercent();
    // The height is asked anew for each row that tests it.
    if (Sys().GetSystemMetrics(kSmCyFullScreen) >= 1600 || scale >= 170) return {"Large_48.png", "48"};
    if (Sys().GetSystemMetrics(kSmCyFullScreen) > 1200 || scale >= 150) return {"Medium_32.png", "32"};
    if (Sys().GetSystemMetrics(kSmCyFullScreen) < 768) return {"Compact_16.png", "16"};
    return {"Classic_24.png", "24"};
}

void RunSettingsStage(const InstallRequest& request) {
    char programFolder[kPathBufferSize];
    std::snprintf(programFolder, sizeof programFolder, "%s", request.folder);
    TrimSpaces(programFolder);
    AppendBackslash(programFolder);
    // The payload stage has already written "pxmain32.exe" into this folder, a name as
    // long as the settings file's, so this composition fits whenever the stage runs.
    char settingsPath[kPathBufferSize];
    if (!ComposeSettingsPath(programFolder, settingsPath)) return;

    if (request.iniFolder[0] != '\0') {
        char expanded[kPathBufferSize];
        if (std::strchr(request.iniFolder, '%'))
            ExpandEnvironmentReferences(request.iniFolder, expanded);
        else
            std::snprintf(expanded, sizeof expanded, "%s", request.iniFolder);
        CreateFolderTree(expanded);
        // The viewer finds its real settings through this pointer, references kept so
        // that they follow the user.
        if (!IsLinkAt(settingsPath))
            Sys().ProfileWriteString("Others", "INI_Folder", request.iniFolder, settingsPath);
        // A settings folder so long that the file name no longer fits gets no keys:
        // writing them anywhere else would leave the viewer reading defaults from its
        // folder and a stray file elsewhere.
        if (!ComposeSettingsPath(expanded, settingsPath)) return;
        // Usually the user's own application data, where anything the user runs can
        // put a link.
        if (IsLinkAt(expanded)) return;
    }
    // The profile calls look through links, so the file is looked at first.
    if (IsLinkAt(settingsPath)) return;

    Sys().ProfileWriteString("Language", "DLL", "ENGLISH", settingsPath);
    Sys().ProfileWriteString("Language", "Lang", "English", settingsPath);

    char currentSkin[kPathBufferSize];
    // The text itself says whether a skin is set; its length adds nothing.
    (void)Sys().ProfileReadString("Toolbar", "Skin", "", currentSkin, sizeof currentSkin, settingsPath);
    if (currentSkin[0] == '\0') {
        ToolbarSkin skin = ChooseToolbarSkin();
        Sys().ProfileWriteString("Toolbar", "Skin", skin.skin, settingsPath);
        Sys().ProfileWriteString("Toolbar", "Size", skin.size, settingsPath);
    }

    if (IsUnicodeLanguage(Sys().GetUserDefaultLangID()) &&
        Sys().ProfileReadInt("Others", "Unicode", kUnicodeUnset, settingsPath) == kUnicodeUnset)
        Sys().ProfileWriteString("Others", "Unicode", "1", settingsPath);
}
