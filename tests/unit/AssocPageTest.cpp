// The Associations page on the fake list view: filling the list once, the three
// buttons, and the selection the Ready page reads back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "integration/AssocTable.h"
#include "wizard/AssocPage.h"

namespace {

// Every control of the fixture is registered under this dialog handle, so a page handle such as
// 0x931 finds no control at all.
constexpr WindowHandle kPage = 0x930;
// With this width the column helper gives 427 / 3 = 142 for the label and (2 * 427) / 3 - 25 = 259
// for the description, which the first-activation test expects on the fake list.
constexpr int kListWidth = 427;

// Builds the Associations page in the fake with only the list and the all-users box, then offers
// helpers that fill the list as a first activation would and read the ticks back.
class AssocPageTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        // AddControl hands back the existing control for a repeated dialog and id pair, so List()
        // and ListHandle() always reach this one control.
        FakeControl& list = fake.AddControl(kPage, kIdAssocList);
        list.width = kListWidth;
        // The template has no extended styles, but whatever the list starts with
        // must give way to exactly the two the page wants.
        list.extendedStyle = 0x1;
        fake.AddControl(kPage, kIdAssocAllUsersBox);
    }
    // Dereferences without a check: it relies on SetUp having added the list to kPage.
    FakeControl& List() { return *fake.Control(kPage, kIdAssocList); }
    WindowHandle ListHandle() { return fake.GetDlgItem(kPage, kIdAssocList); }
    // Runs the page's first activation with an unset handle and returns whatever InitAssocList
    // stored, which is the list's handle when the page has one.
    WindowHandle Filled() {
        WindowHandle list = 0;
        InitAssocList(kPage, &list);
        return list;
    }
    // Compares the whole state word with kStateChecked, not only the state-image bits, so a row
    // carrying any other state bit counts as unticked here.
    std::vector<int> TickedRows() {
        std::vector<int> rows;
        for (size_t i = 0; i < List().rows.size(); ++i)
            if (List().rows[i].state == kStateChecked) rows.push_back(static_cast<int>(i));
        return rows;
    }
};

// Half-open range of row indexes: Range(0, 3) is {0, 1, 2}, and the result is empty when end is
// not above first.
std::vector<int> Range(int first, int end) {
    std::vector<int> rows;
    for (int i = first; i < end; ++i) rows.push_back(i);
    return rows;
}

// ---- Column widths ---------------------------------------------------------------------

TEST(AssocColumnWidthsTest, ThirdAndTwoThirdsLessTheScrollBar) {
    // One expected result per outer width: label = W / 3 and description = (2 * W) / 3 - 25. For W
    // = 300 that is 100 and 200 - 25 = 175, and for W = 0 the description goes to -25.
    struct Row {
        int outer, label, description;
    };
    // 428 tells "(2 * W) / 3" from "2 * (W / 3)": 260 against 259.
    const Row rows[] = {{427, 142, 259}, {428, 142, 260}, {300, 100, 175}, {0, 0, -25}};
    for (const Row& r : rows) {
        const AssocColumnWidths w = ComputeAssocColumnWidths(r.outer);
        EXPECT_EQ(w.label, r.label) << "outer width " << r.outer;
        EXPECT_EQ(w.description, r.description) << "outer width " << r.outer;
    }
}

// ---- Filling the list --------------------------------------------------------------------

TEST_F(AssocPageTest, FirstActivationFillsTheTableRowsUnticked) {
    WindowHandle list = Filled();

    EXPECT_EQ(list, ListHandle());
    // The style is compared whole, so the 0x1 that SetUp left on the list must be gone. The fake
    // treats a zero mask as all bits, and a call with that mask replaces the style outright.
    EXPECT_EQ(List().extendedStyle, 0x24u);
    ASSERT_EQ(List().columns.size(), 2u);
    // Both columns are inserted with empty header text and the widths from
    // ComputeAssocColumnWidths(427).
    EXPECT_EQ(List().columns[0], std::make_pair(142, std::string()));
    EXPECT_EQ(List().columns[1], std::make_pair(259, std::string()));
    ASSERT_EQ(List().rows.size(), static_cast<size_t>(kAssocRowCount));
    for (int r = 0; r < kAssocRowCount; ++r) {
        EXPECT_EQ(List().rows[r].text[0], kAssocTable[r].label) << "row " << r;
        EXPECT_EQ(List().rows[r].text[1], kAssocTable[r].description) << "row " << r;
        EXPECT_EQ(List().rows[r].state, kStateUnchecked) << "row " << r;
    }
    // Pins both ends of the table order, so reordering kAssocTable shows up here as well as in the
    // row loop.
    EXPECT_EQ(List().rows.front().text[0], "ANI");
    EXPECT_EQ(List().rows.back().text[0], "WMA");
}

// A second activation gets a non-zero handle and must leave the list alone. Filling again would
// duplicate the two columns and every row, and it would drop the tick on row 5.
TEST_F(AssocPageTest, LaterActivationsKeepRowsAndTicks) {
    WindowHandle list = Filled();
    // Ticks row 5 through the state-image mask only, which is the same path the buttons and a
    // user's click take.
    fake.ListSetItemState(list, 5, kStateChecked, kLvisStateImageMask);
    const WindowHandle kept = list;

    InitAssocList(kPage, &list);  // Back to What's new, then Next again

    EXPECT_EQ(list, kept);
    EXPECT_EQ(List().rows.size(), static_cast<size_t>(kAssocRowCount));
    EXPECT_EQ(List().columns.size(), 2u);
    EXPECT_EQ(TickedRows(), std::vector<int>{5});
}

// The handle 0x931 has no controls in the fake, so GetDlgItem gives 0 and the out-handle keeps its
// 0.
TEST_F(AssocPageTest, PageWithoutTheListLeavesTheHandleUnset) {
    WindowHandle list = 0;
    InitAssocList(0x931, &list);
    EXPECT_EQ(list, 0u);
}

TEST_F(AssocPageTest, AddedRowHasLabelAndDescriptionAndNoTick) {
    // The check-box style has to be on before rows are added: the fake gives a new row the
    // unchecked image only when that style is set, and otherwise the row state would be 0.
    Sys().ListSetExtendedStyle(ListHandle(), 0, kAssocListExtendedStyle);
    AddAssocListRow(ListHandle(), 0, "GIF", "Compuserve GIF");
    AddAssocListRow(ListHandle(), 0, "BMP/DIB", "Windows Bitmap");  // goes in front

    ASSERT_EQ(List().rows.size(), 2u);
    EXPECT_EQ(List().rows[0].text[0], "BMP/DIB");
    EXPECT_EQ(List().rows[0].text[1], "Windows Bitmap");
    EXPECT_EQ(List().rows[1].text[1], "Compuserve GIF");
    EXPECT_EQ(List().rows[1].state, kStateUnchecked);
}

// ---- The buttons ----------------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    // Buttons pressed in this order on the filled list.
    std::vector<void (*)(WindowHandle)> clicks;
    // The exact, ascending rows that must be ticked afterwards.
    std::vector<int> ticked;
};

// Each button is also run after another button, so it must set the whole result for every row
// rather than add to what the previous button left.
const ButtonCase kButtonCases[] = {
    {"images_only", {OnImagesOnly}, Range(0, kImageRowCount)},
    {"images_only_after_select_all", {OnSelectAll, OnImagesOnly}, Range(0, kImageRowCount)},
    {"select_all", {OnSelectAll}, Range(0, kAssocRowCount)},
    {"select_all_after_images_only", {OnImagesOnly, OnSelectAll}, Range(0, kAssocRowCount)},
    {"none_after_select_all", {OnSelectAll, OnSelectNone}, {}},
};

class AssocButtonTest : public AssocPageTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(AssocButtonTest, TicksTheRowsOfTheGroup) {
    const ButtonCase& c = GetParam();
    WindowHandle list = Filled();
    // A row the user ticked by hand outside the group must be cleared by the buttons
    // that clear, and one inside kept by those that tick.
    fake.ListSetItemState(list, 60, kStateChecked, kLvisStateImageMask);

    // Each click receives the same list handle that Filled returned.
    for (auto click : c.clicks) click(list);

    EXPECT_EQ(TickedRows(), c.ticked);
    // Every row must end with one of the two check images. A row left with no state image would be
    // read back as selected.
    for (const FakeListRow& row : List().rows)
        EXPECT_TRUE(row.state == kStateChecked || row.state == kStateUnchecked) << row.text[0];
}

// Each case's name becomes the test-name suffix, so names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, AssocButtonTest, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Handle 0 stands for a list that was never filled. Each button must do nothing with it, and the
// real list in the fake stays empty.
TEST_F(AssocPageTest, ButtonsOnAListNeverFilledChangeNothing) {
    for (auto click : {OnImagesOnly, OnSelectAll, OnSelectNone}) click(0);
    EXPECT_TRUE(List().rows.empty());
}

// ---- Read-back ------------------------------------------------------------------------------

struct ReadBackCase {
    const char* name;
    bool listShown;                              // false: the page was never activated
    std::function<void(WindowHandle)> userDoes;  // ticks made before Next on Ready
    // Check state given to the all-users box just before the read-back.
    bool allUsersBox;
    // Rows whose selection flag must come back as 1. All other rows must be 0.
    std::vector<int> selected;
};

const ReadBackCase kReadBackCases[] = {
    {"list_never_shown", false, nullptr, false, {}},
    {"untouched_list", true, nullptr, false, {}},
    {"none",
     true,
     [](WindowHandle l) {
         OnSelectAll(l);
         OnSelectNone(l);
     },
     false,
     {}},
    {"only_row_60",
     true,
     [](WindowHandle l) { Sys().ListSetItemState(l, 60, kStateChecked, kLvisStateImageMask); },
     false,
     {60}},
    {"images_only", true, OnImagesOnly, false, Range(0, kImageRowCount)},
    {"select_all_for_all_users", true, OnSelectAll, true, Range(0, kAssocRowCount)},
    {"box_alone_selects_no_row", true, nullptr, true, {}},
    // Only image 1 means clear: a row without any state image counts as selected.
    {"row_without_state_image",
     true,
     [](WindowHandle l) { Sys().ListSetItemState(l, 3, 0, kLvisStateImageMask); },
     false,
     {3}},
};

class AssocReadBackTest : public AssocPageTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(AssocReadBackTest, FlagsFollowTheStateImages) {
    const ReadBackCase& c = GetParam();
    // When the page was never shown, handle 0 reaches the read-back and no list is consulted.
    WindowHandle list = c.listShown ? Filled() : 0;
    if (c.userDoes) c.userDoes(list);
    fake.Control(kPage, kIdAssocAllUsersBox)->check = c.allUsersBox ? kBstChecked : kBstUnchecked;
    // Leftovers in the request must not survive the read-back.
    InstallRequest request;
    for (auto& flag : request.assocSelection) flag = 1;
    request.assocRequested = 1;

    ReadAssocSelection(list, kPage, &request);

    std::vector<int> selected;
    for (int r = 0; r < kAssocRowCount; ++r) {
        // Flags must be exactly 0 or 1, not any other non-zero value copied from a state word.
        EXPECT_TRUE(request.assocSelection[r] == 0 || request.assocSelection[r] == 1) << r;
        if (request.assocSelection[r]) selected.push_back(r);
    }
    EXPECT_EQ(selected, c.selected);
    // The request flag follows the rows alone. The all-users box without a ticked row requests
    // nothing, as the box_alone case shows.
    EXPECT_EQ(request.assocRequested, c.selected.empty() ? 0 : 1);
    EXPECT_EQ(request.assocAllUsers, c.allUsersBox ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Selection, AssocReadBackTest, ::testing::ValuesIn(kReadBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A row past kAssocRowCount has no slot in the selection, so ticking it must neither write outside
// the array nor set assocRequested.
TEST_F(AssocPageTest, RowsBeyondTheTableSelectNothing) {
    WindowHandle list = Filled();
    Sys().ListInsertItem(list, kAssocRowCount, "EXTRA");
    Sys().ListSetItemState(list, kAssocRowCount, kStateChecked, kLvisStateImageMask);
    InstallRequest request;
    ReadAssocSelection(list, kPage, &request);
    EXPECT_EQ(request.assocRequested, 0);
}

}  // namespace
