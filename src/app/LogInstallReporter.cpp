/*
 * Turns each reported failure into one install-log entry, built from the failure's string resource
 * and the folder.
 */
#include "app/LogInstallReporter.h"

#include <cstdio>

#include "app/InstallLog.h"
#include "install/PathText.h"
#include "shared/Strings.h"
#include "system/SystemServices.h"

namespace {
constexpr int kStringBufferSize = 512;  // the longest table text is well below this
}

void LogInstallReporter::ReportFailure(int stringId, const char* folder) {
    char text[kStringBufferSize];
    // A missing resource leaves an empty text, so the entry still names the folder.
    if (Sys().LoadStringResource(stringId, text, sizeof text) == 0) text[0] = '\0';
    // Fits the text, the ": " and a folder shorter than kPathBufferSize without cutting any of
    // them.
    char entry[kStringBufferSize + kPathBufferSize + 2];
    if (stringId == IDS_CANT_INSTALL_ALL)
        std::snprintf(entry, sizeof entry, "%s: %s", folder, text);
    else
        std::snprintf(entry, sizeof entry, "%s: %s", text, folder);
    AppendInstallLog(entry);
}
