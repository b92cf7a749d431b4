#include "app/SilentInstall.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "app/InstallLog.h"
#include "app/LogInstallReporter.h"
#include "install/InstallFolders.h"
#include "install/PayloadTransaction.h"
#include "install/RunInstall.h"
#include "shared/SharedNames.h"
#include "shared/Strings.h"
#include "system/SystemServices.h"

bool IsSilentCommandLine(const char* commandLine) {
    return commandLine && std::strstr(commandLine, "/silent") != nullptr;
}

void ExtractOptionValue(const char* source, char* out, int start, int limit) {
    std::size_t bound = std::strlen(source);
    if (limit >= 0 && static_cast<std::size_t>(limit) < bound) bound = static_cast<std::size_t>(limit);
    std::size_t length = 0;
    // With the real starts (5 and more) the bound alone keeps the value inside out; the
    // length check keeps it there for any start.
    for (std::size_t i = static_cast<std::size_t>(start); i < bound && source[i] != '/'; ++i) {
        if (length + 1 >= kPathBufferSize) break;
        out[length++] = source[i];
    }
    out[length] = '\0';
}

void StripQuotes(char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    if (length > 0 && text[length - 1] == '"') --length;
    text[length] = '\0';
    if (text[0] == '"') {
        std::memmove(text, text + 1, length);  // the terminator moves along
        --length;
    }
    while (length > 0 && text[length - 1] == ' ') --length;
    text[length] = '\0';
}

int ReadOptionInteger(const char* text) {
    const char* c = text;
    while (std::isspace(static_cast<unsigned char>(*c))) ++c;
    bool negative = false;
    if (*c == '+' || *c == '-') negative = *c++ == '-';
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*c)); ++c) {
        value = value * 10 + (*c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

namespace {

// Finds the option's name in the working copy and extracts its value into out.
// False when the name does not occur.
bool FindOption(const char* copy, const char* name, char* out) {
    const char* at = std::strstr(copy, name);
    if (!at) return false;
    ExtractOptionValue(at, out, static_cast<int>(std::strlen(name)), kPathBufferSize);
    return true;
}

void ReadFlagOption(const char* copy, const char* name, char* scratch, std::int32_t* field) {
    if (FindOption(copy, name, scratch)) *field = ReadOptionInteger(scratch);
}

}  // namespace

void ReadSilentOptions(const char* commandLine, InstallRequest& request) {
    char copy[kCommandCopySize];
    std::snprintf(copy, sizeof copy, "%s", commandLine);

    char folder[kPathBufferSize];
    if (FindOption(copy, "/folder=", folder)) {
        StripQuotes(folder);
        std::memcpy(request.folder, folder, sizeof folder);
    }
    char scratch[kPathBufferSize];
    ReadFlagOption(copy, "/desktop=", scratch, &request.desktopShortcut);
    ReadFlagOption(copy, "/thumbs=", scratch, &request.thumbnailsShortcut);
    ReadFlagOption(copy, "/group=", scratch, &request.startMenuGroup);
    ReadFlagOption(copy, "/allusers=", scratch, &request.allUsers);
    if (FindOption(copy, "/assoc=", scratch)) {
        int choice = ReadOptionInteger(scratch);
        int rows = choice == 1 ? kImageRowCount : choice == 2 ? kAssocRowCount : 0;
        for (int row = 0; row < rows; ++row) request.assocSelection[row] = 1;
        if (rows > 0) request.assocRequested = 1;
    }
    // A switch without a value: its mere presence counts, "=0" after it included.
    if (std::strstr(copy, "/assocallusers")) request.assocAllUsers = 1;
    char iniFolder[kPathBufferSize];
    if (FindOption(copy, "/ini=", iniFolder)) {
        StripQuotes(iniFolder);
        std::memcpy(request.iniFolder, iniFolder, sizeof iniFolder);
    }
}

int RunSilentInstall() {
    if (Sys().FindWindowByClass(PIXMORA_VIEWER_WINDOW_CLASS, nullptr)) {
        char warning[kPathBufferSize];
        Sys().LoadStringResource(IDS_VIEWER_RUNNING, warning, sizeof warning);
        AppendInstallLog(warning);
        return kSilentViewerRunning;
    }

    // A run that was stopped part-way (its process ended) must not leave the earlier
    // installation half replaced, whatever this run goes on to do.
    RecoverEarlierInstallFolder();
    InstallRequest request;
    request.silent = 1;
    if (!FindExistingInstallFolder(request.folder)) GetDefaultInstallFolder(request.folder);
    ReadSilentOptions(Sys().CommandLineText(), request);
    LogInstallReporter log;
    return RunInstall(request, log) == 1 ? kSilentInstalled : kSilentInstallFailed;
}
