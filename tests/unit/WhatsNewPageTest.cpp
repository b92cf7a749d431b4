// The What's-new page puts the change list resource into its edit control.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FakeSystem.h"
#include "wizard/WhatsNewPage.h"

namespace {

constexpr WindowHandle kPage = 0x920;
const std::string kChanges = "Pixmora 4.41\r\n\r\n- Faster thumbnails\r\n- JPEG-XR through the plug-in *\r\n";

struct WhatsNewCase {
    const char* name;
    std::optional<std::string> resource;  // nullopt: the setup carries no change list
    const char* textBefore;               // what the control shows before the activation
    std::string expected;
};

const WhatsNewCase kCases[] = {
    {"shows_the_resource_bytes_unchanged", kChanges, "", kChanges},
    {"sets_the_text_again_on_a_later_activation", kChanges, "edited since", kChanges},
    {"missing_resource_leaves_the_empty_template_text", std::nullopt, "", ""},
    {"empty_resource_gives_an_empty_text", std::string(), "", ""},
};

class WhatsNewTest : public FakeSystemTest, public ::testing::WithParamInterface<WhatsNewCase> {};

TEST_P(WhatsNewTest, FillsTheChangeList) {
    const WhatsNewCase& c = GetParam();
    fake.AddControl(kPage, kIdChangeListEdit).text = c.textBefore;
    if (c.resource) fake.resources[{"TXT", kChangeListResource}] = *c.resource;
    // Another text resource must not be taken for the change list.
    fake.resources[{"TXT", 120}] = "About Pixmora";

    ShowWhatsNewText(kPage);

    EXPECT_EQ(fake.Control(kPage, kIdChangeListEdit)->text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(ChangeList, WhatsNewTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
