#include "system/win32/Win32SystemServices.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/BoundedFormat.h"
#include "system/win32/WindowsApi.h"

static_assert(sizeof(OSVERSIONINFOA) == 148, "GetVersionExA expects the 148-byte record");

namespace {

// The predefined roots are sign-extended pointers on 64-bit Windows; the portable
// constants carry only their 32-bit values.
HKEY ToHkey(RegKey key) {
    switch (key) {
        case kHkeyClassesRoot:
            return HKEY_CLASSES_ROOT;
        case kHkeyCurrentUser:
            return HKEY_CURRENT_USER;
        case kHkeyLocalMachine:
            return HKEY_LOCAL_MACHINE;
        default:
            return reinterpret_cast<HKEY>(key);
    }
}

HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}
WindowHandle FromHwnd(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}

// GetProcAddress gives a generic function pointer; going through void(*)() is the
// one cast the compiler accepts between unrelated function types.
template <typename Function>
Function ProcAddress(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

// version.dll from the system folder only, named by its full path. A setup usually
// runs from a downloads folder, where anyone may have left a DLL of that name; and a
// bare name would also be answered with any module of that name already loaded,
// wherever it came from. The search flag keeps the DLL's own dependencies in the
// system folder too; systems without the search flags refuse it and get the older
// flag that does the same for a full path.
HMODULE LoadVersionLibrary() {
    char path[MAX_PATH];
    UINT length = ::GetSystemDirectoryA(path, sizeof path);
    if (length == 0 || length >= sizeof path) return nullptr;
    if (!FormatBounded(path + length, sizeof path - length, "\\version.dll")) return nullptr;
    HMODULE module = ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module) return module;
    return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The 9x family has no reparse points, no hard links and no access control, and its
// CreateFile knows none of the flags that ask about them.
bool IsNtFamily() {
    return (::GetVersion() & 0x80000000u) == 0;
}

// Opens path itself, without looking through a link there. On the NT family a link,
// or a file with more than one name, is closed again and refused: writing to it
// would change bytes that also live elsewhere.
HANDLE OpenUnlinked(const char* path, DWORD access, DWORD share, DWORD disposition) {
    const bool nt = IsNtFamily();
    HANDLE file = ::CreateFileA(path, access, share, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL | (nt ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (file == INVALID_HANDLE_VALUE || !nt) return file;
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(file, &info) &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && info.nNumberOfLinks <= 1)
        return file;
    ::CloseHandle(file);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

// What Program Files grants: the system and the administrators everything, users
// read and run (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE), for the folder and all
// below it; protected, so that nothing of the parent (a drive root lets every user
// add and change) is inherited.
constexpr char kProgramFolderAccess[] = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// A registry text read through a scratch copy, so that the caller's buffer is only
// written when the whole text, terminator included, fits. A value stored without a
// terminator still reads as a terminated text. Returns a Win32 error code.
template <typename Read>
long ReadRegistryText(Read read, char* buffer, std::uint32_t* size) {
    DWORD needed = 0;
    long result = read(nullptr, &needed);
    if (result != ERROR_SUCCESS) return result;
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[needed + 1]);
    if (!scratch) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD got = needed;
    result = read(scratch.get(), &got);
    if (result != ERROR_SUCCESS) return result;  // it grew meanwhile: the buffer stays as it was
    std::size_t length = strnlen(scratch.get(), got);
    std::uint32_t stored = static_cast<std::uint32_t>(length + 1);
    if (stored > *size) {
        *size = stored;
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, scratch.get(), length);
    buffer[length] = '\0';
    *size = stored;
    return ERROR_SUCCESS;
}

}  // namespace

// --- Process ---------------------------------------------------------------------

const char* Win32SystemServices::CommandLineText() {
    return ::GetCommandLineA();
}

OsVersion Win32SystemServices::GetVersion() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ::GetVersionExA(&info);
    OsVersion version;
    version.platform = static_cast<int>(info.dwPlatformId);
    version.major = static_cast<int>(info.dwMajorVersion);
    version.minor = static_cast<int>(info.dwMinorVersion);
    return version;
}

void Win32SystemServices::Sleep(unsigned milliseconds) {
    ::Sleep(milliseconds);
}

// --- Registry --------------------------------------------------------------------------

long Win32SystemServices::RegOpen(RegKey root, const char* subKey, std::uint32_t access, RegKey* out) {
    HKEY key = nullptr;
    long result = ::RegOpenKeyExA(ToHkey(root), subKey, 0, access, &key);
    if (result == ERROR_SUCCESS) *out = reinterpret_cast<RegKey>(key);
    return result;
}

long Win32SystemServices::RegCreate(RegKey root, const char* subKey, RegKey* out) {
    HKEY key = nullptr;
    long result = ::RegCreateKeyA(ToHkey(root), subKey, &key);
    if (result == ERROR_SUCCESS) *out = reinterpret_cast<RegKey>(key);
    return result;
}

long Win32SystemServices::RegReadString(RegKey key, const char* name, char* buffer, std::uint32_t* size) {
    HKEY hkey = ToHkey(key);
    return ReadRegistryText(
        [hkey, name](char* data, DWORD* bytes) {
            return ::RegQueryValueExA(hkey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), bytes);
        },
        buffer, size);
}

long Win32SystemServices::RegReadDefault(RegKey key, const char* subKey, char* buffer, long* size) {
    if (*size < 0) return ERROR_INVALID_PARAMETER;
    HKEY hkey = ToHkey(key);
    std::uint32_t bytes = static_cast<std::uint32_t>(*size);
    long result = ReadRegistryText(
        [hkey, subKey](char* data, DWORD* count) {
            LONG length = static_cast<LONG>(*count);
            LONG status = ::RegQueryValueA(hkey, subKey, data, &length);
            *count = static_cast<DWORD>(length);
            return status;
        },
        buffer, &bytes);
    if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) *size = static_cast<long>(bytes);
    return result;
}

long Win32SystemServices::RegWriteDefault(RegKey key, const char* subKey, const char* text) {
    return ::RegSetValueA(ToHkey(key), subKey, REG_SZ, text, static_cast<DWORD>(std::strlen(text)));
}

long Win32SystemServices::RegWriteString(RegKey key, const char* name, const char* text) {
    return ::RegSetValueExA(ToHkey(key), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(std::strlen(text) + 1));
}

long Win32SystemServices::RegWriteDword(RegKey key, const char* name, std::uint32_t value) {
    DWORD data = value;
    return ::RegSetValueExA(ToHkey(key), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                            sizeof data);
}

long Win32SystemServices::RegDeleteSubKey(RegKey key, const char* subKey) {
    return ::RegDeleteKeyA(ToHkey(key), subKey);
}

long Win32SystemServices::RegClose(RegKey key) {
    return ::RegCloseKey(ToHkey(key));
}

// --- Files and folders --------------------------------------------------------------------

unsigned Win32SystemServices::CurrentDirectory(char* buffer, unsigned size) {
    return ::GetCurrentDirectoryA(size, buffer);
}

bool Win32SystemServices::ChangeDirectory(const char* path) {
    return ::SetCurrentDirectoryA(path) != 0;
}

bool Win32SystemServices::MakeDirectory(const char* path) {
    return ::CreateDirectoryA(path, nullptr) != 0;
}

bool Win32SystemServices::MakeProgramDirectory(const char* path) {
    using ConvertFunction = BOOL(WINAPI*)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (IsNtFamily()) {
        // Looked up rather than imported: the 9x family and NT 4 lack it, and the
        // setup must still start there. advapi32 is loaded for the registry calls.
        HMODULE advapi = ::GetModuleHandleA("advapi32.dll");
        auto convert = advapi ? ProcAddress<ConvertFunction>(
                                    advapi, "ConvertStringSecurityDescriptorToSecurityDescriptorA")
                              : nullptr;
        // A system that can state the access but fails to gets no folder rather
        // than one that every user may change.
        if (convert && !convert(kProgramFolderAccess, 1 /* SDDL_REVISION_1 */, &descriptor, nullptr))
            return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    bool created = ::CreateDirectoryA(path, descriptor ? &attributes : nullptr) != 0;
    if (descriptor) ::LocalFree(descriptor);
    return created;
}

PathKind Win32SystemServices::GetPathKind(const char* path) {
    const bool nt = IsNtFamily();
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = ::GetLastError();
        return !nt || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::kMissing
                                                                                     : PathKind::kLink;
    }
    if (!nt) return PathKind::kPlain;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kLink;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kPlain;
    // Access 0 reads the link count without meeting anyone's sharing mode.
    HANDLE file =
        OpenUnlinked(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return PathKind::kLink;
    ::CloseHandle(file);
    return PathKind::kPlain;
}

bool Win32SystemServices::SetFileAttributesArchive(const char* path) {
    return ::SetFileAttributesA(path, FILE_ATTRIBUTE_ARCHIVE) != 0;
}

bool Win32SystemServices::WriteWholeFile(const char* path, const void* data, std::size_t size) {
    HANDLE file = OpenUnlinked(path, GENERIC_WRITE, 0, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Cut to nothing only now that it is known not to be a link.
    bool complete = ::SetEndOfFile(file) != 0;
    const char* bytes = static_cast<const char*>(data);
    while (complete && size > 0) {
        DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        complete = ::WriteFile(file, bytes, chunk, &written, nullptr) && written == chunk;
        bytes += chunk;
        size -= chunk;
    }
    if (!::CloseHandle(file)) complete = false;
    return complete;
}

long long Win32SystemServices::GetFileSize(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return -1;
    long long size = -1;
    if (_fseeki64(file, 0, SEEK_END) == 0) size = _ftelli64(file);
    std::fclose(file);
    return size;
}

bool Win32SystemServices::RemoveFile(const char* path) {
    return std::remove(path) == 0;
}

std::uint32_t Win32SystemServices::QueryFileAttributes(const char* path) {
    return ::GetFileAttributesA(path);
}

// Write-through, so that a rename that returned is on the disk before the next one
// starts, and a power cut finds the folder in a state some moment of the run had.
// The 9x family has MoveFileExA only as a stub that fails with
// ERROR_CALL_NOT_IMPLEMENTED; MoveFileA is all it has. What that costs there: its
// renames may reach the disk later and in another order than they were made, so
// after a power cut (a killed process costs nothing: a returned rename is done) the
// folder may hold a mix that the next run cannot tell from a stopped run's, and may
// not repair.
bool Win32SystemServices::RenameFile(const char* from, const char* to) {
    if (::MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH)) return true;
    if (::GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
    return ::MoveFileA(from, to) != 0;
}

bool Win32SystemServices::RemoveFolder(const char* path) {
    return ::RemoveDirectoryA(path) != 0;
}

bool Win32SystemServices::AppendTextFile(const char* path, const char* text) {
    HANDLE handle = OpenUnlinked(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) return false;
    int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_APPEND | _O_TEXT);
    if (descriptor == -1) {
        ::CloseHandle(handle);
        return false;
    }
    FILE* file = _fdopen(descriptor, "a");  // text mode: each line feed is stored as CR LF
    if (!file) {
        _close(descriptor);
        return false;
    }
    std::fputs(text, file);
    std::fclose(file);
    return true;
}

unsigned Win32SystemServices::WindowsDirectory(char* buffer, unsigned size) {
    return ::GetWindowsDirectoryA(buffer, size);
}

// --- Resources of the setup's own module ------------------------------------------------------

bool Win32SystemServices::LoadResourceBytes(ResourceType type, int number, ByteView* out) {
    HMODULE module = ::GetModuleHandleA(nullptr);
    const char* typeName = type.name ? type.name : MAKEINTRESOURCEA(type.id);
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(number), typeName);
    if (!found) return false;
    HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded) return false;
    const void* bytes = ::LockResource(loaded);
    if (!bytes) return false;
    out->data = static_cast<const unsigned char*>(bytes);
    out->size = ::SizeofResource(module, found);
    return true;
}

int Win32SystemServices::LoadStringResource(int id, char* buffer, int size) {
    return ::LoadStringA(::GetModuleHandleA(nullptr), static_cast<UINT>(id), buffer, size);
}

// --- Profile files -----------------------------------------------------------------------------

unsigned Win32SystemServices::ProfileReadString(const char* section, const char* key,
                                                const char* defaultValue, char* buffer, unsigned size,
                                                const char* file) {
    return ::GetPrivateProfileStringA(section, key, defaultValue, buffer, size, file);
}

unsigned Win32SystemServices::ProfileReadInt(const char* section, const char* key, int defaultValue,
                                             const char* file) {
    return ::GetPrivateProfileIntA(section, key, defaultValue, file);
}

bool Win32SystemServices::ProfileWriteString(const char* section, const char* key, const char* value,
                                             const char* file) {
    return ::WritePrivateProfileStringA(section, key, value, file) != 0;
}

// --- Version information, environment, locale, time --------------------------------------------

bool Win32SystemServices::GetFileVersion(const char* path, FileVersionInfo* out) {
    using GetSizeFunction = DWORD(WINAPI*)(LPCSTR, LPDWORD);
    using GetInfoFunction = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
    using QueryFunction = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);

    HMODULE library = LoadVersionLibrary();
    if (!library) return false;
    auto getSize = ProcAddress<GetSizeFunction>(library, "GetFileVersionInfoSizeA");
    auto getInfo = ProcAddress<GetInfoFunction>(library, "GetFileVersionInfoA");
    auto query = ProcAddress<QueryFunction>(library, "VerQueryValueA");
    bool read = false;
    if (getSize && getInfo && query) {
        DWORD handle = 0;
        DWORD size = getSize(path, &handle);
        std::unique_ptr<unsigned char[]> block(size ? new (std::nothrow) unsigned char[size] : nullptr);
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedLength = 0;
        if (block && getInfo(path, 0, size, block.get()) &&
            query(block.get(), "\\", reinterpret_cast<LPVOID*>(&fixed), &fixedLength) && fixed &&
            fixedLength >= sizeof(VS_FIXEDFILEINFO)) {
            FileVersionInfo info;
            info.product[0] = HIWORD(fixed->dwProductVersionMS);
            info.product[1] = LOWORD(fixed->dwProductVersionMS);
            info.product[2] = HIWORD(fixed->dwProductVersionLS);
            info.product[3] = LOWORD(fixed->dwProductVersionLS);
            info.file[0] = HIWORD(fixed->dwFileVersionMS);
            info.file[1] = LOWORD(fixed->dwFileVersionMS);
            info.file[2] = HIWORD(fixed->dwFileVersionLS);
            info.file[3] = LOWORD(fixed->dwFileVersionLS);
            char* company = nullptr;
            UINT companyLength = 0;
            if (query(block.get(), "\\StringFileInfo\\040904E4\\CompanyName",
                      reinterpret_cast<LPVOID*>(&company), &companyLength) &&
                company) {
                info.hasCompany = true;
                std::snprintf(info.company, sizeof info.company, "%.*s",
                              static_cast<int>(strnlen(company, companyLength)), company);
            }
            *out = info;
            read = true;
        }
    }
    ::FreeLibrary(library);
    return read;
}

unsigned Win32SystemServices::ReadEnvironmentVariable(const char* name, char* buffer, unsigned size) {
    return ::GetEnvironmentVariableA(name, buffer, size);
}

std::uint16_t Win32SystemServices::GetUserDefaultLangID() {
    return ::GetUserDefaultLangID();
}

void Win32SystemServices::GetShortDate(char* buffer, int size) {
    if (size <= 0) return;
    if (::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, size) == 0)
        buffer[0] = '\0';
}

void Win32SystemServices::GetTimeText(char* buffer, int size) {
    if (size <= 0) return;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    std::snprintf(buffer, static_cast<std::size_t>(size), "%02u:%02u:%02u", now.wHour, now.wMinute,
                  now.wSecond);
}

// --- Display ---------------------------------------------------------------------------------

int Win32SystemServices::GetSystemMetrics(int index) {
    return ::GetSystemMetrics(index);
}

bool Win32SystemServices::GetDisplayLogPixelsX(int* dpi) {
    HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display) return false;
    *dpi = ::GetDeviceCaps(display, LOGPIXELSX);
    ::DeleteDC(display);
    return true;
}

// --- Shell ---------------------------------------------------------------------------------------

bool Win32SystemServices::GetSpecialFolderLocationPath(int csidl, char* buffer) {
    LPITEMIDLIST items = nullptr;
    if (::SHGetSpecialFolderLocation(::GetActiveWindow(), csidl, &items) != S_OK) return false;
    ::SHGetPathFromIDListA(items, buffer);
    ::CoTaskMemFree(items);
    return true;
}

bool Win32SystemServices::CreateShellLink(const ShellLinkSpec& spec) {
    HRESULT initialised = ::CoInitialize(nullptr);
    bool saved = false;
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (spec.iconFile) link->SetIconLocation(spec.iconFile, spec.iconIndex);
            wchar_t widePath[MAX_PATH];
            // A path longer than the wide buffer is refused rather than cut.
            if (::MultiByteToWideChar(CP_ACP, 0, spec.linkPath, -1, widePath, MAX_PATH) != 0) {
                link->SetPath(spec.target);
                if (spec.arguments) link->SetArguments(spec.arguments);
                if (spec.description) link->SetDescription(spec.description);
                saved = SUCCEEDED(file->Save(widePath, TRUE));
            }
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(initialised)) ::CoUninitialize();
    return saved;
}

std::intptr_t Win32SystemServices::ShellExecuteVerb(WindowHandle owner, const char* verb, const char* file,
                                                    const char* parameters, const char* directory, int show) {
    return reinterpret_cast<std::intptr_t>(
        ::ShellExecuteA(ToHwnd(owner), verb, file, parameters, directory, show));
}

void Win32SystemServices::ChangeSystemParameter(unsigned action, unsigned param, void* data,
                                                unsigned winIni) {
    ::SystemParametersInfoA(action, param, data, winIni);
}

void Win32SystemServices::SHChangeNotify(long eventId, unsigned flags, const void* item1, const void* item2) {
    ::SHChangeNotify(eventId, flags, item1, item2);
}

// --- Windows and message boxes -----------------------------------------------------------------

WindowHandle Win32SystemServices::FindWindowByClass(const char* className, const char* title) {
    return FromHwnd(::FindWindowA(className, title));
}

bool Win32SystemServices::SetForegroundWindow(WindowHandle window) {
    return ::SetForegroundWindow(ToHwnd(window));
}

WindowHandle Win32SystemServices::GetActiveWindow() {
    return FromHwnd(::GetActiveWindow());
}

int Win32SystemServices::ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                        unsigned flags) {
    return ::MessageBoxA(ToHwnd(owner), text, caption, flags);
}

// --- Dialog controls -------------------------------------------------------------------------------

WindowHandle Win32SystemServices::GetDlgItem(WindowHandle dialog, int id) {
    return FromHwnd(::GetDlgItem(ToHwnd(dialog), id));
}

unsigned Win32SystemServices::GetControlText(WindowHandle dialog, int id, char* buffer, int size) {
    return ::GetDlgItemTextA(ToHwnd(dialog), id, buffer, size);
}

bool Win32SystemServices::SetControlText(WindowHandle dialog, int id, const char* text) {
    return ::SetDlgItemTextA(ToHwnd(dialog), id, text) != 0;
}

int Win32SystemServices::IsDlgButtonChecked(WindowHandle dialog, int id) {
    return static_cast<int>(::IsDlgButtonChecked(ToHwnd(dialog), id));
}

void Win32SystemServices::CheckDlgButton(WindowHandle dialog, int id, int state) {
    ::CheckDlgButton(ToHwnd(dialog), id, static_cast<UINT>(state));
}

bool Win32SystemServices::EnableWindow(WindowHandle window, bool enable) {
    return ::EnableWindow(ToHwnd(window), enable) != 0;
}

bool Win32SystemServices::ShowWindow(WindowHandle window, int show) {
    return ::ShowWindow(ToHwnd(window), show) != 0;
}

bool Win32SystemServices::SetWindowCaption(WindowHandle window, const char* text) {
    return ::SetWindowTextA(ToHwnd(window), text) != 0;
}

// --- List view ---------------------------------------------------------------------------------------

int Win32SystemServices::ListGetItemCount(WindowHandle list) {
    return static_cast<int>(::SendMessageA(ToHwnd(list), LVM_GETITEMCOUNT, 0, 0));
}

unsigned Win32SystemServices::ListGetItemState(WindowHandle list, int item, unsigned mask) {
    return static_cast<unsigned>(
        ::SendMessageA(ToHwnd(list), LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}

bool Win32SystemServices::ListSetItemState(WindowHandle list, int item, unsigned state, unsigned mask) {
    LVITEMA row{};
    row.stateMask = mask;
    row.state = state;
    return ::SendMessageA(ToHwnd(list), LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                          reinterpret_cast<LPARAM>(&row)) != 0;
}

void Win32SystemServices::ListSetExtendedStyle(WindowHandle list, unsigned mask, unsigned style) {
    ::SendMessageA(ToHwnd(list), LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style);
}

int Win32SystemServices::ListInsertColumn(WindowHandle list, int column, int width, const char* text,
                                          int subItem) {
    LVCOLUMNA header{};
    header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    header.fmt = LVCFMT_LEFT;
    header.cx = width;
    header.pszText = const_cast<char*>(text);
    header.iSubItem = subItem;
    return static_cast<int>(::SendMessageA(ToHwnd(list), LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                                           reinterpret_cast<LPARAM>(&header)));
}

int Win32SystemServices::ListInsertItem(WindowHandle list, int item, const char* text) {
    LVITEMA row{};
    row.mask = LVIF_TEXT;
    row.iItem = item;
    row.iSubItem = 0;
    row.pszText = const_cast<char*>(text);
    row.cchTextMax = static_cast<int>(std::strlen(text) + 1);
    return static_cast<int>(::SendMessageA(ToHwnd(list), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)));
}

bool Win32SystemServices::ListSetItemText(WindowHandle list, int item, int subItem, const char* text) {
    LVITEMA row{};
    row.iSubItem = subItem;
    row.pszText = const_cast<char*>(text);
    return ::SendMessageA(ToHwnd(list), LVM_SETITEMTEXTA, static_cast<WPARAM>(item),
                          reinterpret_cast<LPARAM>(&row)) != 0;
}

int Win32SystemServices::GetWindowWidth(WindowHandle window) {
    RECT outer{};
    if (!::GetWindowRect(ToHwnd(window), &outer)) return 0;
    return outer.right - outer.left;
}
