// The silent start-up's side of an install run: failures go to the install log, and
// nobody is asked anything, so association changes count as confirmed.
#pragma once

#include "install/InstallReporter.h"

class LogInstallReporter final : public InstallReporter {
public:
    // One log entry of the failure's text and the folder. The folder follows the
    // text for the folder failures and precedes it for the file count, so that each
    // entry reads as the message the wizard's box would have shown.
    void ReportFailure(int stringId, const char* folder) override;
    bool ConfirmAssociations() override { return true; }
};
