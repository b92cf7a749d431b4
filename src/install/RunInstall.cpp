#include "install/RunInstall.h"

#include <cstdio>
#include <cstring>

#include "install/InstallFolders.h"
#include "install/PathText.h"
#include "install/Payload.h"
#include "install/Settings.h"
#include "integration/RegistrationStage.h"
#include "shared/BoundedFormat.h"
#include "shared/Strings.h"
#include "system/SystemServices.h"

namespace {

// out = folder + name (+ "\" + fileName). False when the path would not fit in a path
// buffer; such a row is not written and counts as failed, so the count check reports
// it with the usual message instead of a file appearing under a cut name.
bool ComposePath(char* out, const char* folder, const char* name, const char* fileName) {
    return fileName ? FormatBounded(out, kPathBufferSize, "%s%s\\%s", folder, name, fileName)
                    : FormatBounded(out, kPathBufferSize, "%s%s", folder, name);
}

int WriteManifest(const char* folder) {
    int written = 0;
    const char* lastSubfolder = nullptr;
    for (const PayloadEntry& entry : kPayloadManifest) {
        char target[kPathBufferSize];
        bool fits;
        if (entry.subfolder) {
            if (!lastSubfolder || std::strcmp(lastSubfolder, entry.subfolder) != 0) {
                // Made once, right before its first row; a level that cannot be made
                // shows as failed rows.
                char subfolder[kPathBufferSize];
                if (ComposePath(subfolder, folder, entry.subfolder, nullptr)) CreateFolderTree(subfolder);
                lastSubfolder = entry.subfolder;
            }
            fits = ComposePath(target, folder, entry.subfolder, entry.fileName);
        } else {
            fits = ComposePath(target, folder, entry.fileName, nullptr);
        }
        if (!fits) continue;
        // A link below the program folder would take the file into someone else's
        // folder, or over someone else's file: such a row counts as failed.
        if (HasLinkBelow(folder, target + std::strlen(folder))) continue;
        // A Glyphs.dll that is newer or not ours is someone's deliberate choice: it stays
        // and counts as installed.
        if (entry.subfolder && std::strcmp(entry.fileName, kGlyphsFileName) == 0 &&
            KeepExistingGlyphs(target)) {
            ++written;
            continue;
        }
        written += WritePayloadFile(target, entry.number, entry.type);
    }
    return written;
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
        if (!CreateFolderTree(folder, access))
            failure = IDS_CANT_CREATE_FOLDER;
        else if (WriteManifest(folder) != kPayloadFileCount)
            failure = IDS_CANT_INSTALL_ALL;
    }
    if (failure != 0) {
        reporter.ReportFailure(failure, folder);
        return 0;
    }

    RunSettingsStage(request);
    RunRegistrationStage(request, reporter);  // cannot fail the run
    return 1;
}
