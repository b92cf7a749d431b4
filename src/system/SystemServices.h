// The operating-system operations that the setup logic calls, with the project's own
// small types, so that the logic compiles and runs on the host against a fake.
// Constants carry the Windows values. The names are this interface's own, never a
// Win32 name: <windows.h> turns those into macros (MessageBox -> MessageBoxA).
// Results marked [[nodiscard]] carry data or a failure the caller must look at; the
// other writes are fire-and-forget.
#pragma once

#include <cstddef>
#include <cstdint>

// Opaque handles. 0 is "none" for all of them.
using RegKey = std::uintptr_t;
using WindowHandle = std::uintptr_t;

// Predefined registry roots, as Windows numbers them.
constexpr RegKey kHkeyClassesRoot = 0x80000000u;
constexpr RegKey kHkeyCurrentUser = 0x80000001u;
constexpr RegKey kHkeyLocalMachine = 0x80000002u;

constexpr std::uint32_t kKeyQueryValue = 0x0001;
constexpr std::uint32_t kKeySetValue = 0x0002;
constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kKeyAllAccess = 0xF003F;

constexpr long kErrorSuccess = 0;
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorMoreData = 234;

// File attributes as GetFileAttributesA reports them.
constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
constexpr std::uint32_t kFileAttributeHidden = 0x02;
constexpr std::uint32_t kFileAttributeSystem = 0x04;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeArchive = 0x20;
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

// Platform ids reported by GetVersionExA.
constexpr int kPlatformWin32s = 0;
constexpr int kPlatformWindows = 1;  // the 9x family
constexpr int kPlatformNt = 2;

struct OsVersion {
    int platform = kPlatformNt;
    int major = 6;
    int minor = 1;
};

// Shell folder numbers (CSIDL_*).
constexpr int kCsidlDesktop = 0;
constexpr int kCsidlPrograms = 2;
constexpr int kCsidlCommonPrograms = 23;
constexpr int kCsidlCommonDesktopDirectory = 25;

// Message box flags and answers.
constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbYesNo = 0x4;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconQuestion = 0x20;
constexpr unsigned kMbIconWarning = 0x30;
constexpr unsigned kMbDefButton2 = 0x100;
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

constexpr int kSmCyFullScreen = 17;
constexpr int kSwShow = 5;

constexpr unsigned kSpiSetIcons = 0x58;
constexpr long kShcneAssocChanged = 0x08000000;

// Check-box states as BM_GETCHECK / IsDlgButtonChecked report them.
constexpr int kBstUnchecked = 0;
constexpr int kBstChecked = 1;

// List-view state image bits.
constexpr unsigned kLvisStateImageMask = 0xF000;
constexpr unsigned kLvsExFullRowSelect = 0x20;
constexpr unsigned kLvsExCheckBoxes = 0x04;

// A resource type is either a name ("EXE") or a number (23, the HTML type).
struct ResourceType {
    const char* name;  // null when the type is a number
    int id;
};
constexpr ResourceType kResourceTypeHtml{nullptr, 23};

// What stands at a path, as the checks against planted links see it.
enum class PathKind {
    kMissing,  // nothing, or a folder above it is missing
    kPlain,    // a folder, or a file with one name
    // A reparse point (junction, symbolic link, mount point), a file with more than
    // one name (a hard link writes into the other name's bytes), or something whose
    // kind could not be read: in each case not ours to write through.
    kLink,
};

struct ByteView {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// The parts of a file's version resource that the setup reads.
struct FileVersionInfo {
    std::uint16_t product[4] = {0, 0, 0, 0};  // most significant part first
    std::uint16_t file[4] = {0, 0, 0, 0};
    bool hasCompany = false;  // "\StringFileInfo\040904E4\CompanyName" exists
    char company[260] = "";   // a longer name is cut
};

// One shell link as the logic describes it; null pointers are absent fields.
struct ShellLinkSpec {
    const char* linkPath;
    const char* target;
    const char* arguments;
    const char* iconFile;
    int iconIndex;
    const char* description;
};

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // --- Process -----------------------------------------------------------
    [[nodiscard]] virtual const char* CommandLineText() = 0;
    [[nodiscard]] virtual OsVersion GetVersion() = 0;  // GetVersionExA, record size 148
    virtual void Sleep(unsigned milliseconds) = 0;

    // --- Registry (results are Win32 error codes, 0 is success) -------------
    [[nodiscard]] virtual long RegOpen(RegKey root, const char* subKey, std::uint32_t access,
                                       RegKey* out) = 0;
    [[nodiscard]] virtual long RegCreate(RegKey root, const char* subKey, RegKey* out) = 0;
    // Reads a REG_SZ value (name null or "" for the default value). *size is the
    // buffer size on entry and the bytes stored, terminator included, on success.
    // A value that does not fit gives kErrorMoreData and leaves the buffer alone.
    [[nodiscard]] virtual long RegReadString(RegKey key, const char* name, char* buffer,
                                             std::uint32_t* size) = 0;
    // The default value of subKey under key, as RegQueryValueA reads it.
    [[nodiscard]] virtual long RegReadDefault(RegKey key, const char* subKey, char* buffer, long* size) = 0;
    // Sets the default value of subKey (created with its parents) to text.
    virtual long RegWriteDefault(RegKey key, const char* subKey, const char* text) = 0;
    virtual long RegWriteString(RegKey key, const char* name, const char* text) = 0;
    virtual long RegWriteDword(RegKey key, const char* name, std::uint32_t value) = 0;
    virtual long RegDeleteSubKey(RegKey key, const char* subKey) = 0;
    virtual long RegClose(RegKey key) = 0;

    // --- Files and folders ---------------------------------------------------
    // Current directory into buffer (size bytes); 0 on failure, else the length.
    [[nodiscard]] virtual unsigned CurrentDirectory(char* buffer, unsigned size) = 0;
    virtual bool ChangeDirectory(const char* path) = 0;
    virtual bool MakeDirectory(const char* path) = 0;
    // CreateDirectoryA with the access the Program Files folder has: administrators
    // and the system may change it, users may read and run, nothing is inherited from
    // the parent. The 9x family has no access control (and NT 4 no way to state it
    // that this uses): there the folder is made as MakeDirectory makes it.
    virtual bool MakeProgramDirectory(const char* path) = 0;
    // The kind of the last component of path, the link itself rather than what it
    // points to (a trailing backslash would make the system look through it). The
    // 9x family has no links: kMissing or kPlain.
    [[nodiscard]] virtual PathKind GetPathKind(const char* path) = 0;
    // SetFileAttributesA(path, FILE_ATTRIBUTE_ARCHIVE).
    virtual bool SetFileAttributesArchive(const char* path) = 0;
    // Creates or truncates path and writes all bytes; true only when every byte was
    // written and the file closed without error. A link at path is refused, not
    // written through (see PathKind).
    [[nodiscard]] virtual bool WriteWholeFile(const char* path, const void* data, std::size_t size) = 0;
    // Size in bytes, or -1 when the file cannot be opened.
    [[nodiscard]] virtual long long GetFileSize(const char* path) = 0;
    // C runtime remove(); false when the file is still there (a read-only mark
    // stops it).
    virtual bool RemoveFile(const char* path) = 0;
    // GetFileAttributesA: kInvalidFileAttributes when nothing is there or the path
    // cannot be asked about.
    [[nodiscard]] virtual std::uint32_t QueryFileAttributes(const char* path) = 0;
    // Gives a file a new name in the same folder; fails when a file or folder of the
    // new name exists, and then nothing changed. The file keeps its bytes and its
    // attributes.
    virtual bool RenameFile(const char* from, const char* to) = 0;
    // RemoveDirectoryA: only an empty folder goes.
    virtual bool RemoveFolder(const char* path) = 0;
    // Opens path in append text mode, writes text (line feeds become CR LF on
    // Windows) and closes it. False when the file cannot be opened or is a link.
    virtual bool AppendTextFile(const char* path, const char* text) = 0;
    virtual unsigned WindowsDirectory(char* buffer, unsigned size) = 0;

    // --- Resources of the setup's own module --------------------------------
    [[nodiscard]] virtual bool LoadResourceBytes(ResourceType type, int number, ByteView* out) = 0;
    // LoadStringA: the length copied, 0 when the string is missing.
    virtual int LoadStringResource(int id, char* buffer, int size) = 0;

    // --- Profile (INI) files --------------------------------------------------
    [[nodiscard]] virtual unsigned ProfileReadString(const char* section, const char* key,
                                                     const char* defaultValue, char* buffer, unsigned size,
                                                     const char* file) = 0;
    [[nodiscard]] virtual unsigned ProfileReadInt(const char* section, const char* key, int defaultValue,
                                                  const char* file) = 0;
    virtual bool ProfileWriteString(const char* section, const char* key, const char* value,
                                    const char* file) = 0;

    // --- Version information, environment, locale, time -------------------------
    // False when the file has no version information (or cannot be read).
    [[nodiscard]] virtual bool GetFileVersion(const char* path, FileVersionInfo* out) = 0;
    // GetEnvironmentVariableA: 0 when undefined; the needed size (terminator
    // included) when the buffer is too small, leaving the buffer unfilled.
    [[nodiscard]] virtual unsigned ReadEnvironmentVariable(const char* name, char* buffer, unsigned size) = 0;
    [[nodiscard]] virtual std::uint16_t GetUserDefaultLangID() = 0;
    // The user's short date (GetDateFormatA) and the local time as HH:MM:SS.
    virtual void GetShortDate(char* buffer, int size) = 0;
    virtual void GetTimeText(char* buffer, int size) = 0;

    // --- Display -------------------------------------------------------------
    [[nodiscard]] virtual int GetSystemMetrics(int index) = 0;
    // CreateDCA("DISPLAY"), GetDeviceCaps(LOGPIXELSX), DeleteDC. False when no
    // display context could be made.
    [[nodiscard]] virtual bool GetDisplayLogPixelsX(int* dpi) = 0;

    // --- Shell ---------------------------------------------------------------
    // SHGetSpecialFolderLocation(active window, csidl) then SHGetPathFromIDListA.
    // False when the location call fails; the buffer (260 bytes) is then untouched.
    [[nodiscard]] virtual bool GetSpecialFolderLocationPath(int csidl, char* buffer) = 0;
    // The whole COM sequence for one link; true when Save succeeded. A link path
    // that does not fit 260 wide characters is refused.
    [[nodiscard]] virtual bool CreateShellLink(const ShellLinkSpec& link) = 0;
    virtual std::intptr_t ShellExecuteVerb(WindowHandle owner, const char* verb, const char* file,
                                           const char* parameters, const char* directory, int show) = 0;
    virtual void ChangeSystemParameter(unsigned action, unsigned param, void* data, unsigned winIni) = 0;
    virtual void SHChangeNotify(long eventId, unsigned flags, const void* item1, const void* item2) = 0;

    // --- Windows and message boxes ---------------------------------------------
    [[nodiscard]] virtual WindowHandle FindWindowByClass(const char* className, const char* title) = 0;
    virtual bool SetForegroundWindow(WindowHandle window) = 0;
    [[nodiscard]] virtual WindowHandle GetActiveWindow() = 0;
    virtual int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) = 0;

    // --- Dialog controls ---------------------------------------------------------
    [[nodiscard]] virtual WindowHandle GetDlgItem(WindowHandle dialog, int id) = 0;
    virtual unsigned GetControlText(WindowHandle dialog, int id, char* buffer, int size) = 0;
    virtual bool SetControlText(WindowHandle dialog, int id, const char* text) = 0;
    [[nodiscard]] virtual int IsDlgButtonChecked(WindowHandle dialog, int id) = 0;
    virtual void CheckDlgButton(WindowHandle dialog, int id, int state) = 0;
    virtual bool EnableWindow(WindowHandle window, bool enable) = 0;
    virtual bool ShowWindow(WindowHandle window, int show) = 0;
    virtual bool SetWindowCaption(WindowHandle window, const char* text) = 0;

    // --- List view (each one SendMessageA to the list) ---------------------------
    [[nodiscard]] virtual int ListGetItemCount(WindowHandle list) = 0;
    [[nodiscard]] virtual unsigned ListGetItemState(WindowHandle list, int item, unsigned mask) = 0;
    virtual bool ListSetItemState(WindowHandle list, int item, unsigned state, unsigned mask) = 0;
    virtual void ListSetExtendedStyle(WindowHandle list, unsigned mask, unsigned style) = 0;
    virtual int ListInsertColumn(WindowHandle list, int column, int width, const char* text, int subItem) = 0;
    virtual int ListInsertItem(WindowHandle list, int item, const char* text) = 0;
    virtual bool ListSetItemText(WindowHandle list, int item, int subItem, const char* text) = 0;
    // GetWindowRect: outer width in pixels.
    [[nodiscard]] virtual int GetWindowWidth(WindowHandle window) = 0;
};

// The process-wide instance: the entry point installs the Win32 one, a test
// fixture installs the fake.
SystemServices& Sys();
void SetSystemServices(SystemServices* services);
