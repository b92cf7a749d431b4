#include "install/RunInstall.h"

#include <cstdio>
#include <cstring>

#include "app/InstallLog.h"
#include "app/Strings.h"
#include "install/InstallFolders.h"
#include "install/PathText.h"
#include "install/Payload.h"
#include "install/Settings.h"
#include "integration/RegistrationStage.h"
#include "system/SystemServices.h"

namespace {

constexpr int kStringBufferSize = 512;  // the longest table text is well below this

// Reports a failure the way the request asks and gives RunInstall's failure result.
// In the log the folder follows the message for the folder failures and precedes it
// for the file count, so the entry reads as the message the box would have shown.
int Fail(const InstallRequest& request, int stringId, const char* folder, const char* caption) {
    char text[kStringBufferSize];
    Sys().LoadStringResource(stringId, text, sizeof text);
    if (!request.silent) {
        Sys().ShowMessageBox(Sys().GetActiveWindow(), text, caption, kMbOk | kMbIconError);
        return 0;
    }
    char entry[kStringBufferSize + kPathBufferSize + 2];
    if (stringId == IDS_CANT_INSTALL_ALL)
        std::snprintf(entry, sizeof entry, "%s: %s", folder, text);
    else
        std::snprintf(entry, sizeof entry, "%s: %s", text, folder);
    AppendInstallLog(entry);
    return 0;
}

// out = folder + name (+ "\" + fileName). False when the path would not fit in a path
// buffer; such a row is not written and counts as failed, so the count check reports
// it with the usual message instead of a file appearing under a cut name.
bool ComposePath(char* out, const char* folder, const char* name, const char* fileName) {
    int written = fileName ? std::snprintf(out, kPathBufferSize, "%s%s\\%s", folder, name, fileName)
                           : std::snprintf(out, kPathBufferSize, "%s%s", folder, name);
    return written >= 0 && written < kPathBufferSize;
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

int RunInstall(const InstallRequest& request) {
    char caption[kStringBufferSize];
    Sys().LoadStringResource(IDS_CAPTION, caption, sizeof caption);

    char folder[kPathBufferSize];
    std::snprintf(folder, sizeof folder, "%s", request.folder);
    if (folder[0] == '\0') return Fail(request, IDS_INVALID_FOLDER, folder, caption);
    // A folder made elsewhere (below a drive's root, say) would let every user change
    // the programs that the next elevated run uses.
    FolderAccess access =
        IsBelowProgramFiles(folder) ? FolderAccess::kInherited : FolderAccess::kProgramFiles;
    if (!CreateFolderTree(folder, access)) return Fail(request, IDS_CANT_CREATE_FOLDER, folder, caption);

    if (WriteManifest(folder) != kPayloadFileCount)
        return Fail(request, IDS_CANT_INSTALL_ALL, folder, caption);

    RunSettingsStage(request);
    RunRegistrationStage(request);  // reports nothing and cannot fail the run
    return 1;
}
