#include "install/Payload.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "install/InstallRequest.h"

namespace {
constexpr ResourceType kExe{"EXE", 0};
constexpr ResourceType kDll{"DLL", 0};
constexpr ResourceType kHlp{"HLP", 0};
constexpr ResourceType kTxt{"TXT", 0};
constexpr ResourceType kPng{"PNG", 0};
constexpr ResourceType kHtml = kResourceTypeHtml;
}  // namespace

const PayloadEntry kPayloadManifest[kPayloadFileCount] = {
    {nullptr, "pxmain32.exe", kExe, 119},      {nullptr, "pm_uninstall.exe", kExe, 138},
    {nullptr, "pxmain32.chm", kHlp, 126},      {nullptr, "px_about.txt", kTxt, 120},
    {nullptr, "px_changes.txt", kTxt, 121},    {nullptr, "px_options.txt", kTxt, 122},
    {nullptr, "px_plugins.txt", kTxt, 123},    {nullptr, "px_languages.txt", kTxt, 135},
    {"Toolbars", "Classic_24.txt", kTxt, 144}, {"Toolbars", "Compact_16.txt", kTxt, 173},
    {"Toolbars", "Large_48.txt", kTxt, 213},   {"Toolbars", "Medium_32.txt", kTxt, 212},
    {"Toolbars", "Classic_24.png", kPng, 175}, {"Toolbars", "Compact_16.png", kPng, 176},
    {"Toolbars", "Medium_32.png", kPng, 210},  {"Toolbars", "Large_48.png", kPng, 211},
    {"Plugins", kGlyphsFileName, kDll, 137},   {"Plugins", "Movie.dll", kDll, 136},
    {"Plugins", "Filters.dll", kDll, 141},     {"Plugins", "Sketch.dll", kDll, 145},
    {"Plugins", "TextConv.dll", kDll, 178},    {"Plugins", "ScreenGrab.dll", kDll, 179},
    {"Plugins", "Utility.dll", kDll, 203},     {"Plugins", "TagInfo.dll", kDll, 214},
    {"Plugins", "Lossless.dll", kDll, 215},    {"Plugins", "ShowMaker.exe", kExe, 143},
    {"Languages", "German.dll", kDll, 124},    {"Html", "thumbpage.html", kHtml, 149},
    {"Html", "showpage.html", kHtml, 150},     {"Html", "framepage.html", kHtml, 151},
};

int WritePayloadFile(const char* path, int number, ResourceType type) {
    ByteView bytes;
    if (!Sys().LoadResourceBytes(type, number, &bytes)) return 0;
    // A file left by an earlier install may be read-only, hidden or system.
    Sys().SetFileAttributesArchive(path);
    return Sys().WriteWholeFile(path, bytes.data, bytes.size) ? 1 : 0;
}

int ReadVersionInfo(const char* path, char* versionText, char* company) {
    FileVersionInfo info;
    if (!Sys().GetFileVersion(path, &info)) return -1;
    std::snprintf(versionText, kVersionTextSize, "%d.%d%d", info.product[0], info.product[1], info.file[2]);
    if (company) {
        // Cut to the buffer: a cut name is longer than the publisher's and cannot match.
        std::snprintf(company, kPathBufferSize, "%s", info.hasCompany ? info.company : "");
    }
    return 1;
}

long long GetFileSizeBytes(const char* path) {
    if (!path || path[0] == '\0') return 0;
    long long size = Sys().GetFileSize(path);
    return size < 0 ? 0 : size;
}

long long VersionTextToNumber(const char* versionText) {
    const char* c = versionText;
    long long whole = 0;
    // Our texts hold at most five digits before the point; a longer run saturates
    // rather than overflow.
    for (; std::isdigit(static_cast<unsigned char>(*c)); ++c)
        if (whole < 1000000000000LL) whole = whole * 10 + (*c - '0');
    int hundredths = 0;
    if (*c == '.') {
        ++c;
        for (int place = 10; place > 0 && std::isdigit(static_cast<unsigned char>(*c)); place /= 10, ++c)
            hundredths += (*c - '0') * place;
    }
    return whole * 100 + hundredths;
}

namespace {
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}
}  // namespace

bool KeepExistingGlyphs(const char* path) {
    char versionText[kVersionTextSize];
    char company[kPathBufferSize];
    if (ReadVersionInfo(path, versionText, company) == -1) return false;
    long long version = VersionTextToNumber(versionText);
    bool replace = version <= kGlyphsKeepVersion &&
                   (version != kGlyphsKeepVersion || GetFileSizeBytes(path) == kGlyphsStockSize) &&
                   EqualsIgnoringCase(company, kGlyphsPublisher);
    return !replace;
}
