#include "app/InstallLog.h"

#include <cstdio>
#include <memory>
#include <new>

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
    // Without memory for it the entry is left out; the install goes on.
    const std::size_t size = static_cast<std::size_t>(length) + 1;
    std::unique_ptr<char[]> entry(new (std::nothrow) char[size]);
    if (!entry) return;
    std::snprintf(entry.get(), size, format, date, time, text, kSeparator);
    Sys().AppendTextFile(kInstallLogName, entry.get());
}
