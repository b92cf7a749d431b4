#include "app/InstallLog.h"

#include <cstdio>
#include <vector>

#include "install/PathText.h"
#include "system/SystemServices.h"

namespace {
constexpr char kSeparator[] = "------------------------------------------------\n";
}

void AppendInstallLog(const char* text) {
    // The current directory is often one that every user can write to.
    if (IsLinkAt(kInstallLogName)) return;
    char date[256];
    char time[16];
    Sys().GetShortDate(date, sizeof date);
    Sys().GetTimeText(time, sizeof time);
    // Sized to the entry, so a long message is never cut.
    const char* format = "%s - %s: %s\n%s";
    int length = std::snprintf(nullptr, 0, format, date, time, text, kSeparator);
    if (length < 0) return;
    std::vector<char> entry(static_cast<std::size_t>(length) + 1);
    std::snprintf(entry.data(), entry.size(), format, date, time, text, kSeparator);
    Sys().AppendTextFile(kInstallLogName, entry.data());
}
