/*
 * Asks the reporter to confirm associations when they are requested, then registers the
 * installation and always reports success.
 */
#include "integration/RegistrationStage.h"

#include "integration/Registration.h"

int RunRegistrationStage(const InstallRequest& request, InstallReporter& reporter) {
    // Without a request no question is asked and confirmed stays 1; only a refused confirmation
    // gives 0.
    const int confirmed = request.assocRequested && !reporter.ConfirmAssociations() ? 0 : 1;
    RegisterInstallation(confirmed, request.assocRequested, request.folder, request.startMenuGroup,
                         request.desktopShortcut, request.thumbnailsShortcut, request.allUsers,
                         request.assocSelection, request.assocAllUsers);
    return 1;
}
