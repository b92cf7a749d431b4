// Decisions of the two label controls that need no window system: where a link
// moves when it fits itself to its text, which colour its text takes, how the
// ".htm" fallback command is made, which font descriptions the colour label builds
// and how it aligns its text. The controls in wizard/win only measure, convert and
// forward; everything a test should check is here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/SystemServices.h"

// Colours as the system packs them: 0x00BBGGRR.
using ColorRef = std::uint32_t;
constexpr ColorRef MakeColor(int red, int green, int blue) {
    return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) |
           (static_cast<ColorRef>(blue) << 16);
}

constexpr ColorRef kLinkColor = MakeColor(0, 0, 238);       // not yet opened
constexpr ColorRef kVisitedColor = MakeColor(85, 26, 139);  // opened
constexpr ColorRef kHoverColor = MakeColor(255, 0, 0);      // pointer over the link

// Underline modes of the link.
constexpr int UNDERLINE_ALWAYS = 1;
constexpr int UNDERLINE_HOVER = -1;

constexpr int kLinkTimerId = 100;  // pointer polling while hovering
constexpr unsigned kLinkPollMilliseconds = 100;
constexpr int kLinkCursorId = 106;  // the hand cursor inside winhlp32.exe
// How far below the client rectangle a leaving pointer repaints: the underline of a
// tall font may reach past the control's bottom edge.
constexpr int kHoverEndRepaintExtra = 10;

// Static control styles the labels look at.
constexpr std::uint32_t kSsCenter = 0x1;
constexpr std::uint32_t kSsRight = 0x2;
constexpr std::uint32_t kSsNotify = 0x100;
constexpr std::uint32_t kSsCenterImage = 0x200;

// DrawText formats.
constexpr unsigned kDtLeft = 0x0;
constexpr unsigned kDtCenter = 0x1;
constexpr unsigned kDtRight = 0x2;
constexpr unsigned kDtVCenter = 0x4;
constexpr unsigned kDtWordBreak = 0x10;
constexpr unsigned kDtSingleLine = 0x20;

struct LabelRect {
    long left, top, right, bottom;
    long Width() const { return right - left; }
    long Height() const { return bottom - top; }
};

// The window rectangle a link takes to fit text of textWidth x textHeight pixels.
// The borders (window size minus client size) stay; SS_CENTERIMAGE keeps the
// vertical centre, otherwise the top stays; SS_CENTER keeps the horizontal centre,
// SS_RIGHT the right edge, otherwise the left edge stays. Halves truncate toward zero.
LabelRect FitLinkRect(const LabelRect& window, long clientWidth, long clientHeight, long textWidth,
                      long textHeight, std::uint32_t style);

// Text colour of a link: hovering wins over visited, visited over the plain link.
ColorRef ChooseLinkColor(bool hovering, bool visited, ColorRef link, ColorRef visitedColor, ColorRef hover);

// The DrawText format of the colour label for a static control's style.
unsigned ColorLabelDrawFormat(std::uint32_t style);

// --- The ".htm" fallback of opening an address ---------------------------------

constexpr std::size_t kFallbackCommandSize = 520;  // the command buffer, terminator included
constexpr std::size_t kClassDefaultSize = 260;     // one default value as read from the registry

// Reads the default value of root\subKey into out (outSize bytes). 0 on success;
// otherwise the error of opening the key, or of reading its value. A key whose
// default value is empty counts as failed (kErrorFileNotFound): there is nothing to
// run. A value that does not fit out fails with kErrorMoreData. out is unchanged on
// failure.
long ReadClassDefault(RegKey root, const char* subKey, char* out, std::size_t outSize);

// Cuts a registered open command at its first "\"%1\"", else at its first "%1",
// and appends a blank and the address. False, with out untouched, when the result
// would not fit outSize bytes.
bool ComposeFallbackCommand(const char* registeredCommand, const char* address, char* out,
                            std::size_t outSize);

// Looks up the open command of the ".htm" class through Sys() and composes the
// command that opens address with it. Returns 0 and fills out (kFallbackCommandSize
// bytes) on success; otherwise the registry error, or kErrorMoreData when the
// command would be too long.
long BuildHtmFallbackCommand(const char* address, char* out);

// Runs a command line as WinExec does; a result above 31 is success.
using CommandRunner = unsigned (*)(const char* command, int showCommand);

// Opens address with the shell (verb "open", owner desktopWindow); when the shell
// cannot (result 32 or below), runs the ".htm" fallback with runner. Returns a
// value above 32 on success, else the shell's result (or, when the fallback ran,
// the runner's).
std::intptr_t OpenAddressWith(const char* address, int showCommand, WindowHandle desktopWindow,
                              CommandRunner runner);

// --- Font descriptions -------------------------------------------------------

constexpr int kFaceNameSize = 32;  // 31 characters and the terminator
constexpr int kFwNormal = 400;
constexpr int kFwBold = 700;
constexpr int kAntialiasedQuality = 4;

// A font description with the fields of the system's logical font, so that the
// rules can be checked field by field.
struct FontDescription {
    long height = 0;
    long width = 0;
    long escapement = 0;
    long orientation = 0;
    long weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[kFaceNameSize] = {};
};

bool operator==(const FontDescription& a, const FontDescription& b);

// The description the colour label creates its font from: weight 700 or 400 by the
// bold flag, everything else as given.
FontDescription WithBoldWeight(const FontDescription& description, bool bold);

// The link's underlined variant of a font.
FontDescription WithUnderline(const FontDescription& description);

// The description SetFace starts from: with a name, every field zero except the
// face (at most 31 characters, cut), the height and antialiased quality; without
// one, the window's font with that height and quality.
FontDescription FaceDescription(const char* name, int height, const FontDescription& windowFont);

// The state of the colour label that decides its drawing: colours, bold flag and the
// description its font is built from. The window class keeps one and creates the
// real font whenever fontBuilt changes.
class ColorLabelState {
public:
    ColorLabelState(ColorRef text, ColorRef back) : m_colorText(text), m_colorBack(back) {}

    // Attach: the font is a copy of the control's font, its weight untouched.
    void AttachFont(const FontDescription& controlFont);
    void SetTextColor(ColorRef color) { m_colorText = color; }
    // Stores the flag and rebuilds the font from the window's font; with no window
    // font (null) only the flag is stored.
    void SetBold(bool bold, const FontDescription* windowFont);
    // Rebuilds the font with the face (or, without a name, the window's font) and
    // height; without a name and without a window font nothing changes.
    void SetFace(const char* name, int height, const FontDescription* windowFont);
    void ApplyLogFont(const FontDescription& description);

    ColorRef TextColor() const { return m_colorText; }
    ColorRef BackColor() const { return m_colorBack; }
    bool IsBold() const { return m_bBold; }
    bool HasFont() const { return m_bHasFont; }
    const FontDescription& Font() const { return m_font; }

private:
    ColorRef m_colorText;
    ColorRef m_colorBack;
    bool m_bBold = false;
    bool m_bHasFont = false;
    FontDescription m_font;
};
