/*
 * Turns the install's failure reports and its association question into message boxes made from
 * string resources, each owned by whichever window is active when it is shown.
 */
#include "wizard/BoxInstallReporter.h"

#include "install/RunInstall.h"
#include "shared/Strings.h"
#include "wizard/StringBox.h"

void BoxInstallReporter::ReportFailure(int stringId, const char* /*folder*/) {
    ShowStringBox(Sys().GetActiveWindow(), stringId, kMbOk | kMbIconError);
}

bool BoxInstallReporter::ConfirmAssociations() {
    // Only an explicit No declines; any other result of the box counts as consent.
    return ShowStringBox(Sys().GetActiveWindow(), IDS_CONFIRM_ASSOC,
                         kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdNo;
}

int RunInstallWithBoxes(const InstallRequest& request) {
    BoxInstallReporter reporter;
    return RunInstall(request, reporter);
}
