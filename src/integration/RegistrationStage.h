// The last stage of an install run: the confirmation of association changes,
// then the registration of the installed viewer.
#pragma once

#include "install/InstallReporter.h"
#include "install/InstallRequest.h"

// Asks the reporter whether file types may be associated (only when the request
// asks for associations), then registers the installation.
// Returns 1: nothing in this stage fails the run.
int RunRegistrationStage(const InstallRequest& request, InstallReporter& reporter);
