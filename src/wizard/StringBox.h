// A message box of one string-table text under the setup's caption: every box the
// wizard shows is one of these.
#pragma once

#include "system/SystemServices.h"

// The box's answer (kIdOk, kIdYes, kIdNo).
int ShowStringBox(WindowHandle owner, int textId, unsigned flags);
