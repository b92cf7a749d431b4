#include "wizard/win/RunWizard.h"

#include "install/PayloadTransaction.h"
#include "wizard/WizardRules.h"
#include "wizard/win/WizPropertyPage.h"
#include "wizard/win/WizPropertySheet.h"

namespace {
constexpr int kWizardInstalled = 0;
}

int RunWizard() {
    // Before any page: a run that was stopped part-way must not leave the earlier
    // installation half replaced, whatever the user chooses now.
    RecoverEarlierInstallFolder();
    CWizPropertySheet& sheet = TheWizardSheet();
    sheet.CreateTitleFont();
    sheet.m_hAssocList = nullptr;

    // The setup runs the wizard once; its pages live only while the sheet runs.
    CWizPropertyPage pages[kPageCount];
    for (int i = 0; i < kPageCount; ++i) {
        pages[i].Construct(kPageTemplateIds[i], 0);
        sheet.AddWizardPage(&pages[i]);
    }
    sheet.DoModal();
    return sheet.InstallSucceeded() ? kWizardInstalled : kWizardLeft;
}
