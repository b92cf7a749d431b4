// SystemServices on the real system: every operation forwards to the ANSI Win32
// call of the same name. Where the interface promises more than the raw call (a
// registry read that leaves the buffer alone when the value does not fit, a link
// path that is refused when it is too long), that promise is kept here.
#pragma once

#include "system/SystemServices.h"

class Win32SystemServices final : public SystemServices {
public:
    const char* GetCommandLine() override;
    OsVersion GetVersion() override;
    void Sleep(unsigned milliseconds) override;

    long RegOpenKeyEx(RegKey root, const char* subKey, std::uint32_t access, RegKey* out) override;
    long RegCreateKey(RegKey root, const char* subKey, RegKey* out) override;
    long RegQueryValueEx(RegKey key, const char* name, char* buffer, std::uint32_t* size) override;
    long RegQueryValue(RegKey key, const char* subKey, char* buffer, long* size) override;
    long RegSetValue(RegKey key, const char* subKey, const char* text) override;
    long RegSetValueExString(RegKey key, const char* name, const char* text) override;
    long RegSetValueExDword(RegKey key, const char* name, std::uint32_t value) override;
    long RegDeleteKey(RegKey key, const char* subKey) override;
    long RegCloseKey(RegKey key) override;

    unsigned GetCurrentDirectory(char* buffer, unsigned size) override;
    bool SetCurrentDirectory(const char* path) override;
    bool CreateDirectory(const char* path) override;
    bool SetFileAttributesArchive(const char* path) override;
    bool WriteWholeFile(const char* path, const void* data, std::size_t size) override;
    long long GetFileSize(const char* path) override;
    bool RemoveFile(const char* path) override;
    bool AppendTextFile(const char* path, const char* text) override;
    unsigned GetWindowsDirectory(char* buffer, unsigned size) override;

    bool LoadResourceBytes(ResourceType type, int number, ByteView* out) override;
    int LoadString(int id, char* buffer, int size) override;

    unsigned GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                     char* buffer, unsigned size, const char* file) override;
    unsigned GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                                  const char* file) override;
    bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                                   const char* file) override;

    bool GetFileVersion(const char* path, FileVersionInfo* out) override;
    unsigned GetEnvironmentVariable(const char* name, char* buffer, unsigned size) override;
    std::uint16_t GetUserDefaultLangID() override;
    void GetShortDate(char* buffer, int size) override;
    void GetTimeText(char* buffer, int size) override;

    int GetSystemMetrics(int index) override;
    bool GetDisplayLogPixelsX(int* dpi) override;

    bool GetSpecialFolderLocationPath(int csidl, char* buffer) override;
    bool CreateShellLink(const ShellLinkSpec& link) override;
    std::intptr_t ShellExecute(WindowHandle owner, const char* verb, const char* file, const char* parameters,
                               const char* directory, int show) override;
    void SystemParametersInfo(unsigned action, unsigned param, void* data, unsigned winIni) override;
    void SHChangeNotify(long eventId, unsigned flags, const void* item1, const void* item2) override;

    WindowHandle FindWindow(const char* className, const char* title) override;
    bool SetForegroundWindow(WindowHandle window) override;
    WindowHandle GetActiveWindow() override;
    int MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) override;

    WindowHandle GetDlgItem(WindowHandle dialog, int id) override;
    unsigned GetDlgItemText(WindowHandle dialog, int id, char* buffer, int size) override;
    bool SetDlgItemText(WindowHandle dialog, int id, const char* text) override;
    int IsDlgButtonChecked(WindowHandle dialog, int id) override;
    void CheckDlgButton(WindowHandle dialog, int id, int state) override;
    bool EnableWindow(WindowHandle window, bool enable) override;
    bool ShowWindow(WindowHandle window, int show) override;
    bool SetWindowText(WindowHandle window, const char* text) override;

    int ListGetItemCount(WindowHandle list) override;
    unsigned ListGetItemState(WindowHandle list, int item, unsigned mask) override;
    bool ListSetItemState(WindowHandle list, int item, unsigned state, unsigned mask) override;
    void ListSetExtendedStyle(WindowHandle list, unsigned mask, unsigned style) override;
    int ListInsertColumn(WindowHandle list, int column, int width, const char* text, int subItem) override;
    int ListInsertItem(WindowHandle list, int item, const char* text) override;
    bool ListSetItemText(WindowHandle list, int item, int subItem, const char* text) override;
    int GetWindowWidth(WindowHandle window) override;
};
