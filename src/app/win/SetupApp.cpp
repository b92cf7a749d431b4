// The setup's application object: chooses between the silent install and the wizard
// and keeps the outcome as the process's exit status.
#include "app/SilentInstall.h"
#include "framework/Application.h"
#include "system/SystemServices.h"
#include "wizard/win/RunWizard.h"

namespace {

class CSetupApp final : public CApplication {
public:
    // Runs the whole setup in either mode. Returns false: no message loop follows,
    // the process ends when the chosen mode is done.
    bool InitInstance() override {
        const char* commandLine = Sys().CommandLineText();
        m_exitStatus = IsSilentCommandLine(commandLine) ? RunSilentInstall() : RunWizard();
        return false;
    }
};

CSetupApp g_setupApp;

}  // namespace
