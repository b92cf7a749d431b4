// The Finish page's activation on the fake system: both Done actions offered, and
// Done left as the only way on.
#include <gtest/gtest.h>

#include "FakeSystem.h"
#include "app/Strings.h"
#include "wizard/FinishPage.h"
#include "wizard/WizardRules.h"

namespace {

constexpr WindowHandle kSheet = 0x900;
constexpr WindowHandle kFinish = 0x950;

class FinishPageTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        for (int id : {kIdWizBack, kIdWizNext, kIdWizExit}) fake.AddControl(kSheet, id);
        fake.Control(kSheet, kIdWizExit)->text = TEXT_IDS_EXIT;
        for (int id : {kIdOpenFaqBox, kIdStartViewerBox, kIdFinishHeading}) fake.AddControl(kFinish, id);
    }
    FakeControl& Button(int id) { return *fake.Control(kSheet, id); }
};

TEST_F(FinishPageTest, OffersBothActionsAndOnlyDone) {
    // The template's boxes start clear, and the install has just enabled every button.
    ActivateFinishPage(kSheet, kFinish);

    EXPECT_EQ(fake.Control(kFinish, kIdOpenFaqBox)->check, kBstChecked);
    EXPECT_EQ(fake.Control(kFinish, kIdStartViewerBox)->check, kBstChecked);
    EXPECT_FALSE(Button(kIdWizBack).enabled);
    EXPECT_FALSE(Button(kIdWizNext).enabled);
    EXPECT_TRUE(Button(kIdWizExit).enabled);
    EXPECT_EQ(Button(kIdWizExit).text, TEXT_IDS_DONE);
}

TEST_F(FinishPageTest, DoneAfterActivationOpensTheFaqAndStartsTheViewer) {
    constexpr WindowHandle kWelcome = 0x910;
    fake.AddControl(kWelcome, kIdFolderField).text = "D:\\Apps\\Pixmora";
    fake.windowClasses.insert("Pixmora");
    ActivateFinishPage(kSheet, kFinish);

    RunDoneActions({0x10, kWelcome, kFinish});

    ASSERT_EQ(fake.shellExecutes.size(), 2u);
    EXPECT_EQ(fake.shellExecutes[1].file, "D:\\Apps\\Pixmora\\pxmain32.exe");
    EXPECT_EQ(fake.foregroundWindows.size(), 1u);
}

}  // namespace
