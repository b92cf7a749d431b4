// The wizard's side of an install run: failures and the association question are
// message boxes owned by the active window.
#pragma once

#include "install/InstallReporter.h"
#include "install/InstallRequest.h"

class BoxInstallReporter final : public InstallReporter {
public:
    void ReportFailure(int stringId, const char* folder) override;
    // No is the default button: changing the user's associations must be a
    // deliberate choice.
    bool ConfirmAssociations() override;
};

// RunInstall with a BoxInstallReporter: what the Ready page's install step runs.
int RunInstallWithBoxes(const InstallRequest& request);
