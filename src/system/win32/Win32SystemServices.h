// SystemServices on the real system. Most operations forward to one ANSI Win32
// call. Some do more, where the interface promises more than a raw call:
// - registry text reads go through a scratch copy, so the caller's buffer is only
//   written when the whole value fits;
// - file writes, sizes, removal and log appends use the C runtime (fopen and kin),
//   which gives the text-mode line ends the install log relies on;
// - CreateShellLink runs the whole COM sequence for one link and refuses a link
//   path that does not fit the wide buffer;
// - version information is read through version.dll loaded by its full system path;
// - the date, time and display DPI are composed from several calls.
#pragma once

#include "system/SystemServices.h"

class Win32SystemServices final : public SystemServices {
public:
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
};
