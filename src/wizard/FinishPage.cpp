/*
 * Each Finish activation ticks both Done actions again, then sets the sheet's buttons for that
 * moment.
 */
#include "wizard/FinishPage.h"

#include "wizard/WizardRules.h"

void ActivateFinishPage(WindowHandle sheet, WindowHandle finishPage) {
    Sys().CheckDlgButton(finishPage, kIdOpenFaqBox, kBstChecked);
    Sys().CheckDlgButton(finishPage, kIdStartViewerBox, kBstChecked);
    ApplyButtonStates(sheet, WizardMoment::FinishActivated);
}
