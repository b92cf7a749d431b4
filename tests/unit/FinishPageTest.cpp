// The Finish page's activation on the fake system: both Done actions offered, and
// Done left as the only way on.
#include <gtest/gtest.h>

#include "FakeSystem.h"
#include "shared/BuildConfig.h"
#include "shared/Strings.h"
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

    constexpr WindowHandle kDesktop = 0x10;
    RunDoneActions({kDesktop, kWelcome, kFinish});

    // The boxes the activation checked are what Done acts on: the FAQ first, opened
    // in the user's browser from the desktop, then the viewer.
    ASSERT_EQ(fake.shellExecutes.size(), 2u);
    const ShellExecuteRecord& faq = fake.shellExecutes[0];
    EXPECT_EQ(faq.file, PIXMORA_FAQ_URL);
    EXPECT_EQ(faq.verb, "open");
    EXPECT_EQ(faq.owner, kDesktop);
    EXPECT_FALSE(faq.hasParameters);
    EXPECT_EQ(faq.show, kSwShow);
    EXPECT_EQ(fake.shellExecutes[1].file, "D:\\Apps\\Pixmora\\pxmain32.exe");
    EXPECT_EQ(fake.foregroundWindows.size(), 1u);
}

}  // namespace
