#include "install/PayloadTransaction.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "install/InstallFolders.h"
#include "shared/BoundedFormat.h"
#include "system/SystemServices.h"

namespace {

constexpr char kCreatedFolderMark[] = "~px00.dir";
constexpr char kStageDoneMark[] = "~px00.end";

// Anyone who can write in the program folder could have put a link at one of the
// stage's names: such a file is never the stage's, and it is neither renamed nor
// removed (nor is anything in a folder that is a link).
bool IsFile(const char* path) {
    std::uint32_t attributes = Sys().QueryFileAttributes(path);
    return attributes != kInvalidFileAttributes && !(attributes & kFileAttributeDirectory) && !IsLinkAt(path);
}

bool IsFolder(const char* path) {
    std::uint32_t attributes = Sys().QueryFileAttributes(path);
    return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory);
}

// Removes a file whatever its marks. True when no file is there afterwards; a folder
// or a link of that name is never touched and counts as still there.
bool RemoveAnyFile(const char* path) {
    std::uint32_t attributes = Sys().QueryFileAttributes(path);
    if (attributes == kInvalidFileAttributes) return true;
    if ((attributes & kFileAttributeDirectory) || IsLinkAt(path)) return false;
    if (attributes & kFileAttributeReadOnly) Sys().SetFileAttributesArchive(path);
    return Sys().RemoveFile(path);
}

// Empty marks, in a folder text that ends with a backslash: only whether they exist
// counts. What a mark's path would not fit for cannot be there.
bool WriteMark(const char* folder, const char* mark) {
    char path[kPathBufferSize];
    return FormatBounded(path, sizeof path, "%s%s", folder, mark) && !IsLinkAt(path) &&
           Sys().WriteWholeFile(path, "", 0);
}

bool HasMark(const char* folder, const char* mark) {
    char path[kPathBufferSize];
    return FormatBounded(path, sizeof path, "%s%s", folder, mark) && IsFile(path);
}

bool RemoveMark(const char* folder, const char* mark) {
    char path[kPathBufferSize];
    return !FormatBounded(path, sizeof path, "%s%s", folder, mark) || RemoveAnyFile(path);
}

// The length of the first level that the running CreateFolderTree call made (0 for
// none): this run takes back what it made by it, marked or not.
std::size_t g_firstMadeLength;

// Marks a level (without its final backslash) as the stage's, right after making it.
// Until the mark is written, a run ended there leaves the level, empty, behind; so
// does a mark that cannot be written (or would not fit), unless this run rolls back.
void MarkMadeFolder(const char* level) {
    if (!g_firstMadeLength) g_firstMadeLength = std::strlen(level);
    char folder[kPathBufferSize];
    if (FormatBounded(folder, sizeof folder, "%s\\", level))
        static_cast<void>(WriteMark(folder, kCreatedFolderMark));
}

// Cuts the last level off a folder text that ends with a backslash ("C:\\A\\B\\" gives
// "C:\\A\\"). False when there is no level above.
bool LevelAbove(char* level) {
    std::size_t length = std::strlen(level);
    if (length > 0) level[--length] = '\0';  // the backslash after the level
    char* cut = std::strrchr(level, '\\');
    if (!cut) return false;
    cut[1] = '\0';
    return true;
}

// Removes a folder (ending with a backslash) that a stage made, with its mark. One
// that holds something else stays, as does a link put in its place.
void RemoveMadeFolder(const char* folder) {
    // "C:\\" is no level anyone made, and "C:" would be the drive's current folder.
    if (std::strlen(folder) < 4 || IsLinkAt(folder)) return;
    RemoveMark(folder, kCreatedFolderMark);
    char path[kPathBufferSize];
    std::snprintf(path, sizeof path, "%s", folder);
    path[std::strlen(path) - 1] = '\0';  // the level itself, not what is in it
    Sys().RemoveFolder(path);
}

// A folder (ending with a backslash) that a stage made: once the stage is done only
// its mark goes, before that the folder goes with it. False when the folder carries
// no mark (or is a link): it is not the stage's. clean becomes false when a mark that
// should go stays.
bool SettleMadeFolder(const char* folder, bool done, bool* clean) {
    if (IsLinkAt(folder) || !HasMark(folder, kCreatedFolderMark)) return false;
    if (!done)
        RemoveMadeFolder(folder);
    else if (!RemoveMark(folder, kCreatedFolderMark))
        *clean = false;
    return true;
}

// The level and the levels above it that carry the stage's mark: those it made on
// the way to its folder. Once the stage is done their marks go top down, before that
// the levels go bottom up, so that a run ended in between still finds the rest as a
// chain of marked levels above the deepest one.
void SettleMadeLevels(const char* level, bool done, bool* clean) {
    char above[kPathBufferSize];
    std::snprintf(above, sizeof above, "%s", level);
    bool more = LevelAbove(above);
    if (done && more && !IsLinkAt(level) && HasMark(level, kCreatedFolderMark))
        SettleMadeLevels(above, done, clean);
    if (SettleMadeFolder(level, done, clean) && !done && more) SettleMadeLevels(above, done, clean);
}

// Puts one row back as it was before the stage, from what its files say.
void RollBackRow(const PayloadRowPaths& row) {
    if (IsFile(row.backup)) {
        // The target is the stage's file, or nothing when the stage stopped between
        // its two renames.
        if (RemoveAnyFile(row.target)) Sys().RenameFile(row.backup, row.target);
    } else if (IsFile(row.added)) {
        if (RemoveAnyFile(row.target)) RemoveAnyFile(row.added);
    }
    RemoveAnyFile(row.fresh);
}

// Drops what is left of a row whose new file is in place. True when nothing is left.
bool FinishRow(const PayloadRowPaths& row) {
    bool backup = RemoveAnyFile(row.backup);
    bool added = RemoveAnyFile(row.added);
    return RemoveAnyFile(row.fresh) && backup && added;
}

// Puts one row in place: the file it replaces goes to the backup name first, so that
// there is never a moment without either the old or the new file on disk.
bool CommitRow(const PayloadRowPaths& row) {
    if (IsLinkAt(row.target)) return false;  // put there since the row was staged
    std::uint32_t attributes = Sys().QueryFileAttributes(row.target);
    if (attributes == kInvalidFileAttributes) {
        // The mark first: a target without a backup is the stage's only while it exists.
        if (!WriteMark(row.added, "")) return false;
        if (Sys().RenameFile(row.fresh, row.target)) return true;
        RemoveAnyFile(row.added);  // whatever is at the target now is not the stage's
        return false;
    }
    if (attributes & kFileAttributeDirectory) return false;
    return Sys().RenameFile(row.target, row.backup) && Sys().RenameFile(row.fresh, row.target);
}

}  // namespace

bool ComposePayloadRowPaths(const char* folder, int index, PayloadRowPaths* out) {
    const PayloadEntry& entry = kPayloadManifest[index];
    if (!FormatBounded(out->target, sizeof out->target, "%s%s%s%s", folder,
                       entry.subfolder ? entry.subfolder : "", entry.subfolder ? "\\" : "", entry.fileName))
        return false;
    char* name = std::strrchr(out->target, '\\') + 1;  // the folder ends with one
    int folderLength = static_cast<int>(name - out->target);
    if (!FormatBounded(out->fresh, sizeof out->fresh, "%.*s~px%02d.new", folderLength, out->target,
                       index + 1))
        return false;
    // The other two differ from it in the extension only.
    std::size_t extension = std::strlen(out->fresh) - 3;
    std::memcpy(out->backup, out->fresh, sizeof out->fresh);
    std::memcpy(out->backup + extension, "old", 3);
    std::memcpy(out->added, out->fresh, sizeof out->fresh);
    std::memcpy(out->added + extension, "add", 3);
    if (!entry.subfolder) return true;
    // A row folder that is a link lies elsewhere: nothing of its row may be touched.
    char keep = *name;
    *name = '\0';
    bool link = IsLinkAt(out->target);
    *name = keep;
    return !link;
}

void RecoverPayloadFolder(const char* folderText) {
    char folder[kPathBufferSize];
    std::snprintf(folder, sizeof folder, "%s", folderText);
    TrimSpaces(folder);
    AppendBackslash(folder);
    // A stage ended while it made the folder's levels left only the upper ones.
    char level[kPathBufferSize];
    std::snprintf(level, sizeof level, "%s", folder);
    while (!IsFolder(level))
        if (!LevelAbove(level)) return;
    bool whole = std::strcmp(level, folder) == 0;
    // Once every row was in place, the cleanup is finished rather than a whole
    // install undone.
    bool done = whole && HasMark(folder, kStageDoneMark);
    bool clean = true;
    // Last row first, so that a subfolder is emptied in the reverse order it was
    // filled and settled after its first row.
    for (int index = kPayloadFileCount - 1; whole && index >= 0; --index) {
        PayloadRowPaths row;
        if (ComposePayloadRowPaths(folder, index, &row)) {
            if (done)
                clean = FinishRow(row) && clean;
            else
                RollBackRow(row);
        }
        const char* subfolder = kPayloadManifest[index].subfolder;
        const char* previous = index > 0 ? kPayloadManifest[index - 1].subfolder : nullptr;
        if (subfolder && (!previous || std::strcmp(previous, subfolder) != 0) &&
            FormatBounded(row.target, sizeof row.target, "%s%s\\", folder, subfolder))
            SettleMadeFolder(row.target, done, &clean);
    }
    // The levels that the stage made on the way to its folder, from the deepest up.
    SettleMadeLevels(level, done, &clean);
    if (done && clean) RemoveMark(folder, kStageDoneMark);
}

void RecoverEarlierInstallFolder() {
    char folder[kPathBufferSize];
    if (!FindExistingInstallFolder(folder)) GetDefaultInstallFolder(folder);
    RecoverPayloadFolder(folder);
}

int CPayloadTransaction::Begin(char* folder, FolderAccess access) {
    RecoverPayloadFolder(folder);
    g_firstMadeLength = 0;
    int made = CreateFolderTree(folder, access, MarkMadeFolder);
    m_firstMadeLength = g_firstMadeLength;
    std::snprintf(m_folder, sizeof m_folder, "%s", folder);
    if (!made) RemoveMadeFolders();
    return made;
}

void CPayloadTransaction::MakeSubfolder(const char* name) {
    char subfolder[kPathBufferSize];
    g_firstMadeLength = 0;
    if (FormatBounded(subfolder, sizeof subfolder, "%s%s", m_folder, name))
        CreateFolderTree(subfolder, FolderAccess::kInherited, MarkMadeFolder);
    if (g_firstMadeLength) m_madeSubfolders[m_madeSubfolderCount++] = name;
}

bool CPayloadTransaction::StageRow(int index) {
    PayloadRowPaths row;
    if (!ComposePayloadRowPaths(m_folder, index, &row) || IsFolder(row.target)) return false;
    // A link at one of the row's names would take the write, or a rename, elsewhere.
    for (const char* name : {row.target, row.fresh, row.backup, row.added})
        if (IsLinkAt(name)) return false;
    const PayloadEntry& entry = kPayloadManifest[index];
    return WritePayloadFile(row.fresh, entry.number, entry.type) == 1;
}

bool CPayloadTransaction::Commit() {
    for (int index = 0; index < kPayloadFileCount; ++index) {
        PayloadRowPaths row;
        // A row with no new file was kept (Glyphs.dll) and stays as it is.
        if (ComposePayloadRowPaths(m_folder, index, &row) && IsFile(row.fresh) && !CommitRow(row)) {
            RollBack();
            return false;
        }
    }
    // From here on the new installation stands: the mark tells a later run to finish
    // the cleanup rather than put back what this one replaced, and this run finishes
    // it the same way. The mark stays while something could not be removed.
    if (!WriteMark(m_folder, kStageDoneMark)) {
        RollBack();
        return false;
    }
    RecoverPayloadFolder(m_folder);
    return true;
}

void CPayloadTransaction::RollBack() {
    RemoveMark(m_folder, kStageDoneMark);  // there only when writing it failed part-way
    RecoverPayloadFolder(m_folder);
    RemoveMadeFolders();  // those whose mark would not fit or could not be written
}

void CPayloadTransaction::RemoveMadeFolders() {
    char folder[kPathBufferSize];
    while (m_madeSubfolderCount > 0)
        if (FormatBounded(folder, sizeof folder, "%s%s\\", m_folder,
                          m_madeSubfolders[--m_madeSubfolderCount]))
            RemoveMadeFolder(folder);
    // The levels of the program folder from the deepest up to the first one made.
    std::snprintf(folder, sizeof folder, "%s", m_folder);
    while (m_firstMadeLength > 0 && std::strlen(folder) > m_firstMadeLength) {
        RemoveMadeFolder(folder);
        if (!LevelAbove(folder)) break;
    }
}
