/*
 * Window-free rules for the link and colour label: fitting a rectangle to text, picking colours
 * and draw formats, building the ".htm" fallback command and building font descriptions. The
 * fallback runs OpenAddressWith, then BuildHtmFallbackCommand, which calls ReadClassDefault twice
 * (first the class named by ".htm", then that class's open-command key) and finishes with
 * ComposeFallbackCommand, all in one buffer that each step overwrites in place. ColorLabelState
 * keeps the bold flag apart from the font, so every rebuilt description takes its weight from that
 * flag, while AttachFont keeps the control's weight.
 */
#include "wizard/LabelRules.h"

#include <cstring>

#include "system/ScopedRegKey.h"

LabelRect FitLinkRect(const LabelRect& window, long clientWidth, long clientHeight, long textWidth,
                      long textHeight, std::uint32_t style) {
    // Example: a 100x20 window with a 96x16 client has borders of 4 and 4, so 50x12 text gives w
    // 54 and h 16.
    const long w = textWidth + (window.Width() - clientWidth);
    const long h = textHeight + (window.Height() - clientHeight);
    LabelRect r = window;
    if (style & kSsCenterImage) {
        // With window height 21 and h 16, dy is 2, so the result is 17 high, one more than h; text
        // taller than the window makes dy negative and grows the rectangle.
        const long dy = (window.Height() - h) / 2;  // C++ division truncates toward zero
        r.top += dy;
        r.bottom -= dy;
    } else {
        r.bottom = r.top + h;
    }
    if (style & kSsCenter) {
        const long dx = (window.Width() - w) / 2;
        r.left += dx;
        r.right -= dx;
    } else if (style & kSsRight) {
        r.left = r.right - w;
    } else {
        r.right = r.left + w;
    }
    return r;
}

ColorRef ChooseLinkColor(bool hovering, bool visited, ColorRef link, ColorRef visitedColor, ColorRef hover) {
    if (hovering) return hover;
    return visited ? visitedColor : link;
}

unsigned ColorLabelDrawFormat(std::uint32_t style) {
    unsigned format = kDtLeft;
    if (style & kSsCenter) {
        format = kDtCenter;
    } else if (style & kSsRight) {
        format = kDtRight;
    }
    // DrawText centres vertically only on a single line, so the two flags go together; otherwise
    // the text wraps at word breaks.
    format |= (style & kSsCenterImage) ? (kDtVCenter | kDtSingleLine) : kDtWordBreak;
    return format;
}

long ReadClassDefault(RegKey root, const char* subKey, char* out, std::size_t outSize) {
    ScopedRegKey key;
    long rc = key.Open(root, subKey, kKeyQueryValue);
    if (rc != kErrorSuccess) return rc;
    // Reading into a local buffer keeps out untouched until every check passes; the terminator is
    // forced because a registry string need not end in one.
    char value[kClassDefaultSize] = {};
    long size = static_cast<long>(sizeof value);
    rc = Sys().RegReadDefault(key.Get(), nullptr, value, &size);
    if (rc != kErrorSuccess) return rc;
    value[sizeof value - 1] = '\0';
    const std::size_t length = std::strlen(value);
    if (length == 0) return kErrorFileNotFound;
    if (length >= outSize) return kErrorMoreData;
    std::memcpy(out, value, length + 1);
    return kErrorSuccess;
}

bool ComposeFallbackCommand(const char* registeredCommand, const char* address, char* out,
                            std::size_t outSize) {
    std::size_t keep = std::strlen(registeredCommand);
    // The quoted form is searched first so its quotes are dropped too: for viewer.exe -n "%1",
    // keep is 14 and the result is viewer.exe -n, two blanks, then the address.
    if (const char* quoted = std::strstr(registeredCommand, "\"%1\"")) {
        keep = static_cast<std::size_t>(quoted - registeredCommand);
    } else if (const char* bare = std::strstr(registeredCommand, "%1")) {
        keep = static_cast<std::size_t>(bare - registeredCommand);
    }
    const std::size_t addressLength = std::strlen(address);
    // The result needs keep, the blank, the address and the terminator, so keep + addressLength +
    // 2 must not exceed outSize.
    if (outSize == 0 || keep + 1 + addressLength >= outSize) return false;
    std::memmove(out, registeredCommand, keep);  // out may be the registered command itself
    out[keep] = ' ';
    std::memcpy(out + keep + 1, address, addressLength + 1);
    return true;
}

long BuildHtmFallbackCommand(const char* address, char* out) {
    char command[kFallbackCommandSize];
    long rc = ReadClassDefault(kHkeyClassesRoot, ".htm", command, sizeof command);
    if (rc != kErrorSuccess) return rc;
    static const char kOpenCommand[] = "\\shell\\open\\command";
    const std::size_t length = std::strlen(command);
    // sizeof kOpenCommand counts its terminator, so this check covers the terminator of the joined
    // key name.
    if (length + sizeof kOpenCommand > sizeof command) return kErrorMoreData;
    std::memcpy(command + length, kOpenCommand, sizeof kOpenCommand);
    // Key name and output share one buffer; this works because ReadClassDefault opens the key
    // before it writes out.
    rc = ReadClassDefault(kHkeyClassesRoot, command, command, sizeof command);
    if (rc != kErrorSuccess) return rc;
    if (!ComposeFallbackCommand(command, address, command, sizeof command)) return kErrorMoreData;
    std::memcpy(out, command, std::strlen(command) + 1);
    return kErrorSuccess;
}

std::intptr_t OpenAddressWith(const char* address, int showCommand, WindowHandle desktopWindow,
                              CommandRunner runner) {
    const std::intptr_t shellResult =
        Sys().ShellExecuteVerb(desktopWindow, "open", address, nullptr, nullptr, showCommand);
    // Above 32 is success, so the fallback never runs after the shell succeeds.
    if (static_cast<std::uintptr_t>(shellResult) > 32) return shellResult;
    char command[kFallbackCommandSize];
    // When no fallback can be built, the caller sees the shell's own error.
    if (BuildHtmFallbackCommand(address, command) != kErrorSuccess) return shellResult;
    return static_cast<std::intptr_t>(runner(command, showCommand));
}

bool operator==(const FontDescription& a, const FontDescription& b) {
    // strncmp stops at the terminator, so bytes after it in faceName do not count.
    return a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
           a.orientation == b.orientation && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSet == b.charSet &&
           a.outPrecision == b.outPrecision && a.clipPrecision == b.clipPrecision && a.quality == b.quality &&
           a.pitchAndFamily == b.pitchAndFamily && std::strncmp(a.faceName, b.faceName, kFaceNameSize) == 0;
}

FontDescription WithBoldWeight(const FontDescription& description, bool bold) {
    FontDescription d = description;
    d.weight = bold ? kFwBold : kFwNormal;
    return d;
}

FontDescription WithUnderline(const FontDescription& description) {
    FontDescription d = description;
    d.underline = 1;
    return d;
}

FontDescription FaceDescription(const char* name, int height, const FontDescription& windowFont) {
    FontDescription d;
    if (name) {
        // A name of 31 or more characters leaves strncpy no room for a terminator, hence the
        // explicit one.
        std::strncpy(d.faceName, name, kFaceNameSize - 1);
        d.faceName[kFaceNameSize - 1] = '\0';
    } else {
        d = windowFont;
    }
    d.height = height;
    d.quality = kAntialiasedQuality;
    return d;
}

void ColorLabelState::AttachFont(const FontDescription& controlFont) {
    m_font = controlFont;
    m_bHasFont = true;
}

// The flag is stored first so that ApplyLogFont takes the new weight.
void ColorLabelState::SetBold(bool bold, const FontDescription* windowFont) {
    m_bBold = bold;
    if (windowFont) ApplyLogFont(*windowFont);
}

void ColorLabelState::SetFace(const char* name, int height, const FontDescription* windowFont) {
    if (!name && !windowFont) return;
    // With a name, FaceDescription never reads windowFont, so an empty description is enough when
    // none is given.
    ApplyLogFont(FaceDescription(name, height, windowFont ? *windowFont : FontDescription{}));
}

void ColorLabelState::ApplyLogFont(const FontDescription& description) {
    // SetBold and SetFace both rebuild through here, so their weight always comes from m_bBold.
    m_font = WithBoldWeight(description, m_bBold);
    m_bHasFont = true;
}
