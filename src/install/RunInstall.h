// One installation: the payload into the destination folder, the viewer's settings
// file, then the registration. Used by the silent start-up and by the Ready page.
#pragma once

#include "install/InstallReporter.h"
#include "install/InstallRequest.h"

// 1 when the run got through to its end; 0 when it stopped because the folder was
// empty or could not be made, or not every payload file could be installed. The
// program folder is then as it was before the run (a run that was stopped part-way
// before this one is undone first), and the failure has been given to the reporter.
[[nodiscard]] int RunInstall(const InstallRequest& request, InstallReporter& reporter);
