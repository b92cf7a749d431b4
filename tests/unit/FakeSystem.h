// A fake of the operating system for the host tests: an in-memory registry, file
// system, profile files, shell and dialog controls, with records of everything the
// logic did that a test may want to assert on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "system/SystemServices.h"

std::string Lower(const std::string& text);

// Orders as Lower(a) < Lower(b) does in the C locale, without making two strings per
// comparison: the registry map compares often enough for that to dominate long runs.
struct CaseInsensitiveLess {
    static unsigned char Fold(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
    }
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return Fold(x) < Fold(y); });
    }
};

constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegDword = 4;

struct RegValue {
    std::uint32_t type = kRegSz;
    std::string text;
    std::uint32_t dword = 0;
};

// One change of the registry, in the order the logic made it.
struct RegWrite {
    std::string op;    // "set", "create", "delete"
    std::string path;  // "HKLM\\SOFTWARE\\..." (HKEY_CLASSES_ROOT is shown as HKLM\SOFTWARE\Classes)
    std::string name;  // value name; "" for the default value
    RegValue value;
};

struct LinkRecord {
    std::string linkPath, target;
    std::optional<std::string> arguments, iconFile, description;
    int iconIndex = 0;
};

struct MessageBoxRecord {
    WindowHandle owner;
    std::string text, caption;
    unsigned flags;
};

struct ShellExecuteRecord {
    WindowHandle owner;
    std::string verb, file, parameters, directory;
    bool hasParameters, hasDirectory;
    int show;
};

struct FakeFile {
    std::string bytes;
    bool readOnly = false;
    bool hidden = false;
    bool system = false;
    std::optional<FileVersionInfo> version;
};

struct FakeListRow {
    std::string text[2];
    unsigned state = 0;
};

struct FakeControl {
    WindowHandle dialog = 0;
    int id = 0;
    std::string text;
    int check = kBstUnchecked;
    bool enabled = true;
    bool visible = true;
    int width = 0;  // outer width in pixels
    // List view
    unsigned extendedStyle = 0;
    std::vector<std::pair<int, std::string>> columns;  // width, header text
    std::vector<FakeListRow> rows;
};

class FakeSystem : public SystemServices {
public:
    FakeSystem();

    // ---- What a test sets up -------------------------------------------------
    std::string commandLine = "pixmora-setup.exe";
    OsVersion version;  // win7 unless a test says otherwise
    std::map<std::string, std::string, CaseInsensitiveLess> environment;
    std::uint16_t userLangId = 0x0409;
    std::string shortDate = "12/16/2026";
    std::string timeText = "23:59:01";
    int cyFullScreen = 1000;
    std::optional<int> displayDpi = 96;       // nullopt: no display context can be made
    std::map<int, std::string> shellFolders;  // csidl -> path; missing = the shell fails
    std::string windowsDirectory = "C:\\Windows";
    std::set<std::string, CaseInsensitiveLess> windowClasses;  // top-level windows that exist
    WindowHandle activeWindow = 0x5A5A;
    std::deque<int> messageBoxAnswers;   // empty: IDOK, or IDYES for a Yes/No box
    std::map<int, std::string> strings;  // string table, seeded with the setup's texts
    std::map<std::pair<std::string, int>, std::string> resources;  // (type, number) -> bytes
    std::set<std::string, CaseInsensitiveLess> failingWrites;      // paths whose write fails
    std::set<std::string, CaseInsensitiveLess> failingKeyOpens;    // "HKLM\\..." opens/creates fail
    std::optional<long long> diskSpace;                            // bytes left for WriteWholeFile
    std::set<std::string, CaseInsensitiveLess> readOnlyFolders;    // appends into them fail
    // Open elsewhere without sharing: writing, renaming and removing them fail.
    std::set<std::string, CaseInsensitiveLess> heldFiles;
    std::set<std::string, CaseInsensitiveLess> failingRenames;  // renames from or to these fail
    // The process dies after this many more changes to files and folders: the change
    // that meets 0 and every later one does not happen (a file being written is left
    // with half its bytes), as if the process had been ended there.
    std::optional<int> changesBeforeKill;
    std::intptr_t shellExecuteResult = 42;

    // ---- What a test reads afterwards ------------------------------------------
    std::vector<RegWrite> regWrites;
    std::vector<LinkRecord> links;
    std::vector<std::string> removedFiles;
    std::vector<std::string> writtenFiles;  // every WriteWholeFile path, as given
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<ShellExecuteRecord> shellExecutes;
    std::vector<std::string> notifications;  // "SPI 0x58 0 3", "SHCN 0x8000000 0x2000"
    std::vector<WindowHandle> foregroundWindows;
    std::vector<std::string> createdDirectories;
    std::vector<std::string> programDirectories;  // made with the access of Program Files
    std::vector<unsigned> sleeps;
    int systemMetricsCalls = 0;
    int openRegistryKeys = 0;  // opened or created and not yet closed

    // ---- Helpers ---------------------------------------------------------------
    static std::string ResourceKey(ResourceType type);
    void AddDrive(const std::string& drive);  // "D:" or "\\\\server\\share"
    void AddFolder(const std::string& path);  // creates every level
    void AddFile(const std::string& path, const std::string& bytes, bool readOnly = false);
    // A planted link: every operation looks through it to target, as the system does,
    // except GetPathKind and RemoveFile, which see the link itself.
    void AddLink(const std::string& path, const std::string& target);
    // A second name of an existing file; writing through either changes both.
    void AddHardLink(const std::string& path, const std::string& existing) { AddLink(path, existing); }
    bool FolderExists(const std::string& path) const;
    bool FileExists(const std::string& path) const;
    const FakeFile* File(const std::string& path) const;
    FakeFile* File(const std::string& path);
    std::vector<std::string> FilesUnder(const std::string& folder) const;    // full paths, sorted
    std::vector<std::string> FoldersUnder(const std::string& folder) const;  // full paths, sorted
    std::string currentDirectory = "C:\\Work";

    // Registry, by full path "HKLM\\Software\\..." / "HKCU\\..." / "HKCR\\...".
    void SeedValue(const std::string& keyPath, const std::string& name, const std::string& text);
    bool KeyExists(const std::string& keyPath) const;
    std::optional<RegValue> Value(const std::string& keyPath, const std::string& name) const;
    std::vector<std::string> SubKeys(const std::string& keyPath) const;  // direct children

    // Profile files as the logic wrote them.
    std::optional<std::string> Profile(const std::string& file, const std::string& section,
                                       const std::string& key);

    // Dialog controls.
    FakeControl& AddControl(WindowHandle dialog, int id);
    FakeControl* Control(WindowHandle dialog, int id);
    FakeControl* ControlByHandle(WindowHandle handle);

    // ---- SystemServices ----------------------------------------------------------
    const char* CommandLineText() override;
    OsVersion GetVersion() override;
    void Sleep(unsigned milliseconds) override;
    long RegOpen(RegKey root, const char* subKey, std::uint32_t access, RegKey* out) override;
    long RegCreate(RegKey root, const char* subKey, RegKey* out) override;
    long RegReadString(RegKey key, const char* name, char* buffer, std::uint32_t* size) override;
    long RegReadDefault(RegKey key, const char* subKey, char* buffer, long* size) override;
    long RegWriteDefault(RegKey key, const char* subKey, const char* text) override;
    long RegWriteString(RegKey key, const char* name, const char* text) override;
    long RegWriteDword(RegKey key, const char* name, std::uint32_t value) override;
    long RegDeleteSubKey(RegKey key, const char* subKey) override;
    long RegClose(RegKey key) override;
    unsigned CurrentDirectory(char* buffer, unsigned size) override;
    bool ChangeDirectory(const char* path) override;
    bool MakeDirectory(const char* path) override;
    bool MakeProgramDirectory(const char* path) override;
    PathKind GetPathKind(const char* path) override;
    bool SetFileAttributesArchive(const char* path) override;
    bool WriteWholeFile(const char* path, const void* data, std::size_t size) override;
    long long GetFileSize(const char* path) override;
    bool RemoveFile(const char* path) override;
    std::uint32_t QueryFileAttributes(const char* path) override;
    bool RenameFile(const char* from, const char* to) override;
    bool RemoveFolder(const char* path) override;
    bool AppendTextFile(const char* path, const char* text) override;
    unsigned WindowsDirectory(char* buffer, unsigned size) override;
    bool LoadResourceBytes(ResourceType type, int number, ByteView* out) override;
    int LoadStringResource(int id, char* buffer, int size) override;
    unsigned ProfileReadString(const char* section, const char* key, const char* defaultValue, char* buffer,
                               unsigned size, const char* file) override;
    unsigned ProfileReadInt(const char* section, const char* key, int defaultValue,
                            const char* file) override;
    bool ProfileWriteString(const char* section, const char* key, const char* value,
                            const char* file) override;
    bool GetFileVersion(const char* path, FileVersionInfo* out) override;
    unsigned ReadEnvironmentVariable(const char* name, char* buffer, unsigned size) override;
    std::uint16_t GetUserDefaultLangID() override;
    void GetShortDate(char* buffer, int size) override;
    void GetTimeText(char* buffer, int size) override;
    int GetSystemMetrics(int index) override;
    bool GetDisplayLogPixelsX(int* dpi) override;
    bool GetSpecialFolderLocationPath(int csidl, char* buffer) override;
    bool CreateShellLink(const ShellLinkSpec& link) override;
    std::intptr_t ShellExecuteVerb(WindowHandle owner, const char* verb, const char* file,
                                   const char* parameters, const char* directory, int show) override;
    void ChangeSystemParameter(unsigned action, unsigned param, void* data, unsigned winIni) override;
    void SHChangeNotify(long eventId, unsigned flags, const void* item1, const void* item2) override;
    WindowHandle FindWindowByClass(const char* className, const char* title) override;
    bool SetForegroundWindow(WindowHandle window) override;
    WindowHandle GetActiveWindow() override;
    int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) override;
    WindowHandle GetDlgItem(WindowHandle dialog, int id) override;
    unsigned GetControlText(WindowHandle dialog, int id, char* buffer, int size) override;
    bool SetControlText(WindowHandle dialog, int id, const char* text) override;
    int IsDlgButtonChecked(WindowHandle dialog, int id) override;
    void CheckDlgButton(WindowHandle dialog, int id, int state) override;
    bool EnableWindow(WindowHandle window, bool enable) override;
    bool ShowWindow(WindowHandle window, int show) override;
    bool SetWindowCaption(WindowHandle window, const char* text) override;
    int ListGetItemCount(WindowHandle list) override;
    unsigned ListGetItemState(WindowHandle list, int item, unsigned mask) override;
    bool ListSetItemState(WindowHandle list, int item, unsigned state, unsigned mask) override;
    void ListSetExtendedStyle(WindowHandle list, unsigned mask, unsigned style) override;
    int ListInsertColumn(WindowHandle list, int column, int width, const char* text, int subItem) override;
    int ListInsertItem(WindowHandle list, int item, const char* text) override;
    bool ListSetItemText(WindowHandle list, int item, int subItem, const char* text) override;
    int GetWindowWidth(WindowHandle window) override;

    // Window handles of the fake's top-level windows (by class).
    static WindowHandle WindowOfClass(const std::string& className);

private:
    struct Key {
        std::string name;  // as first written
        std::map<std::string, std::pair<std::string, RegValue>, CaseInsensitiveLess> values;
    };
    // Full key paths ("HKLM\\SOFTWARE\\Classes\\Pixmora"), case-insensitive.
    std::map<std::string, Key, CaseInsensitiveLess> keys_;
    std::map<RegKey, std::string> openKeys_;
    RegKey nextKey_ = 0x1000;

    std::set<std::string, CaseInsensitiveLess> drives_;
    std::set<std::string, CaseInsensitiveLess> folders_;
    std::map<std::string, FakeFile, CaseInsensitiveLess> files_;
    std::map<std::string, std::string, CaseInsensitiveLess> links_;  // link -> target, both resolved

    std::map<WindowHandle, FakeControl> controls_;
    WindowHandle nextControl_ = 0x7000;

    std::string KeyPath(RegKey root, const char* subKey) const;  // "" when root is unknown
    void EnsureKey(const std::string& path);
    void Record(const std::string& op, const std::string& path, const std::string& name, const RegValue& v);
    std::string ParentFolder(const std::string& path) const;
    bool DriveExists(const std::string& path) const;
    bool Writable(const std::string& path, std::size_t size) const;
    bool Killed();  // counts one change; true when the process is dead by now

    std::string Normalize(const std::string& path) const;  // absolute, no trailing backslash
    // The path with each link among its components replaced by its target; the last
    // component only when followLast.
    std::string FollowLinks(std::string path, bool followLast) const;
    std::string LinkKey(const std::string& path) const { return FollowLinks(Normalize(path), false); }

public:
    std::string Resolve(const std::string& path) const;  // absolute, links followed, no trailing backslash
};

// Installs a fresh FakeSystem as the process-wide services for each test.
class FakeSystemTest : public ::testing::Test {
protected:
    void SetUp() override { SetSystemServices(&fake); }
    void TearDown() override { SetSystemServices(nullptr); }
    FakeSystem fake;
};
