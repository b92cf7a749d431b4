// Runs the behaviours of SystemServices that the setup's logic relies on against the
// real Win32 implementation, for the Wine tests. The host fake promises the same
// behaviours; a difference between the two would let host tests pass on a fake
// that the real system does not match.
//
// Prints one line per check, "ok NAME" or "FAIL NAME: what differed", and exits
// with the number of failed checks. Works in C:\servicesprobe, which it creates.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "system/win32/Win32SystemServices.h"
#include "system/win32/WindowsApi.h"

namespace {

// Working folder that main creates and most file checks write into. Nothing here empties it, so
// files and folders from an earlier run can still be there, which is why several checks remove
// their own leftovers first.
const char kWork[] = "C:\\servicesprobe";
// Key below HKEY_CURRENT_USER that the registry checks create and reuse. Each check calls
// RegCreate on it and treats anything other than kErrorSuccess as a failure, so a key that remains
// from an earlier run must still open.
const char kProbeKey[] = "Software\\PixmoraServicesProbe";

// The one implementation under test, shared by every check. The checks run one after another, so a
// check that changes shared process state, such as the current directory, puts it back before it
// returns.
Win32SystemServices g_sys;

// CreateWindowExA takes a child's control id in its HMENU parameter. Going through INT_PTR widens
// the int to pointer size before the cast.
HMENU ControlId(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// The format attribute lets the compiler check each call's arguments against its format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text longer than 1023 characters is cut by vsnprintf, which is enough for the short failure
// messages built here.
std::string Format(const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// Binary mode keeps CR LF pairs and NUL bytes exactly as stored, so the checks see the real bytes
// on disk. A missing file gives "(missing)", which no check expects as content, so the comparison
// fails and the message shows why.
std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "(missing)";
    char chunk[512];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

// Each check returns an empty text when the behaviour holds, else what differed.
struct Check {
    // Printed after "ok" or "FAIL".
    const char* name;
    std::function<std::string()> run;
};

// "0123456789" needs 11 bytes with its terminator, but the buffer holds only 8. The real call must
// report kErrorMoreData, leave the "keep" sentinel untouched and set size to the 11 bytes needed.
std::string QueryTooSmallLeavesBuffer() {
    RegKey key = 0;
    if (g_sys.RegCreate(kHkeyCurrentUser, kProbeKey, &key) != kErrorSuccess) return "cannot create key";
    g_sys.RegWriteString(key, "Long", "0123456789");
    char buffer[8] = "keep";
    std::uint32_t size = sizeof buffer;
    long result = g_sys.RegReadString(key, "Long", buffer, &size);
    g_sys.RegClose(key);
    if (result != kErrorMoreData) return Format("result %ld", result);
    if (std::strcmp(buffer, "keep") != 0) return Format("buffer became \"%.8s\"", buffer);
    if (size != 11) return Format("size %u, expected 11", size);
    return "";
}

// Reads the value written as "Name" under the name "NAME", so value names must match without
// regard to case. A null name reads the key's default value. Each size counts the terminator: 5+1
// for "named" and 12+1 for "default text".
std::string QueryReadsNamedAndDefaultValues() {
    RegKey key = 0;
    if (g_sys.RegCreate(kHkeyCurrentUser, kProbeKey, &key) != kErrorSuccess) return "cannot create key";
    g_sys.RegWriteString(key, "", "default text");
    g_sys.RegWriteString(key, "Name", "named");
    char buffer[260];
    std::uint32_t size = sizeof buffer;
    long named = g_sys.RegReadString(key, "NAME", buffer, &size);
    std::string namedText = buffer;
    std::uint32_t namedSize = size;
    // The first read replaced size with the stored length, so the full capacity is restored before
    // the second read.
    size = sizeof buffer;
    long unnamed = g_sys.RegReadString(key, nullptr, buffer, &size);
    g_sys.RegClose(key);
    if (named != kErrorSuccess || namedText != "named" || namedSize != 6)
        return Format("named: %ld \"%s\" %u", named, namedText.c_str(), namedSize);
    if (unnamed != kErrorSuccess || std::string(buffer) != "default text" || size != 13)
        return Format("default: %ld \"%s\" %u", unnamed, buffer, size);
    return "";
}

// A freshly created key has no default value. RegReadDefault must still succeed, with empty text
// and a size of 1 for the terminator alone. The size is a long here because that is the type
// RegReadDefault takes.
std::string DefaultValueOfKeyWithoutOneIsEmpty() {
    RegKey key = 0;
    if (g_sys.RegCreate(kHkeyCurrentUser, "Software\\PixmoraServicesProbe\\Empty", &key) != kErrorSuccess)
        return "cannot create key";
    g_sys.RegClose(key);
    // "x" makes a buffer that was left unwritten show up as a failure.
    char buffer[260] = "x";
    long size = sizeof buffer;
    long result =
        g_sys.RegReadDefault(kHkeyCurrentUser, "Software\\PixmoraServicesProbe\\Empty", buffer, &size);
    if (result != kErrorSuccess || buffer[0] != '\0' || size != 1)
        return Format("result %ld, \"%s\", size %ld", result, buffer, size);
    return "";
}

// Writes through HKEY_CLASSES_ROOT and reads back through HKLM\SOFTWARE\CLASSES, with the case
// changed in every path part. This checks both the mapping between the two trees and that key
// names ignore case.
std::string ClassesRootIsAViewOfMachineClasses() {
    if (g_sys.RegWriteDefault(kHkeyClassesRoot, "PixmoraProbe.ext\\shell", "via classes root") !=
        kErrorSuccess)
        return "cannot write below HKEY_CLASSES_ROOT";
    RegKey key = 0;
    long opened =
        g_sys.RegOpen(kHkeyLocalMachine, "SOFTWARE\\CLASSES\\pixmoraprobe.EXT\\Shell", kKeyQueryValue, &key);
    if (opened != kErrorSuccess) return Format("open below HKLM: %ld", opened);
    char buffer[260];
    std::uint32_t size = sizeof buffer;
    long result = g_sys.RegReadString(key, "", buffer, &size);
    g_sys.RegClose(key);
    if (result != kErrorSuccess || std::string(buffer) != "via classes root")
        return Format("read %ld", result);
    return "";
}

// One RegCreate call makes both Parent and Child. Deleting Parent must then be refused while Child
// exists. Deleting the leaf must work, and opening it afterwards must fail.
std::string DeleteKeyRefusesKeyWithSubkeys() {
    RegKey key = 0;
    g_sys.RegCreate(kHkeyCurrentUser, "Software\\PixmoraServicesProbe\\Parent\\Child", &key);
    g_sys.RegClose(key);
    if (g_sys.RegDeleteSubKey(kHkeyCurrentUser, "Software\\PixmoraServicesProbe\\Parent") == kErrorSuccess)
        return "a key with a subkey was deleted";
    if (g_sys.RegDeleteSubKey(kHkeyCurrentUser, "Software\\PixmoraServicesProbe\\Parent\\Child") !=
        kErrorSuccess)
        return "the leaf key was not deleted";
    if (g_sys.RegOpen(kHkeyCurrentUser, "Software\\PixmoraServicesProbe\\Parent\\Child", kKeyRead, &key) ==
        kErrorSuccess) {
        g_sys.RegClose(key);
        return "the leaf key is still there";
    }
    return "";
}

// 12345 is a sentinel. A missing key must give kErrorFileNotFound and must leave the caller's
// handle as it was.
std::string OpenMissingKeyLeavesOutAlone() {
    RegKey key = 12345;
    long result = g_sys.RegOpen(kHkeyLocalMachine, "SOFTWARE\\NoSuchPixmoraKey", kKeyRead, &key);
    if (result != kErrorFileNotFound) return Format("result %ld", result);
    if (key != 12345) return "out was changed";
    return "";
}

// The file is removed first so that the writes have to create it and its sections. The reads use a
// different case for the section and key names. A missing key returns 0 with an empty buffer, and
// a missing section gives the integer default, 55.
std::string ProfileWriteCreatesFileAndSection() {
    std::string file = std::string(kWork) + "\\settings.ini";
    g_sys.RemoveFile(file.c_str());
    if (!g_sys.ProfileWriteString("Toolbar", "Skin", "Classic_24.png", file.c_str())) return "write failed";
    if (!g_sys.ProfileWriteString("Language", "Lang", "English", file.c_str())) return "second write failed";
    char buffer[260];
    g_sys.ProfileReadString("toolbar", "SKIN", "", buffer, sizeof buffer, file.c_str());
    if (std::string(buffer) != "Classic_24.png") return Format("read back \"%s\"", buffer);
    unsigned missing = g_sys.ProfileReadString("Toolbar", "Size", "", buffer, sizeof buffer, file.c_str());
    if (missing != 0 || buffer[0] != '\0') return Format("missing key read as \"%s\"", buffer);
    if (g_sys.ProfileReadInt("Others", "Unicode", 55, file.c_str()) != 55) return "integer default not given";
    std::string bytes = ReadFileBytes(file);
    if (bytes.find("[Toolbar]") == std::string::npos || bytes.find("Lang=English") == std::string::npos)
        return "file content: " + bytes;
    return "";
}

// A profile name with no folder part must land in the Windows directory. A size above 0 there
// proves the file was written, and it is removed before the result is judged.
std::string ProfileBareNameIsInWindowsDirectory() {
    g_sys.ProfileWriteString("Probe", "Key", "Value", "pixmora-probe.ini");
    char windows[260];
    unsigned length = g_sys.WindowsDirectory(windows, sizeof windows);
    if (length == 0 || length >= sizeof windows) return "no Windows directory";
    std::string path = std::string(windows) + "\\pixmora-probe.ini";
    long long size = g_sys.GetFileSize(path.c_str());
    g_sys.RemoveFile(path.c_str());
    if (size <= 0) return "not found at " + path;
    return "";
}

// The value has 28 characters, so an 8-byte buffer is too small. The call must return 29, the size
// needed with the terminator, and leave the buffer alone. The name is looked up in lower case, so
// lookups must ignore case, and an undefined name must give 0.
std::string EnvironmentTooSmallGivesNeededSize() {
    SetEnvironmentVariableA("PIXMORA_PROBE", "C:\\Users\\ann\\AppData\\Roaming");
    char buffer[8] = "keep";
    unsigned needed = g_sys.ReadEnvironmentVariable("pixmora_probe", buffer, sizeof buffer);
    if (needed != 29) return Format("returned %u, expected 29", needed);
    if (std::strcmp(buffer, "keep") != 0) return Format("buffer became \"%.7s\"", buffer);
    if (g_sys.ReadEnvironmentVariable("PIXMORA_NO_SUCH", buffer, sizeof buffer) != 0)
        return "undefined not 0";
    return "";
}

std::string FoldersNeedTheirParent() {
    std::string parent = std::string(kWork) + "\\A";
    std::string child = parent + "\\B";
    // Leftovers of an earlier run would make the first creation succeed.
    RemoveDirectoryA((child + "\\C").c_str());
    // Deepest level first, because RemoveDirectoryA fails on a folder that still has a subfolder.
    RemoveDirectoryA(child.c_str());
    RemoveDirectoryA(parent.c_str());
    // MakeDirectory must not create missing intermediate levels: A and B do not exist at this
    // point.
    if (g_sys.MakeDirectory((child + "\\C").c_str())) return "made a folder without its parent";
    // The second call passes a trailing backslash, which must be accepted.
    if (!g_sys.MakeDirectory(parent.c_str()) || !g_sys.MakeDirectory((child + "\\").c_str()))
        return "could not make the levels one by one";
    // Making a folder that already exists must report failure.
    if (g_sys.MakeDirectory(parent.c_str())) return "made an existing folder again";
    char saved[260];
    // Saved so that the change at 547 restores it before any failure is returned, keeping later
    // checks independent of this one.
    g_sys.CurrentDirectory(saved, sizeof saved);
    if (!g_sys.ChangeDirectory((child + "\\").c_str())) return "cannot enter with a trailing backslash";
    char now[260];
    g_sys.CurrentDirectory(now, sizeof now);
    char tiny[4];
    // child is "C:\servicesprobe\A\B", 20 characters, so a 4-byte buffer must report 21, the size
    // needed with the terminator.
    unsigned needed = g_sys.CurrentDirectory(tiny, sizeof tiny);
    g_sys.ChangeDirectory(saved);
    // Compared without regard to case. The expected text has no trailing backslash even though the
    // folder was entered with one.
    if (_stricmp(now, child.c_str()) != 0) return Format("current directory \"%s\"", now);
    if (needed != child.size() + 1)
        return Format("small buffer gave %u, expected %u", needed, unsigned(child.size() + 1));
    return "";
}

// The bytes include a NUL and a bare line feed, so WriteWholeFile must copy binary data unchanged.
// A missing file has size -1. AppendTextFile must turn each \n into \r\n and append to the file
// rather than replace it. Setting the archive attribute must leave no other attribute.
std::string FilesWriteSizeAndAppendText() {
    std::string file = std::string(kWork) + "\\data.bin";
    const char bytes[] = {'a', '\0', '\n', 'b'};
    if (!g_sys.WriteWholeFile(file.c_str(), bytes, sizeof bytes)) return "write failed";
    if (g_sys.GetFileSize(file.c_str()) != 4) return "size is not 4";
    if (ReadFileBytes(file) != std::string(bytes, 4)) return "bytes changed on the way";
    if (g_sys.GetFileSize((std::string(kWork) + "\\none.bin").c_str()) != -1)
        return "missing file has a size";
    std::string log = std::string(kWork) + "\\log.txt";
    g_sys.RemoveFile(log.c_str());
    g_sys.AppendTextFile(log.c_str(), "one\ntwo\n");
    g_sys.AppendTextFile(log.c_str(), "three\n");
    std::string text = ReadFileBytes(log);
    if (text != "one\r\ntwo\r\nthree\r\n") return "log bytes: " + text;
    if (!g_sys.SetFileAttributesArchive(file.c_str())) return "attributes not set";
    if (GetFileAttributesA(file.c_str()) != FILE_ATTRIBUTE_ARCHIVE) return "not archive only";
    return "";
}

std::string RenamesKeepMarksAndRefuseExisting() {
    std::string a = std::string(kWork) + "\\a.bin", b = std::string(kWork) + "\\b.bin";
    std::string c = std::string(kWork) + "\\c.bin", folder = std::string(kWork) + "\\R";
    // Read-only is cleared first because DeleteFileA refuses a read-only file.
    for (const std::string& path : {a, b, c}) {  // leftovers of an earlier run
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    if (!g_sys.WriteWholeFile(a.c_str(), "bytes", 5) || !g_sys.WriteWholeFile(c.c_str(), "other", 5))
        return "cannot write";
    SetFileAttributesA(a.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const std::uint32_t mask = kFileAttributeReadOnly | kFileAttributeHidden | kFileAttributeSystem;
    // Checked before the rename so that a platform which drops the read-only mark fails here,
    // instead of passing the comparison after the rename.
    std::uint32_t before = g_sys.QueryFileAttributes(a.c_str()) & mask;
    if (!(before & kFileAttributeReadOnly)) return Format("marks 0x%x before the rename", before);
    if (!g_sys.RenameFile(a.c_str(), b.c_str())) return "rename failed";
    std::uint32_t marks = g_sys.QueryFileAttributes(b.c_str()) & mask;
    if (marks != before) return Format("marks 0x%x after the rename, 0x%x before", marks, before);
    if (ReadFileBytes(b) != "bytes") return "bytes changed by the rename";
    if (g_sys.QueryFileAttributes(a.c_str()) != kInvalidFileAttributes) return "old name still there";
    // A rename onto an existing name must be refused and must change neither file.
    if (g_sys.RenameFile(c.c_str(), b.c_str())) return "renamed onto an existing file";
    if (ReadFileBytes(c) != "other" || ReadFileBytes(b) != "bytes") return "a refused rename changed a file";
    // Removing must fail while the file is read-only, and succeed once the archive attribute is
    // the only one left.
    if (g_sys.RemoveFile(b.c_str())) return "removed a read-only file";
    g_sys.SetFileAttributesArchive(b.c_str());
    if (!g_sys.RemoveFile(b.c_str())) return "cannot remove once archive only";
    RemoveDirectoryA(folder.c_str());
    if (!g_sys.MakeDirectory(folder.c_str())) return "cannot make a folder";
    // Tested against kInvalidFileAttributes first because that value has every bit set, including
    // the directory bit.
    if (g_sys.QueryFileAttributes(folder.c_str()) == kInvalidFileAttributes ||
        !(g_sys.QueryFileAttributes(folder.c_str()) & kFileAttributeDirectory))
        return "a folder is not a directory";
    std::string inside = folder + "\\f.bin";
    if (!g_sys.WriteWholeFile(inside.c_str(), "x", 1)) return "cannot write into the folder";
    // RemoveFolder must refuse a folder that is not empty.
    if (g_sys.RemoveFolder(folder.c_str())) return "removed a folder with a file in it";
    g_sys.RemoveFile(inside.c_str());
    if (!g_sys.RemoveFolder(folder.c_str())) return "cannot remove an empty folder";
    return "";
}

// Checks resources built into the probe itself: TXT 128 with CR LF kept, HTML 149 of 6 bytes, and
// string 4. A missing resource must return false and leave the view's data null.
std::string OwnResourcesAndStrings() {
    ByteView text;
    if (!g_sys.LoadResourceBytes({"TXT", 0}, 128, &text)) return "TXT 128 not found";
    if (std::string(reinterpret_cast<const char*>(text.data), text.size) != "line one\r\nline two")
        return Format("TXT 128 has %u bytes", unsigned(text.size));
    ByteView html;
    if (!g_sys.LoadResourceBytes(kResourceTypeHtml, 149, &html) || html.size != 6) return "HTML 149";
    ByteView none{};
    if (g_sys.LoadResourceBytes({"TXT", 0}, 999, &none) || none.data) return "a missing resource was found";
    char buffer[64];
    int length = g_sys.LoadStringResource(4, buffer, sizeof buffer);
    // 13 is "Probe\ncaption" counted without its terminator: 5 + 1 + 7.
    if (length != 13 || std::string(buffer) != "Probe\ncaption")
        return Format("string 4: %d \"%s\"", length, buffer);
    if (g_sys.LoadStringResource(99, buffer, sizeof buffer) != 0) return "string 99 exists";
    return "";
}

std::string FileVersionOfProbeAndOfPlainFile() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    FileVersionInfo info;
    if (!g_sys.GetFileVersion(self, &info)) return "no version read from the probe";
    if (info.product[0] != 1 || info.product[1] != 2 || info.product[2] != 3 || info.product[3] != 4)
        return Format("product %u.%u.%u.%u", info.product[0], info.product[1], info.product[2],
                      info.product[3]);
    if (info.file[0] != 5 || info.file[1] != 6 || info.file[2] != 7 || info.file[3] != 8)
        return Format("file %u.%u.%u.%u", info.file[0], info.file[1], info.file[2], info.file[3]);
    if (!info.hasCompany || std::string(info.company) != "Probe Company")
        return Format("company \"%s\"", info.company);
    FileVersionInfo plain;
    std::snprintf(plain.company, sizeof plain.company, "untouched");
    if (g_sys.GetFileVersion((std::string(kWork) + "\\data.bin").c_str(), &plain))
        return "plain file has a version";
    if (std::string(plain.company) != "untouched") return "failure changed the record";
    return "";
}

std::string ShellLinkSavedAndLongPathRefused() {
    std::string link = std::string(kWork) + "\\Probe.lnk";
    ShellLinkSpec spec{link.c_str(), "C:\\windows\\notepad.exe", "/x", "C:\\windows\\notepad.exe", 0,
                       "Probe link"};
    if (!g_sys.CreateShellLink(spec)) return "link not saved";
    if (g_sys.GetFileSize(link.c_str()) <= 0) return "no link file";
    // The folder plus 260 characters of name goes past 260 characters, so saving the link must be
    // refused.
    std::string longPath = std::string(kWork) + "\\" + std::string(260, 'x') + ".lnk";
    ShellLinkSpec tooLong{longPath.c_str(), "C:\\windows\\notepad.exe", nullptr, nullptr, 0, nullptr};
    if (g_sys.CreateShellLink(tooLong)) return "a path beyond 260 characters was saved";
    return "";
}

std::string SpecialFolderAndVersion() {
    char desktop[260] = "";
    if (!g_sys.GetSpecialFolderLocationPath(kCsidlDesktop, desktop) || !desktop[0])
        return "no desktop folder";
    OsVersion version = g_sys.GetVersion();
    // Accepts only the NT platform with a major version of 5 or higher.
    if (version.platform != kPlatformNt || version.major < 5)
        return Format("version %d %d.%d", version.platform, version.major, version.minor);
    return "";
}

std::string DateAndTimeTexts() {
    char date[256] = "";
    g_sys.GetShortDate(date, sizeof date);
    char time[16] = "";
    g_sys.GetTimeText(time, sizeof time);
    if (!date[0]) return "no date";
    // The time must be exactly HH:MM:SS. The second call, into a 4-byte buffer, must cut the text
    // to 3 characters plus the terminator.
    if (std::strlen(time) != 8 || time[2] != ':' || time[5] != ':') return Format("time \"%s\"", time);
    char cut[4] = "xxx";
    g_sys.GetTimeText(cut, sizeof cut);
    if (std::strlen(cut) != 3) return "time not cut to the buffer";
    return "";
}

// Dialog controls and the list view, on a plain window (the null display driver
// makes real windows, it only draws nothing).
std::string ControlsAndListView() {
    // A STATIC window stands in for the dialog. The services' dialog calls need only a parent
    // window whose children carry control ids.
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND parent = CreateWindowExA(0, "STATIC", "probe", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  instance, nullptr);
    if (!parent) return "no parent window";
    CreateWindowExA(0, "BUTTON", "box", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 80, 20, parent, ControlId(1011),
                    instance, nullptr);
    CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 30, 120, 20, parent, ControlId(1000),
                    instance, nullptr);
    HWND listWindow = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 60, 300, 200, parent,
                                      ControlId(1579), instance, nullptr);
    WindowHandle dialog = reinterpret_cast<WindowHandle>(parent);
    std::string failure;
    char text[16];
    g_sys.SetControlText(dialog, 1000, "C:\\Pixmora");
    // A 6-byte buffer takes 5 characters and the terminator, so the expected text is "C:\Pi" and
    // the return value 5.
    unsigned copied = g_sys.GetControlText(dialog, 1000, text, 6);
    g_sys.CheckDlgButton(dialog, 1011, kBstChecked);
    WindowHandle list = g_sys.GetDlgItem(dialog, 1579);
    // The checks form an else-if chain, so only the first difference is reported, and the code
    // falls through to DestroyWindow on every path.
    if (copied != 5 || std::string(text) != "C:\\Pi") {
        failure = Format("edit text cut as %u \"%s\"", copied, text);
    } else if (g_sys.IsDlgButtonChecked(dialog, 1011) != kBstChecked) {
        failure = "check box not checked";
    } else if (list != reinterpret_cast<WindowHandle>(listWindow)) {
        failure = "list not found by id";
    } else if (g_sys.GetWindowWidth(list) != 300) {
        failure = Format("list width %d", g_sys.GetWindowWidth(list));
    } else {
        // The check-box style gives rows state images. In list views, 0x1000 in the state image
        // mask is the unchecked image and 0x2000 the checked one.
        g_sys.ListSetExtendedStyle(list, 0, kLvsExFullRowSelect | kLvsExCheckBoxes);
        int column = g_sys.ListInsertColumn(list, 0, 80, "Type", 0);
        g_sys.ListInsertColumn(list, 1, 200, "Description", 1);
        int first = g_sys.ListInsertItem(list, 0, "BMP/DIB");
        g_sys.ListInsertItem(list, 1, "GIF");
        bool textSet = g_sys.ListSetItemText(list, 1, 1, "Compuserve GIF");
        bool setOne = g_sys.ListSetItemState(list, 1, 0x2000, kLvisStateImageMask);
        char description[32] = "";
        // The subitem text is read with LVM_GETITEMTEXTA directly rather than through the
        // services, so that ListSetItemText is checked against the control itself.
        LVITEMA row{};
        row.iSubItem = 1;
        row.pszText = description;
        row.cchTextMax = sizeof description;
        SendMessageA(listWindow, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&row));
        if (column != 0 || first != 0 || g_sys.ListGetItemCount(list) != 2) {
            failure =
                Format("column %d, first row %d, count %d", column, first, g_sys.ListGetItemCount(list));
        } else if (g_sys.ListGetItemState(list, 0, kLvisStateImageMask) != 0x1000) {
            failure = Format("new row state %#x", g_sys.ListGetItemState(list, 0, kLvisStateImageMask));
        } else if (!setOne || g_sys.ListGetItemState(list, 1, kLvisStateImageMask) != 0x2000) {
            failure = "row 1 not checked";
        } else if (!textSet || std::string(description) != "Compuserve GIF") {
            failure = std::string("subitem text \"") + description + "\"";
        } else if (g_sys.ListGetItemCount(0) != 0) {
            failure = "a null list has rows";
        }
    }
    // Destroying the parent also destroys its child controls.
    DestroyWindow(parent);
    return failure;
}

}  // namespace

// InitCommonControlsEx must register the list view class before ControlsAndListView can create
// one. CreateDirectoryA simply fails when the working folder already exists, which the checks
// accept.
int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    CreateDirectoryA(kWork, nullptr);

    // The order matters: file-version reads data.bin, which files-write-size-append creates.
    const std::vector<Check> checks = {
        {"registry-query-too-small-leaves-buffer", QueryTooSmallLeavesBuffer},
        {"registry-query-named-and-default", QueryReadsNamedAndDefaultValues},
        {"registry-default-of-key-without-one-is-empty", DefaultValueOfKeyWithoutOneIsEmpty},
        {"registry-classes-root-is-machine-classes", ClassesRootIsAViewOfMachineClasses},
        {"registry-delete-refuses-key-with-subkeys", DeleteKeyRefusesKeyWithSubkeys},
        {"registry-open-missing-leaves-out-alone", OpenMissingKeyLeavesOutAlone},
        {"profile-write-creates-file-and-section", ProfileWriteCreatesFileAndSection},
        {"profile-bare-name-in-windows-directory", ProfileBareNameIsInWindowsDirectory},
        {"environment-too-small-gives-needed-size", EnvironmentTooSmallGivesNeededSize},
        {"folders-need-their-parent", FoldersNeedTheirParent},
        {"files-write-size-append", FilesWriteSizeAndAppendText},
        {"renames-keep-marks-and-refuse-existing", RenamesKeepMarksAndRefuseExisting},
        {"own-resources-and-strings", OwnResourcesAndStrings},
        {"file-version", FileVersionOfProbeAndOfPlainFile},
        {"shell-link", ShellLinkSavedAndLongPathRefused},
        {"special-folder-and-version", SpecialFolderAndVersion},
        {"date-and-time", DateAndTimeTexts},
        {"controls-and-list-view", ControlsAndListView},
    };
    int failures = 0;
    for (const Check& check : checks) {
        std::string failure = check.run();
        if (failure.empty()) {
            std::printf("ok %s\n", check.name);
        } else {
            std::printf("FAIL %s: %s\n", check.name, failure.c_str());
            ++failures;
        }
    }
    // The exit status is the number of failed checks, so 0 means every behaviour matched.
    return failures;
}
