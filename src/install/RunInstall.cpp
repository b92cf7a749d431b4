#include "install/RunInstall.h"

#include <cstdio>
#include <cstring>

#include "install/InstallFolders.h"
#include "install/PathText.h"
#include "install/Payload.h"
#include "install/PayloadTransaction.h"
#include "install/Settings.h"
#include "integration/RegistrationStage.h"
#include "shared/BoundedFormat.h"
#include "shared/Strings.h"
#include "system/SystemServices.h"

namespace {

// Whether one row can be installed, and its bytes written under their temporary name.
// A row fails here when a path of it would not fit (such a row is refused rather than
// written under a cut name), a link stands at one of its names or levels, its target
// is a folder, or its bytes could not all be written; later, a row fails only when it
// cannot be put in place.
bool StagePayloadRow(CPayloadTransaction& stage, const char* folder, int index) {
    const PayloadEntry& entry = kPayloadManifest[index];
    PayloadRowPaths row;
    // A link below the program folder (a subfolder, or the file itself) would take the
    // file into someone else's folder, or over someone else's file.
    if (!ComposePayloadRowPaths(folder, index, &row) || IsLinkAt(row.target)) return false;
    // A Glyphs.dll that is newer or not ours is someone's deliberate choice: it stays
    // untouched and counts as installed.
    if (entry.subfolder && std::strcmp(entry.fileName, kGlyphsFileName) == 0 &&
        KeepExistingGlyphs(row.target))
        return true;
    return stage.StageRow(index);
}

// Stages the rows in manifest order and stops at the first that fails: nothing it
// would write could stay. Each subfolder is made once, right before its first row.
bool StageManifest(CPayloadTransaction& stage, const char* folder) {
    const char* lastSubfolder = nullptr;
    for (int index = 0; index < kPayloadFileCount; ++index) {
        const PayloadEntry& entry = kPayloadManifest[index];
        if (entry.subfolder && (!lastSubfolder || std::strcmp(lastSubfolder, entry.subfolder) != 0)) {
            stage.MakeSubfolder(entry.subfolder);
            lastSubfolder = entry.subfolder;
        }
        if (!StagePayloadRow(stage, folder, index)) return false;
    }
    return true;
}

}  // namespace

int RunInstall(const InstallRequest& request, InstallReporter& reporter) {
    char folder[kPathBufferSize];
    std::snprintf(folder, sizeof folder, "%s", request.folder);
    int failure = 0;
    if (folder[0] == '\0') {
        failure = IDS_INVALID_FOLDER;
    } else {
        // A folder made elsewhere (below a drive's root, say) would let every user change
        // the programs that the next elevated run uses.
        FolderAccess access =
            IsBelowProgramFiles(folder) ? FolderAccess::kInherited : FolderAccess::kProgramFiles;
        // Each failure is reported once the folder is back as it was.
        CPayloadTransaction stage;
        if (!stage.Begin(folder, access)) {
            failure = IDS_CANT_CREATE_FOLDER;
        } else if (!StageManifest(stage, folder)) {
            stage.RollBack();
            failure = IDS_CANT_INSTALL_ALL;
        } else if (!stage.Commit()) {
            failure = IDS_CANT_INSTALL_ALL;
        }
    }
    if (failure != 0) {
        reporter.ReportFailure(failure, folder);
        return 0;
    }

    RunSettingsStage(request);
    RunRegistrationStage(request, reporter);  // cannot fail the run
    return 1;
}
