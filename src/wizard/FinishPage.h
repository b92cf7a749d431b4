// The Finish page: it reports success and offers the two Done actions, opening the
// FAQ page and starting the viewer, which the frame carries out on Done.
#pragma once

#include "system/SystemServices.h"

constexpr int kIdFinishHeading = 1015;

// Every activation: both boxes ticked, Exit renamed "&Done", Back and Next disabled,
// so Done is the only way on. The heading font is the page class's to set.
void ActivateFinishPage(WindowHandle sheet, WindowHandle finishPage);
