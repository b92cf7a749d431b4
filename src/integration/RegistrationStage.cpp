#include "integration/RegistrationStage.h"

#include "app/Strings.h"
#include "integration/Registration.h"
#include "system/SystemServices.h"

int RunRegistrationStage(const InstallRequest& request) {
    int confirmed = 1;
    if (request.assocRequested && !request.silent) {
        SystemServices& sys = Sys();
        char text[512];
        char caption[128];
        sys.LoadStringResource(IDS_CONFIRM_ASSOC, text, sizeof text);
        sys.LoadStringResource(IDS_CAPTION, caption, sizeof caption);
        // No is the default button: changing the user's associations must be a deliberate choice.
        if (sys.ShowMessageBox(sys.GetActiveWindow(), text, caption,
                               kMbYesNo | kMbIconQuestion | kMbDefButton2) == kIdNo)
            confirmed = 0;
    }
    RegisterInstallation(confirmed, request.assocRequested, request.folder, request.startMenuGroup,
                         request.desktopShortcut, request.thumbnailsShortcut, request.allUsers,
                         request.assocSelection, request.assocAllUsers);
    return 1;
}
