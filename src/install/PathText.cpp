#include "install/PathText.h"

#include <cstring>

#include "system/SystemServices.h"

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

void TrimSpaces(char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    text[length] = '\0';
    std::size_t lead = 0;
    while (text[lead] == ' ') ++lead;
    if (lead > 0) std::memmove(text, text + lead, length - lead + 1);
}

void AppendBackslash(char* text) {
    std::size_t length = std::strlen(text);
    if (length == 0 || length >= kPathBufferSize - 1 || text[length - 1] == '\\') return;
    text[length] = '\\';
    text[length + 1] = '\0';
}

namespace {

// Enters folder and returns to where the process was, so that the check leaves the
// current directory as it found it (the install log is written relative to it).
bool CanEnterFolder(const char* folder) {
    char saved[kPathBufferSize];
    unsigned savedLength = Sys().CurrentDirectory(saved, sizeof saved);
    bool haveSaved = savedLength > 0 && savedLength < sizeof saved;  // else it did not fit
    if (!Sys().ChangeDirectory(folder)) return false;
    if (haveSaved) Sys().ChangeDirectory(saved);
    return true;
}

}  // namespace

int CreateFolderTree(char* text, FolderAccess access, void (*onMade)(const char* level)) {
    if (text[0] == '\0') return 0;
    TrimSpaces(text);
    if (text[0] == '\0') return 0;
    AppendBackslash(text);
    if (CanEnterFolder(text)) return 1;

    // Rebuild the text level by level, creating each level as its backslash is reached.
    // Only a doubled leading backslash survives as a prefix: a single leading backslash
    // meets an empty text, which AppendBackslash leaves empty, so "\x" becomes "x\"
    // relative to the current directory. The rebuilt text never grows past the source,
    // since each source character adds at most one character.
    char rebuilt[kPathBufferSize] = {};
    std::size_t length = 0;
    const char* read = text;
    if (text[0] == '\\' && text[1] == '\\') {
        rebuilt[0] = rebuilt[1] = '\\';
        length = 2;
        read += 2;
    }
    for (; *read != '\0'; ++read) {
        if (*read != '\\') {
            if (length + 1 >= sizeof rebuilt) break;
            rebuilt[length++] = *read;
            rebuilt[length] = '\0';
            continue;
        }
        TrimSpaces(rebuilt);
        // An existing level or a bare drive simply fails.
        bool made = access == FolderAccess::kProgramFiles ? Sys().MakeProgramDirectory(rebuilt)
                                                          : Sys().MakeDirectory(rebuilt);
        if (made && onMade) onMade(rebuilt);
        AppendBackslash(rebuilt);
        length = std::strlen(rebuilt);
    }
    std::memcpy(text, rebuilt, length + 1);
    AppendBackslash(text);
    return CanEnterFolder(text) ? 1 : 0;
}

bool IsLinkAt(const char* path) {
    char bare[kPathBufferSize];
    std::size_t length = std::strlen(path);
    if (length >= sizeof bare) return true;
    std::memcpy(bare, path, length + 1);
    // "C:\" keeps its backslash: "C:" would be the drive's current folder.
    bool driveRoot = length == 3 && bare[1] == ':';
    if (length > 1 && bare[length - 1] == '\\' && !driveRoot) bare[length - 1] = '\0';
    return Sys().GetPathKind(bare) == PathKind::kLink;
}
