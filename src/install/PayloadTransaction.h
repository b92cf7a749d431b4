// The payload stage as one change of the program folder. Every file is written in
// full under a temporary name beside its target and then put in place by a rename;
// a file that it replaces is kept under a backup name until the whole stage has
// succeeded. A stage that fails puts the folder back as it was before, and a stage
// that never ended (its process was killed) is put back by the next run.
//
// The stage's own files, in the folder of the row they belong to (rows counted from
// 1 in manifest order). They begin with a tilde, which no payload file does, and are
// no longer than the shortest payload name, so they fit wherever their row does:
//   ~pxNN.new   the row's new bytes, not in place yet
//   ~pxNN.old   the file that the row replaces, until the stage has succeeded
//   ~pxNN.add   the row's target did not exist before the stage
//   ~px00.dir   in each folder that the stage created
//   ~px00.end   in the program folder: every row is in place, only cleaning up is left
// What these files say is all a later run needs: every step of putting a row back can
// be repeated, so a roll-back that is itself cut short is finished by the next run.
#pragma once

#include "install/InstallRequest.h"
#include "install/PathText.h"
#include "install/Payload.h"

// The paths of one manifest row.
struct PayloadRowPaths {
    char target[kPathBufferSize];
    char fresh[kPathBufferSize];   // ~pxNN.new
    char backup[kPathBufferSize];  // ~pxNN.old
    char added[kPathBufferSize];   // ~pxNN.add
};

// The paths of row index (0-based) below folder, which ends with a backslash. False
// when one of them would not fit in a path buffer, or the row's subfolder is a link.
bool ComposePayloadRowPaths(const char* folder, int index, PayloadRowPaths* out);

// Finds what a stage that never ended left in folder (any folder text; nothing happens
// when it does not exist) and puts the folder back as it was before that stage, or,
// when the stage had put every row in place, removes what was left of it.
void RecoverPayloadFolder(const char* folder);

// The same for the folder of the earlier installation, or the default folder when
// there is none: what a setup run does before it starts.
void RecoverEarlierInstallFolder();

class CPayloadTransaction {
public:
    CPayloadTransaction() = default;
    CPayloadTransaction(const CPayloadTransaction&) = delete;
    CPayloadTransaction& operator=(const CPayloadTransaction&) = delete;

    // Puts back what a stopped stage left in the folder, then makes the folder as
    // CreateFolderTree does (its levels with that access), rewriting the text the same
    // way. Returns its result; on 0 whatever levels it did make are removed again.
    int Begin(char* folder, FolderAccess access);

    // Makes a subfolder of the program folder (named as in the manifest) before its
    // first row. One that cannot be made shows as failed rows.
    void MakeSubfolder(const char* name);

    // Writes row index's bytes under its temporary name. False when a path would not
    // fit, a link stands at one of the row's names or at its subfolder, the target is
    // a folder, or the bytes could not all be written.
    bool StageRow(int index);

    // Puts every staged row in place. False when one could not be; the folder is then
    // as it was before Begin.
    bool Commit();

    // Puts the folder back as it was before Begin.
    void RollBack();

private:
    // Removes, bottom up, the folders that this run made and that are empty.
    void RemoveMadeFolders();

    // Everything else is read from the folder itself, as a later run would read it;
    // the folders that this run made are also known here, for those whose mark would
    // not fit.
    char m_folder[kPathBufferSize] = {};
    std::size_t m_firstMadeLength = 0;  // of the first level of m_folder made, or 0
    const char* m_madeSubfolders[kPayloadFileCount] = {};
    int m_madeSubfolderCount = 0;
};
