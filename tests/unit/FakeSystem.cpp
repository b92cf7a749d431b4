/*
 * Implements an in-memory model of the system calls the installer makes: files and folders with
 * links, profile files, registry keys, dialog controls and list views, shell calls and message
 * boxes. File paths are normalized and links followed before any lookup, so the file and folder
 * maps are keyed by full drive or UNC paths. Registry paths are built from a root name or an open
 * handle's path, with the classes root folded into HKLM\SOFTWARE\Classes. Calls record what they
 * did in public logs (registry writes, removals, notifications, message boxes) for tests to read.
 * Tests can make calls fail through sets of failing paths, a disk-space limit, or a countdown
 * after which every change fails.
 */
#include "FakeSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/Strings.h"

// Cast to unsigned char first, because tolower on a negative char is undefined.
std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// Copies text into buffer as the Win32 string calls do: cut to size - 1 and terminated.
unsigned CopyOut(const std::string& text, char* buffer, unsigned size) {
    // A zero size writes nothing, not even a terminator.
    if (size == 0) return 0;
    // Cut to leave room for the terminator: "abcdef" into size 4 gives "abc", and the return is 3.
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<unsigned>(n);
}

// The classes root gives the same path as HKLM\SOFTWARE\Classes, so both spellings reach one key.
// An unknown root gives "", which the registry calls turn into an error.
std::string RootName(RegKey root) {
    switch (root) {
        case kHkeyLocalMachine:
            return "HKLM";
        case kHkeyCurrentUser:
            return "HKCU";
        case kHkeyClassesRoot:
            return "HKLM\\SOFTWARE\\Classes";
        default:
            return "";
    }
}

// "HKCR\\x" -> "HKLM\\SOFTWARE\\Classes\\x"; the long root names are accepted too.
std::string CanonicalKeyPath(const std::string& path) {
    static const std::pair<const char*, const char*> kRoots[] = {
        {"HKEY_CLASSES_ROOT", "HKLM\\SOFTWARE\\Classes"}, {"HKCR", "HKLM\\SOFTWARE\\Classes"},
        {"HKEY_LOCAL_MACHINE", "HKLM"},                   {"HKLM", "HKLM"},
        {"HKEY_CURRENT_USER", "HKCU"},                    {"HKCU", "HKCU"}};
    for (const auto& [from, to] : kRoots) {
        std::size_t n = std::strlen(from);
        // The prefix is matched without case and must end the path or stop at a separator, so
        // "HKCUX" matches no root.
        if (Lower(path.substr(0, n)) == Lower(from) && (path.size() == n || path[n] == '\\')) {
            std::string rest = path.substr(n);
            while (!rest.empty() && rest.back() == '\\') rest.pop_back();
            return to + rest;
        }
    }
    // Anything that starts with no known root comes back unchanged.
    return path;
}

// Empty parts are skipped, so doubled, leading and trailing backslashes vanish: "\a\\b\" gives
// {"a", "b"}.
std::vector<std::string> SplitKey(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Minimal profile-file model: sections and keys case-insensitive, order kept.
struct IniFile {
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // Sections keep file order. A repeated section name stays as a second entry, and Find returns
    // the first one.
    std::vector<Section> sections;

    // Trailing \r is also removed, so files with CRLF line ends parse the same as LF ones.
    static std::string Trim(const std::string& s) {
        std::size_t b = s.find_first_not_of(" \t");
        if (b == std::string::npos) return "";
        std::size_t e = s.find_last_not_of(" \t\r");
        return s.substr(b, e - b + 1);
    }
    // Lines before the first section and lines without '=' are ignored. A section header with no
    // ']' takes the rest of the line as its name.
    static IniFile Parse(const std::string& text) {
        IniFile ini;
        std::size_t pos = 0;
        while (pos <= text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string line = Trim(text.substr(pos, end - pos));
            pos = end + 1;
            if (line.empty()) continue;
            if (line.front() == '[') {
                std::size_t close = line.find(']');
                ini.sections.push_back({line.substr(1, close == std::string::npos ? std::string::npos : close - 1), {}});
            } else if (!ini.sections.empty()) {
                std::size_t eq = line.find('=');
                if (eq == std::string::npos) continue;
                ini.sections.back().entries.push_back({Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
            }
            // Stops after a last line that has no newline. An empty last line ends the loop
            // instead through pos passing the end, since continue skips this test.
            if (end == text.size()) break;
        }
        return ini;
    }
    // Writes every line with CRLF. Comments, blank lines and the original spacing are not kept.
    std::string Text() const {
        std::string out;
        for (const Section& s : sections) {
            out += "[" + s.name + "]\r\n";
            for (const auto& [k, v] : s.entries) out += k + "=" + v + "\r\n";
        }
        return out;
    }
    Section* Find(const std::string& name) {
        for (Section& s : sections)
            if (Lower(s.name) == Lower(name)) return &s;
        return nullptr;
    }
    // The key is looked up without case, and only inside the first section of that name.
    std::string* Find(const std::string& section, const std::string& key) {
        Section* s = Find(section);
        if (!s) return nullptr;
        for (auto& [k, v] : s->entries)
            if (Lower(k) == Lower(key)) return &v;
        return nullptr;
    }
};

}  // namespace

// Starts with drive C:, the Windows folder, the current directory, the string table and four shell
// folders, each created as a folder.
FakeSystem::FakeSystem() {
    AddDrive("C:");
    AddFolder("C:\\Windows");
    AddFolder(currentDirectory);
    const std::pair<int, const char*> kStrings[] = {
        {IDS_EXIT, TEXT_IDS_EXIT},
        {IDS_DONE, TEXT_IDS_DONE},
        {IDS_EXIT_SETUP, TEXT_IDS_EXIT_SETUP},
        {IDS_CAPTION, TEXT_IDS_CAPTION},
        {IDS_INVALID_FOLDER, TEXT_IDS_INVALID_FOLDER},
        {IDS_DESTINATION, TEXT_IDS_DESTINATION},
        {IDS_CANT_INSTALL_ALL, TEXT_IDS_CANT_INSTALL_ALL},
        {IDS_INSTALL_FOLDER, TEXT_IDS_INSTALL_FOLDER},
        {IDS_CONFIRM_ASSOC, TEXT_IDS_CONFIRM_ASSOC},
        {IDS_VIEWER_RUNNING, TEXT_IDS_VIEWER_RUNNING},
        {IDS_CANT_CREATE_FOLDER, TEXT_IDS_CANT_CREATE_FOLDER},
    };
    for (const auto& [id, text] : kStrings) strings[id] = text;
    shellFolders[kCsidlDesktop] = "C:\\Users\\ann\\Desktop";
    shellFolders[kCsidlPrograms] = "C:\\Users\\ann\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
    shellFolders[kCsidlCommonPrograms] = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
    shellFolders[kCsidlCommonDesktopDirectory] = "C:\\Users\\Public\\Desktop";
    for (const auto& [csidl, path] : shellFolders) AddFolder(path);
}

// ---- Files -------------------------------------------------------------------------

std::string FakeSystem::Resolve(const std::string& path) const {
    // Every file lookup goes through here, so relative paths and links reach the same map key as
    // their full form.
    return FollowLinks(Normalize(path), true);
}

// Tries each prefix from the first component after the root ("C:\" ends at index 2) outward. The
// first prefix that is a link is replaced by its target and the scan starts over. With a link C:\a
// to D:\b, the path C:\a\c becomes D:\b\c. With followLast false the final component itself is
// never replaced.
std::string FakeSystem::FollowLinks(std::string path, bool followLast) const {
    // A bound on the hops, as the system has, so that two links naming each other end.
    for (int hop = 0; hop < 32 && !links_.empty(); ++hop) {
        bool replaced = false;
        for (std::size_t end = path.find('\\', 3);; end = path.find('\\', end + 1)) {
            std::size_t stop = end == std::string::npos ? path.size() : end;
            if (stop == path.size() && !followLast) break;
            auto link = links_.find(path.substr(0, stop));
            if (link != links_.end()) {
                path = link->second + path.substr(stop);
                replaced = true;
                break;
            }
            if (end == std::string::npos) break;
        }
        // A pass with no replacement means the path contains no more links.
        if (!replaced) break;
    }
    return path;
}

void FakeSystem::AddLink(const std::string& path, const std::string& target) {
    // The target is resolved when the link is added, so a stored target already has the links that
    // existed then followed.
    links_[LinkKey(path)] = Resolve(target);
}

// Relative paths are joined to the current directory, a path starting with one backslash is placed
// at the root of the current drive, and "C:x" gains a separator to become "C:\x". Then "." parts
// are dropped and ".." removes one part, never above the drive, and on UNC paths never the server
// or share. For example, "C:\a\..\..\b" gives "C:\b".
std::string FakeSystem::Normalize(const std::string& path) const {
    std::string p = path;
    bool unc = p.size() >= 2 && p[0] == '\\' && p[1] == '\\';
    bool drive = p.size() >= 2 && p[1] == ':';
    if (!unc && !drive) {
        if (!p.empty() && p[0] == '\\')
            p = currentDirectory.substr(0, 2) + p;  // root of the current drive
        else
            p = currentDirectory + "\\" + p;
    } else if (drive && (p.size() == 2 || p[2] != '\\')) {
        p = p.substr(0, 2) + "\\" + p.substr(2);
    }
    // Collapse doubled separators (not the UNC prefix) and resolve "." and "..".
    std::string prefix = unc ? "\\\\" : p.substr(0, 2);
    std::vector<std::string> parts;
    for (const std::string& part : SplitKey(p.substr(unc ? 2 : 2))) {
        if (part == ".") continue;
        if (part == "..") {
            if (parts.size() > (unc ? 2u : 0u)) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out = prefix;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (unc && i == 0)
            out += parts[i];
        else
            out += "\\" + parts[i];
    }
    return out;
}

// Whatever precedes the last backslash; at the top level this is the drive itself, so both "C:\a"
// and "C:" give "C:".
std::string FakeSystem::ParentFolder(const std::string& path) const {
    std::string p = Resolve(path);
    std::size_t slash = p.rfind('\\');
    if (slash == std::string::npos || slash < 2) return p.substr(0, 2);
    return p.substr(0, slash);
}

// A UNC path exists when it lies under a share added as a drive, compared without case. A drive
// letter must match an added drive exactly by its first two characters.
bool FakeSystem::DriveExists(const std::string& path) const {
    std::string p = Resolve(path);
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        for (const std::string& d : drives_)
            if (Lower(p + "\\").rfind(Lower(d) + "\\", 0) == 0) return true;
        return false;
    }
    return drives_.count(p.substr(0, 2)) > 0;
}

void FakeSystem::AddDrive(const std::string& drive) {
    drives_.insert(drive);
    // Resolve("C:") gives "C:", so the drive also counts as a folder.
    folders_.insert(Resolve(drive));
}

// Adds the folder and each missing parent, stopping at the drive or at the first folder that
// already exists.
void FakeSystem::AddFolder(const std::string& path) {
    std::string p = Resolve(path);
    while (p.size() > 2 && !folders_.count(p)) {
        folders_.insert(p);
        p = ParentFolder(p);
    }
}

// An existing file gets new bytes and a new read-only flag; its other fields, such as the version,
// are kept.
void FakeSystem::AddFile(const std::string& path, const std::string& bytes, bool readOnly) {
    AddFolder(ParentFolder(path));
    FakeFile& f = files_[Resolve(path)];
    f.bytes = bytes;
    f.readOnly = readOnly;
}

bool FakeSystem::FolderExists(const std::string& path) const {
    std::string p = Resolve(path);
    // A folder also needs its drive to exist.
    return DriveExists(p) && (folders_.count(p) > 0 || drives_.count(p) > 0);
}

bool FakeSystem::FileExists(const std::string& path) const { return files_.count(Resolve(path)) > 0; }

const FakeFile* FakeSystem::File(const std::string& path) const {
    auto it = files_.find(Resolve(path));
    return it == files_.end() ? nullptr : &it->second;
}

FakeFile* FakeSystem::File(const std::string& path) {
    auto it = files_.find(Resolve(path));
    return it == files_.end() ? nullptr : &it->second;
}

// Returns files at any depth, sorted. The trailing backslash on the prefix keeps C:\ab out of
// C:\a.
std::vector<std::string> FakeSystem::FilesUnder(const std::string& folder) const {
    std::string prefix = Lower(Resolve(folder)) + "\\";
    std::vector<std::string> out;
    for (const auto& [path, file] : files_)
        if (Lower(path).rfind(prefix, 0) == 0) out.push_back(path);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> FakeSystem::FoldersUnder(const std::string& folder) const {
    std::string prefix = Lower(Resolve(folder)) + "\\";
    std::vector<std::string> out;
    for (const std::string& path : folders_)
        if (Lower(path).rfind(prefix, 0) == 0) out.push_back(path);
    std::sort(out.begin(), out.end());
    return out;
}

// Countdown for dying mid-install. When unset, nothing ever dies. A value of N lets N more changes
// pass, and the call that finds 0 fails and sets -1, which fails every later call. A value of 2
// gives two successes and then only failures.
bool FakeSystem::Killed() {
    if (!changesBeforeKill) return false;
    if (*changesBeforeKill > 0) {
        --*changesBeforeKill;
        return false;
    }
    changesBeforeKill = -1;  // dead from here on
    return true;
}

// Refused for a failing or held path, a missing parent, a folder of that name, an existing
// read-only file, or more bytes than the disk-space limit when one is set.
bool FakeSystem::Writable(const std::string& path, std::size_t size) const {
    if (failingWrites.count(Resolve(path)) || heldFiles.count(Resolve(path))) return false;
    if (!FolderExists(ParentFolder(path)) || folders_.count(Resolve(path))) return false;
    const FakeFile* existing = File(path);
    if (existing && existing->readOnly) return false;
    if (diskSpace && static_cast<long long>(size) > *diskSpace) return false;
    return true;
}

unsigned FakeSystem::CurrentDirectory(char* buffer, unsigned size) {
    // Too small a buffer gets the needed size with its terminator, and nothing is written.
    // Otherwise the length without the terminator is returned.
    if (currentDirectory.size() + 1 > size) return static_cast<unsigned>(currentDirectory.size() + 1);
    return CopyOut(currentDirectory, buffer, size);
}

bool FakeSystem::ChangeDirectory(const char* path) {
    if (!path || !*path || !FolderExists(path)) return false;
    currentDirectory = Resolve(path);
    return true;
}

bool FakeSystem::MakeDirectory(const char* path) {
    // The countdown is checked before the other tests, so every call with a non-empty path uses up
    // a change, even one that would have failed anyway.
    if (!path || !*path || Killed()) return false;
    if (links_.count(LinkKey(path))) return false;  // the name is taken, even by a dangling link
    std::string p = Resolve(path);
    // A size of 2 or less rejects the bare drive.
    if (p.size() <= 2 || FolderExists(p) || FileExists(p)) return false;
    if (!DriveExists(p) || !FolderExists(ParentFolder(p))) return false;
    // Windows drops trailing blanks and dots of the last component.
    if (p.back() == ' ' || p.back() == '.') return false;
    folders_.insert(p);
    createdDirectories.push_back(p);
    return true;
}

// The folder is logged as a program directory only when it was really created.
bool FakeSystem::MakeProgramDirectory(const char* path) {
    if (!MakeDirectory(path)) return false;
    programDirectories.push_back(Resolve(path));
    return true;
}

PathKind FakeSystem::GetPathKind(const char* path) {
    // Link names are checked before resolving, so even a link whose target is gone reports kLink.
    std::string key = LinkKey(path);
    if (links_.count(key)) return PathKind::kLink;
    return FolderExists(key) || FileExists(key) ? PathKind::kPlain : PathKind::kMissing;
}

bool FakeSystem::SetFileAttributesArchive(const char* path) {
    FakeFile* f = File(path);
    if (!f || Killed()) return false;
    f->readOnly = f->hidden = f->system = false;
    return true;
}

bool FakeSystem::WriteWholeFile(const char* path, const void* data, std::size_t size) {
    writtenFiles.push_back(path);
    // Read before Killed(), which turns 0 into -1.
    bool dyingNow = changesBeforeKill == 0;
    if (Killed()) {
        // Death during this write leaves the first half of the bytes, for example 4 of 9, but only
        // where the write would otherwise have been allowed.
        if (dyingNow && Writable(path, size)) {  // ended in the middle of this write
            FakeFile& f = files_[Resolve(path)];
            f.bytes.assign(static_cast<const char*>(data), size / 2);
            f.version.reset();
        }
        return false;
    }
    if (!Writable(path, size)) {
        // A full disk still leaves the truncated file behind.
        if (diskSpace && FolderExists(ParentFolder(path)) && !failingWrites.count(Resolve(path))) {
            // Only the bytes that fit are kept, and the disk is then full: with 10 bytes free, a
            // 25-byte write leaves a 10-byte file and 0 free.
            FakeFile& f = files_[Resolve(path)];
            f.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(*diskSpace));
            *diskSpace = 0;
        }
        return false;
    }
    FakeFile& f = files_[Resolve(path)];
    f.bytes.assign(static_cast<const char*>(data), size);
    // A rewritten file loses its version information.
    f.version.reset();
    if (diskSpace) *diskSpace -= static_cast<long long>(size);
    return true;
}

// A missing file reports -1 rather than 0, so an empty file can be told apart.
long long FakeSystem::GetFileSize(const char* path) {
    const FakeFile* f = File(path);
    return f ? static_cast<long long>(f->bytes.size()) : -1;
}

bool FakeSystem::RemoveFile(const char* path) {
    // Every attempt is logged, including ones that fail.
    removedFiles.push_back(path);
    std::string key = LinkKey(path);
    if (links_.count(key)) return !Killed() && links_.erase(key) > 0;  // the link goes, not what it names
    const FakeFile* f = File(path);
    // Read-only and held files fail before the countdown is checked, so those refusals do not use
    // up a change.
    if (!f || f->readOnly || heldFiles.count(Resolve(path)) || Killed()) return false;
    return files_.erase(Resolve(path)) > 0;
}

std::uint32_t FakeSystem::QueryFileAttributes(const char* path) {
    if (!path || !*path) return kInvalidFileAttributes;
    // Files always carry the archive bit; folders report only the directory bit.
    if (const FakeFile* f = File(path))
        return kFileAttributeArchive | (f->readOnly ? kFileAttributeReadOnly : 0) |
               (f->hidden ? kFileAttributeHidden : 0) | (f->system ? kFileAttributeSystem : 0);
    return FolderExists(path) ? kFileAttributeDirectory : kInvalidFileAttributes;
}

// Renames only inside one folder and never over an existing file or folder. Moving the map node
// keeps the file's contents and flags.
bool FakeSystem::RenameFile(const char* from, const char* to) {
    std::string source = Resolve(from), target = Resolve(to);
    if (!files_.count(source) || files_.count(target) || folders_.count(target)) return false;
    if (ParentFolder(source) != ParentFolder(target) || heldFiles.count(source) ||
        failingRenames.count(source) || failingRenames.count(target) || Killed())
        return false;
    auto node = files_.extract(source);
    node.key() = target;
    files_.insert(std::move(node));
    return true;
}

// Only an empty folder that is not a drive can be removed.
bool FakeSystem::RemoveFolder(const char* path) {
    std::string p = Resolve(path);
    if (!folders_.count(p) || drives_.count(p) || !FilesUnder(p).empty() || !FoldersUnder(p).empty() ||
        Killed())
        return false;
    folders_.erase(p);
    return true;
}

// Creates the file if it is missing and writes in text mode: "a\nb" is stored as "a\r\nb".
bool FakeSystem::AppendTextFile(const char* path, const char* text) {
    if (Killed()) return false;
    std::string parent = ParentFolder(path);
    if (!FolderExists(parent) || readOnlyFolders.count(parent) || failingWrites.count(Resolve(path))) return false;
    FakeFile& f = files_[Resolve(path)];
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') f.bytes += '\r';  // text mode
        f.bytes += *c;
    }
    return true;
}

unsigned FakeSystem::WindowsDirectory(char* buffer, unsigned size) {
    return CopyOut(windowsDirectory, buffer, size);
}

// ---- Process, resources, strings ------------------------------------------------------

const char* FakeSystem::CommandLineText() {
    return commandLine.c_str();
}
OsVersion FakeSystem::GetVersion() { return version; }
void FakeSystem::Sleep(unsigned milliseconds) { sleeps.push_back(milliseconds); }

// Named types use their name; numbered types use "#" and the number, so type id 10 becomes "#10".
std::string FakeSystem::ResourceKey(ResourceType type) {
    return type.name ? std::string(type.name) : "#" + std::to_string(type.id);
}

bool FakeSystem::LoadResourceBytes(ResourceType type, int number, ByteView* out) {
    auto it = resources.find({ResourceKey(type), number});
    if (it == resources.end()) return false;
    // The view points into the stored string, and stays valid while that resource entry is
    // unchanged.
    out->data = reinterpret_cast<const unsigned char*>(it->second.data());
    out->size = it->second.size();
    return true;
}

int FakeSystem::LoadStringResource(int id, char* buffer, int size) {
    auto it = strings.find(id);
    // A missing id or no room gives 0, with an empty string written when the size allows it.
    if (it == strings.end() || size <= 0) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<int>(CopyOut(it->second, buffer, static_cast<unsigned>(size)));
}

// ---- Profile files -----------------------------------------------------------------------

namespace {
// The profile calls resolve a bare file name in the Windows directory.
std::string ProfilePath(const std::string& file, const std::string& windowsDirectory) {
    // A bare name such as "app.ini" is placed in the Windows directory. Any name with a backslash
    // or colon is used as given.
    if (file.find('\\') == std::string::npos && file.find(':') == std::string::npos)
        return windowsDirectory + "\\" + file;
    return file;
}
}  // namespace

// The file is parsed again on every call. A missing file or key gives the default, and a null
// default gives "".
unsigned FakeSystem::ProfileReadString(const char* section, const char* key, const char* defaultValue,
                                       char* buffer, unsigned size, const char* file) {
    const FakeFile* f = File(ProfilePath(file, windowsDirectory));
    IniFile ini = IniFile::Parse(f ? f->bytes : "");
    std::string* value = ini.Find(section, key);
    return CopyOut(value ? *value : std::string(defaultValue ? defaultValue : ""), buffer, size);
}

unsigned FakeSystem::ProfileReadInt(const char* section, const char* key, int defaultValue,
                                    const char* file) {
    const FakeFile* f = File(ProfilePath(file, windowsDirectory));
    IniFile ini = IniFile::Parse(f ? f->bytes : "");
    std::string* value = ini.Find(section, key);
    if (!value) return static_cast<unsigned>(defaultValue);
    // atoi turns non-numeric text into 0, and a negative value wraps when cast to unsigned.
    return static_cast<unsigned>(std::atoi(value->c_str()));
}

// Parses, adds the section and key at the end when they are new, and writes the whole text back
// through WriteWholeFile. The countdown, disk space and failing writes therefore apply, and the
// file takes the CRLF layout.
bool FakeSystem::ProfileWriteString(const char* section, const char* key, const char* value,
                                    const char* file) {
    std::string path = ProfilePath(file, windowsDirectory);
    FakeFile* f = File(path);
    IniFile ini = IniFile::Parse(f ? f->bytes : "");
    IniFile::Section* s = ini.Find(section);
    if (!s) {
        ini.sections.push_back({section, {}});
        s = &ini.sections.back();
    }
    if (std::string* existing = ini.Find(section, key))
        *existing = value;
    else
        s->entries.push_back({key, value});
    std::string text = ini.Text();
    // Checked only after the text is built, so a read-only file fails without being changed.
    if (f && f->readOnly) return false;
    return WriteWholeFile(path.c_str(), text.data(), text.size());
}

// Lets tests read a value with no default: nullopt for a missing file or key.
std::optional<std::string> FakeSystem::Profile(const std::string& file, const std::string& section,
                                               const std::string& key) {
    const FakeFile* f = File(ProfilePath(file, windowsDirectory));
    if (!f) return std::nullopt;
    IniFile ini = IniFile::Parse(f->bytes);
    std::string* value = ini.Find(section, key);
    if (!value) return std::nullopt;
    return *value;
}

// ---- Version, environment, locale, display ------------------------------------------------

bool FakeSystem::GetFileVersion(const char* path, FileVersionInfo* out) {
    const FakeFile* f = File(path);
    // Only files given a version have one, and any whole-file write clears it.
    if (!f || !f->version) return false;
    *out = *f->version;
    return true;
}

unsigned FakeSystem::ReadEnvironmentVariable(const char* name, char* buffer, unsigned size) {
    auto it = environment.find(name);
    // An empty or unknown name reads as 0.
    if (!*name || it == environment.end()) return 0;
    const std::string& value = it->second;
    // Too small a buffer gets the needed size with its terminator, and nothing is written.
    if (value.size() + 1 > size) return static_cast<unsigned>(value.size() + 1);
    return CopyOut(value, buffer, size);
}

std::uint16_t FakeSystem::GetUserDefaultLangID() { return userLangId; }
void FakeSystem::GetShortDate(char* buffer, int size) { CopyOut(shortDate, buffer, static_cast<unsigned>(size)); }
void FakeSystem::GetTimeText(char* buffer, int size) { CopyOut(timeText, buffer, static_cast<unsigned>(size)); }

int FakeSystem::GetSystemMetrics(int index) {
    // Counts every call; only the full-screen height index gets an answer.
    ++systemMetricsCalls;
    return index == kSmCyFullScreen ? cyFullScreen : 0;
}

bool FakeSystem::GetDisplayLogPixelsX(int* dpi) {
    // No DPI configured makes the call fail.
    if (!displayDpi) return false;
    *dpi = *displayDpi;
    return true;
}

// ---- Shell -------------------------------------------------------------------------------

bool FakeSystem::GetSpecialFolderLocationPath(int csidl, char* buffer) {
    auto it = shellFolders.find(csidl);
    if (it == shellFolders.end()) return false;
    // The caller's buffer must hold 260 bytes.
    CopyOut(it->second, buffer, 260);
    return true;
}

// Paths of 260 characters or more are refused. The link file holds "LNK " and the target, so
// FileExists finds it.
bool FakeSystem::CreateShellLink(const ShellLinkSpec& link) {
    auto opt = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
    if (std::strlen(link.linkPath) >= 260) return false;
    std::string bytes = std::string("LNK ") + link.target;
    // An existing file is replaced even when Writable refuses it, for example when it is
    // read-only.
    if (!Writable(link.linkPath, bytes.size()) && !FileExists(link.linkPath)) return false;
    files_[Resolve(link.linkPath)].bytes = bytes;
    links.push_back({link.linkPath, link.target, opt(link.arguments), opt(link.iconFile), opt(link.description),
                     link.iconIndex});
    return true;
}

std::intptr_t FakeSystem::ShellExecuteVerb(WindowHandle owner, const char* verb, const char* file,
                                           const char* parameters, const char* directory, int show) {
    // Null arguments are logged as "" with flags recording whether parameters and directory were
    // given. The configured result is returned.
    shellExecutes.push_back({owner, verb ? verb : "", file ? file : "", parameters ? parameters : "",
                             directory ? directory : "", parameters != nullptr, directory != nullptr, show});
    return shellExecuteResult;
}

void FakeSystem::ChangeSystemParameter(unsigned action, unsigned param, void* data, unsigned winIni) {
    char text[80];
    // Each call becomes one text line, as in "SPI 0x58 0 null 3", which tests compare whole.
    std::snprintf(text, sizeof text, "SPI 0x%x %u %s %u", action, param, data ? "data" : "null", winIni);
    notifications.push_back(text);
}

void FakeSystem::SHChangeNotify(long eventId, unsigned flags, const void* item1, const void* item2) {
    char text[80];
    std::snprintf(text, sizeof text, "SHCN 0x%lx 0x%x %s %s", static_cast<unsigned long>(eventId), flags,
                  item1 ? "item" : "null", item2 ? "item" : "null");
    notifications.push_back(text);
}

// ---- Windows and message boxes ---------------------------------------------------------

WindowHandle FakeSystem::WindowOfClass(const std::string& className) {
    // The handle is derived from the lowercased class name, so one name always gives the same
    // value in one build, between 0x100000 and 0x10FFFF.
    return 0x100000 + std::hash<std::string>{}(Lower(className)) % 0x10000;
}

WindowHandle FakeSystem::FindWindowByClass(const char* className, const char* title) {
    (void)title;
    // The title is ignored; only classes registered in windowClasses are found.
    return className && windowClasses.count(className) ? WindowOfClass(className) : 0;
}

bool FakeSystem::SetForegroundWindow(WindowHandle window) {
    foregroundWindows.push_back(window);
    // Each call is logged, and any non-zero handle succeeds.
    return window != 0;
}

WindowHandle FakeSystem::GetActiveWindow() { return activeWindow; }

int FakeSystem::ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) {
    messageBoxes.push_back({owner, text ? text : "", caption ? caption : "", flags});
    // Queued answers are used first, in order.
    if (!messageBoxAnswers.empty()) {
        int answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
        return answer;
    }
    // With the queue empty, yes/no boxes answer Yes and all others OK.
    return (flags & 0xF) == kMbYesNo ? kIdYes : kIdOk;
}

// ---- Dialog controls -------------------------------------------------------------------

FakeControl& FakeSystem::AddControl(WindowHandle dialog, int id) {
    // Repeating a dialog and id returns the first control; new handles come from a counter.
    if (FakeControl* existing = Control(dialog, id)) return *existing;
    WindowHandle handle = nextControl_++;
    FakeControl& c = controls_[handle];
    c.dialog = dialog;
    c.id = id;
    return c;
}

FakeControl* FakeSystem::Control(WindowHandle dialog, int id) {
    for (auto& [handle, c] : controls_)
        if (c.dialog == dialog && c.id == id) return &c;
    return nullptr;
}

FakeControl* FakeSystem::ControlByHandle(WindowHandle handle) {
    auto it = controls_.find(handle);
    return it == controls_.end() ? nullptr : &it->second;
}

WindowHandle FakeSystem::GetDlgItem(WindowHandle dialog, int id) {
    for (auto& [handle, c] : controls_)
        if (c.dialog == dialog && c.id == id) return handle;
    // An unknown dialog or id gives handle 0.
    return 0;
}

unsigned FakeSystem::GetControlText(WindowHandle dialog, int id, char* buffer, int size) {
    FakeControl* c = Control(dialog, id);
    // A missing control reads as empty text.
    return CopyOut(c ? c->text : "", buffer, static_cast<unsigned>(size));
}

bool FakeSystem::SetControlText(WindowHandle dialog, int id, const char* text) {
    FakeControl* c = Control(dialog, id);
    if (!c) return false;
    c->text = text;
    return true;
}

int FakeSystem::IsDlgButtonChecked(WindowHandle dialog, int id) {
    FakeControl* c = Control(dialog, id);
    // A missing control reads as unchecked.
    return c ? c->check : 0;
}

void FakeSystem::CheckDlgButton(WindowHandle dialog, int id, int state) {
    if (FakeControl* c = Control(dialog, id)) c->check = state;
}

bool FakeSystem::EnableWindow(WindowHandle window, bool enable) {
    FakeControl* c = ControlByHandle(window);
    if (!c) return false;
    bool wasDisabled = !c->enabled;
    c->enabled = enable;
    // Returns whether the control was disabled before the call.
    return wasDisabled;
}

bool FakeSystem::ShowWindow(WindowHandle window, int show) {
    FakeControl* c = ControlByHandle(window);
    if (!c) return false;
    bool wasVisible = c->visible;
    c->visible = show != 0;
    // Returns whether the control was visible before the call.
    return wasVisible;
}

bool FakeSystem::SetWindowCaption(WindowHandle window, const char* text) {
    FakeControl* c = ControlByHandle(window);
    if (!c) return false;
    c->text = text;
    return true;
}

int FakeSystem::ListGetItemCount(WindowHandle list) {
    FakeControl* c = ControlByHandle(list);
    return c ? static_cast<int>(c->rows.size()) : 0;
}

unsigned FakeSystem::ListGetItemState(WindowHandle list, int item, unsigned mask) {
    FakeControl* c = ControlByHandle(list);
    // An unknown list or out-of-range row reads as 0.
    if (!c || item < 0 || item >= static_cast<int>(c->rows.size())) return 0;
    return c->rows[item].state & mask;
}

bool FakeSystem::ListSetItemState(WindowHandle list, int item, unsigned state, unsigned mask) {
    FakeControl* c = ControlByHandle(list);
    if (!c || item < 0 || item >= static_cast<int>(c->rows.size())) return false;
    unsigned& s = c->rows[item].state;
    // Only masked bits change: state 0x2000 with mask 0xF000 over 0x1003 gives 0x2003.
    s = (s & ~mask) | (state & mask);
    return true;
}

void FakeSystem::ListSetExtendedStyle(WindowHandle list, unsigned mask, unsigned style) {
    FakeControl* c = ControlByHandle(list);
    if (!c) return;
    // A zero mask covers every bit, so the style is replaced outright.
    if (mask == 0) mask = 0xFFFFFFFFu;
    c->extendedStyle = (c->extendedStyle & ~mask) | (style & mask);
}

int FakeSystem::ListInsertColumn(WindowHandle list, int column, int width, const char* text, int subItem) {
    (void)subItem;
    FakeControl* c = ControlByHandle(list);
    if (!c) return -1;
    // The index is clamped into [0, count], so a too-large index appends. The sub-item is ignored.
    column = std::clamp(column, 0, static_cast<int>(c->columns.size()));
    c->columns.insert(c->columns.begin() + column, {width, text ? text : ""});
    return column;
}

int FakeSystem::ListInsertItem(WindowHandle list, int item, const char* text) {
    FakeControl* c = ControlByHandle(list);
    if (!c) return -1;
    // Same clamp as for columns, so 0 inserts in front and any index past the end appends.
    item = std::clamp(item, 0, static_cast<int>(c->rows.size()));
    FakeListRow row;
    row.text[0] = text ? text : "";
    // With check boxes on, a new row gets state image 1 (unchecked).
    if (c->extendedStyle & kLvsExCheckBoxes) row.state = 0x1000;
    c->rows.insert(c->rows.begin() + item, row);
    return item;
}

bool FakeSystem::ListSetItemText(WindowHandle list, int item, int subItem, const char* text) {
    FakeControl* c = ControlByHandle(list);
    // Rows have only two texts, sub-items 0 and 1.
    if (!c || item < 0 || item >= static_cast<int>(c->rows.size()) || subItem < 0 || subItem > 1) return false;
    c->rows[item].text[subItem] = text ? text : "";
    return true;
}

int FakeSystem::GetWindowWidth(WindowHandle window) {
    FakeControl* c = ControlByHandle(window);
    // An unknown window reports width 0.
    return c ? c->width : 0;
}

// ---- Registry ----------------------------------------------------------------------------

std::string FakeSystem::KeyPath(RegKey root, const char* subKey) const {
    // The base is the open handle's path, otherwise the root's name. Sub-key parts are re-joined,
    // so doubled and trailing separators drop out. An unknown handle gives "", which callers
    // report as error 6.
    std::string base;
    auto open = openKeys_.find(root);
    if (open != openKeys_.end())
        base = open->second;
    else
        base = RootName(root);
    if (base.empty()) return "";
    std::string path = base;
    for (const std::string& part : SplitKey(subKey ? subKey : "")) path += "\\" + part;
    return path;
}

// Creates every ancestor as well. Each key's display name is set only once, so the first spelling
// used is the one kept.
void FakeSystem::EnsureKey(const std::string& path) {
    std::vector<std::string> parts = SplitKey(path);
    std::string p;
    for (const std::string& part : parts) {
        p += (p.empty() ? "" : "\\") + part;
        Key& k = keys_[p];
        if (k.name.empty()) k.name = part;
    }
}

void FakeSystem::Record(const std::string& op, const std::string& path, const std::string& name,
                        const RegValue& v) {
    regWrites.push_back({op, path, name, v});
}

long FakeSystem::RegOpen(RegKey root, const char* subKey, std::uint32_t access, RegKey* out) {
    (void)access;
    std::string path = KeyPath(root, subKey);
    // The failing set is checked before existence, so a listed key reports access denied even when
    // it does not exist.
    if (path.empty()) return 6;  // ERROR_INVALID_HANDLE
    if (failingKeyOpens.count(path)) return kErrorAccessDenied;
    if (!keys_.count(path)) return kErrorFileNotFound;
    RegKey key = nextKey_++;
    openKeys_[key] = keys_.find(path)->first;
    // The count of open handles lets tests catch keys that are never closed.
    ++openRegistryKeys;
    *out = key;
    return kErrorSuccess;
}

// Creates the key and its ancestors, logs "create" and hands back a counted handle.
long FakeSystem::RegCreate(RegKey root, const char* subKey, RegKey* out) {
    std::string path = KeyPath(root, subKey);
    if (path.empty()) return 6;
    if (failingKeyOpens.count(path)) return kErrorAccessDenied;
    EnsureKey(path);
    Record("create", path, "", {});
    RegKey key = nextKey_++;
    openKeys_[key] = path;
    ++openRegistryKeys;
    *out = key;
    return kErrorSuccess;
}

long FakeSystem::RegReadString(RegKey key, const char* name, char* buffer, std::uint32_t* size) {
    auto open = openKeys_.find(key);
    if (open == openKeys_.end()) return 6;
    auto k = keys_.find(open->second);
    if (k == keys_.end()) return kErrorFileNotFound;
    auto v = k->second.values.find(name ? name : "");
    if (v == k->second.values.end()) return kErrorFileNotFound;
    const RegValue& value = v->second.second;
    // Non-string values fail with 13.
    if (value.type != kRegSz) return 13;  // ERROR_INVALID_DATA for our purposes
    std::uint32_t needed = static_cast<std::uint32_t>(value.text.size() + 1);
    // Too small a buffer gets the needed size with its terminator and kErrorMoreData, and nothing
    // is copied.
    if (needed > *size) {
        *size = needed;
        return kErrorMoreData;
    }
    std::memcpy(buffer, value.text.c_str(), needed);
    *size = needed;
    return kErrorSuccess;
}

long FakeSystem::RegReadDefault(RegKey key, const char* subKey, char* buffer, long* size) {
    RegKey sub;
    long rc = RegOpen(key, subKey, kKeyQueryValue, &sub);
    if (rc != kErrorSuccess) return rc;
    std::uint32_t s = static_cast<std::uint32_t>(*size);
    rc = RegReadString(sub, "", buffer, &s);
    // A key with no default value reads as "" with size 1.
    if (rc == kErrorFileNotFound && *size > 0) {  // a key without a default value reads as empty
        buffer[0] = '\0';
        s = 1;
        rc = kErrorSuccess;
    }
    *size = static_cast<long>(s);
    // The sub-key is always closed, so this call never leaves a handle counted.
    RegClose(sub);
    return rc;
}

// Writes by path without opening a handle, so the open count does not change.
long FakeSystem::RegWriteDefault(RegKey key, const char* subKey, const char* text) {
    std::string path = KeyPath(key, subKey);
    if (path.empty()) return 6;
    if (failingKeyOpens.count(path)) return kErrorAccessDenied;
    EnsureKey(path);
    RegValue v;
    v.text = text;
    keys_[path].values[""] = {"", v};
    Record("set", path, "", v);
    return kErrorSuccess;
}

long FakeSystem::RegWriteString(RegKey key, const char* name, const char* text) {
    auto open = openKeys_.find(key);
    if (open == openKeys_.end()) return 6;
    RegValue v;
    v.text = text;
    // A null name writes the default value.
    keys_[open->second].values[name ? name : ""] = {name ? name : "", v};
    Record("set", open->second, name ? name : "", v);
    return kErrorSuccess;
}

long FakeSystem::RegWriteDword(RegKey key, const char* name, std::uint32_t value) {
    auto open = openKeys_.find(key);
    if (open == openKeys_.end()) return 6;
    RegValue v;
    v.type = kRegDword;
    v.dword = value;
    keys_[open->second].values[name ? name : ""] = {name ? name : "", v};
    Record("set", open->second, name ? name : "", v);
    return kErrorSuccess;
}

long FakeSystem::RegDeleteSubKey(RegKey key, const char* subKey) {
    std::string path = KeyPath(key, subKey);
    if (path.empty() || !keys_.count(path)) return kErrorFileNotFound;
    // Only a key with no sub-keys can be deleted.
    if (!SubKeys(path).empty()) return kErrorAccessDenied;  // only leaf keys can be deleted
    keys_.erase(path);
    Record("delete", path, "", {});
    return kErrorSuccess;
}

long FakeSystem::RegClose(RegKey key) {
    // An unknown handle gives 6 and leaves the count alone.
    if (!openKeys_.erase(key)) return 6;
    --openRegistryKeys;
    return kErrorSuccess;
}

// Seeded values skip the regWrites log, so they never show up in a test's list of names written.
void FakeSystem::SeedValue(const std::string& keyPath, const std::string& name, const std::string& text) {
    std::string path = CanonicalKeyPath(keyPath);
    EnsureKey(path);
    RegValue v;
    v.text = text;
    keys_[path].values[name] = {name, v};
}

bool FakeSystem::KeyExists(const std::string& keyPath) const { return keys_.count(CanonicalKeyPath(keyPath)) > 0; }

std::optional<RegValue> FakeSystem::Value(const std::string& keyPath, const std::string& name) const {
    // Accepts short and long root names, because the path is made canonical first.
    auto k = keys_.find(CanonicalKeyPath(keyPath));
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.values.find(name);
    if (v == k->second.values.end()) return std::nullopt;
    return v->second.second;
}

// Only direct children are returned, named as first spelled, and matched without case.
std::vector<std::string> FakeSystem::SubKeys(const std::string& keyPath) const {
    std::string prefix = Lower(CanonicalKeyPath(keyPath)) + "\\";
    std::vector<std::string> out;
    for (const auto& [path, key] : keys_) {
        std::string lower = Lower(path);
        if (lower.rfind(prefix, 0) == 0 && lower.find('\\', prefix.size()) == std::string::npos)
            out.push_back(key.name);
    }
    return out;
}
