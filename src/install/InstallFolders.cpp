#include "install/InstallFolders.h"

#include <cstdio>
#include <cstring>

#include "install/PathText.h"
#include "shared/BoundedFormat.h"
#include "shared/SharedNames.h"
#include "system/ScopedRegKey.h"
#include "system/SystemServices.h"

namespace {

constexpr char kFallbackFolder[] = "C:\\Pixmora\\";

// Reads the default or a named string value of a key under HKEY_LOCAL_MACHINE into
// a kPathBufferSize buffer. False when the key or value is missing or does not fit.
bool ReadPathValue(const char* subKey, const char* name, char* out) {
    ScopedRegKey key;
    if (key.Open(kHkeyLocalMachine, subKey, kKeyQueryValue) != kErrorSuccess) return false;
    std::uint32_t size = kPathBufferSize;
    return Sys().RegReadString(key.Get(), name, out, &size) == kErrorSuccess;
}

// The drive and directory of path, as _splitpath would split them: the drive is the
// first two characters when the second is a colon; the directory runs up to and
// including the last slash or backslash.
void DriveAndDirectory(const char* path, char* out) {
    std::size_t driveLength = (path[0] != '\0' && path[1] == ':') ? 2 : 0;
    const char* rest = path + driveLength;
    const char* lastSeparator = nullptr;
    for (const char* c = rest; *c != '\0'; ++c)
        if (*c == '\\' || *c == '/') lastSeparator = c;
    std::size_t length =
        driveLength + (lastSeparator ? static_cast<std::size_t>(lastSeparator - rest) + 1 : 0);
    // path itself came from a kPathBufferSize buffer, so its prefix always fits.
    std::memcpy(out, path, length);
    out[length] = '\0';
}

// The Program Files folder as the registry names it; false when it gives none.
bool ReadProgramFilesFolder(char* out) {
    return ReadPathValue("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", out);
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void GetDefaultInstallFolder(char* out) {
    std::snprintf(out, kPathBufferSize, "%s", kFallbackFolder);
    char programFiles[kPathBufferSize];
    if (!ReadProgramFilesFolder(programFiles)) return;
    std::size_t length = std::strlen(programFiles);
    const char* separator = (length > 0 && programFiles[length - 1] == '\\') ? "" : "\\";
    // A Program Files path so long that the folder would not fit keeps the fallback.
    FormatBounded(out, kPathBufferSize, "%s%sPixmora", programFiles, separator);
}

bool IsBelowProgramFiles(const char* folder) {
    char programFiles[kPathBufferSize];
    if (!ReadProgramFilesFolder(programFiles)) return false;
    TrimSpaces(programFiles);
    std::size_t length = std::strlen(programFiles);
    if (length > 0 && programFiles[length - 1] == '\\') --length;
    char candidate[kPathBufferSize];
    std::snprintf(candidate, sizeof candidate, "%s", folder);
    TrimSpaces(candidate);
    // "." and ".." could lead out again; such a folder is simply treated as outside.
    if (std::strstr(candidate, "\\.")) return false;
    if (length == 0 || std::strlen(candidate) <= length + 1 || candidate[length] != '\\') return false;
    for (std::size_t i = 0; i < length; ++i)
        if (FoldAscii(candidate[i]) != FoldAscii(programFiles[i])) return false;
    return true;
}

int FindExistingInstallFolder(char* out) {
    out[0] = '\0';
    char command[kPathBufferSize];
    if (!ReadPathValue(PIXMORA_CLASSES_KEY "\\" PIXMORA_CLASS_NAME "\\shell\\open\\command", nullptr,
                       command) ||
        command[0] == '\0')
        return 0;
    if (!std::strstr(command, PIXMORA_VIEWER_FILE)) return 0;

    // The registered command is "\"<program path>\" \"%1\"": the path starts after the
    // first character, whatever that is, and ends at the next quote or the end.
    char program[kPathBufferSize];
    const char* start = command + 1;
    const char* quote = std::strchr(start, '"');
    std::size_t length = quote ? static_cast<std::size_t>(quote - start) : std::strlen(start);
    std::memcpy(program, start, length);
    program[length] = '\0';

    DriveAndDirectory(program, out);
    AppendBackslash(out);
    return 1;
}
