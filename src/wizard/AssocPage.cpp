#include "wizard/AssocPage.h"

#include "integration/AssocTable.h"

namespace {

void SetRowsFrom(WindowHandle list, int firstRow, unsigned state) {
    // The count is asked again before each row, as the list may change under us.
    for (int row = firstRow; row < Sys().ListGetItemCount(list); ++row) {
        Sys().ListSetItemState(list, row, state, kLvisStateImageMask);
    }
}

}  // namespace

AssocColumnWidths ComputeAssocColumnWidths(int outerWidth) {
    return {outerWidth / 3, (2 * outerWidth) / 3 - 25};
}

void InitAssocList(WindowHandle page, WindowHandle* assocList) {
    if (*assocList != 0) return;
    const WindowHandle list = Sys().GetDlgItem(page, kIdAssocList);
    if (list == 0) return;
    *assocList = list;
    // Check boxes must be on before the rows go in: only then does each new row get
    // the clear state image.
    Sys().ListSetExtendedStyle(list, 0, kAssocListExtendedStyle);
    const AssocColumnWidths widths = ComputeAssocColumnWidths(Sys().GetWindowWidth(list));
    Sys().ListInsertColumn(list, 0, widths.label, "", 0);
    Sys().ListInsertColumn(list, 1, widths.description, "", 1);
    for (int row = 0; row < kAssocRowCount; ++row) {
        AddAssocListRow(list, row, kAssocTable[row].label, kAssocTable[row].description);
    }
}

void AddAssocListRow(WindowHandle list, int position, const char* label, const char* description) {
    Sys().ListInsertItem(list, position, label);
    Sys().ListSetItemText(list, position, 1, description);
}

void OnImagesOnly(WindowHandle list) {
    for (int row = 0; row < kImageRowCount; ++row) {
        Sys().ListSetItemState(list, row, kStateChecked, kLvisStateImageMask);
    }
    SetRowsFrom(list, kImageRowCount, kStateUnchecked);
}

void OnSelectAll(WindowHandle list) {
    SetRowsFrom(list, 0, kStateChecked);
}

void OnSelectNone(WindowHandle list) {
    SetRowsFrom(list, 0, kStateUnchecked);
}

void ReadAssocSelection(WindowHandle list, WindowHandle assocPage, InstallRequest* request) {
    for (int row = 0; row < kAssocRowCount; ++row) request->assocSelection[row] = 0;
    request->assocRequested = 0;
    // A list with more rows than the table would index past the flags; the extra
    // rows select nothing.
    for (int row = 0; row < Sys().ListGetItemCount(list) && row < kAssocRowCount; ++row) {
        const unsigned state = Sys().ListGetItemState(list, row, kLvisStateImageMask);
        if ((state >> kStateImageShift) != 1) {
            request->assocSelection[row] = 1;
            request->assocRequested = 1;
        }
    }
    request->assocAllUsers = Sys().IsDlgButtonChecked(assocPage, kIdAssocAllUsersBox) == kBstChecked ? 1 : 0;
}
