// One installation: the payload into the destination folder, the viewer's settings
// file, then the registration. Used by the silent start-up and by the Ready page.
#pragma once

#include "install/InstallReporter.h"
#include "install/InstallRequest.h"

// 1 when the run got through to its end; 0 when it stopped because the folder was
// empty or could not be made, or fewer than all payload files were written. The
// failure has then been given to the reporter. Nothing done before a failure is undone.
[[nodiscard]] int RunInstall(const InstallRequest& request, InstallReporter& reporter);
