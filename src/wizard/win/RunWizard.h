// The wizard mode of the setup, started when the command line holds no "/silent".
#pragma once

// Exit status of a wizard that was left before anything was installed.
constexpr int kWizardLeft = 3;

// Shows the wizard pages modally and returns the exit status of the run.
int RunWizard();
