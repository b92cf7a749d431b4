#include "install/Payload.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "install/InstallRequest.h"
#include "install/PathText.h"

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
