// The Associations page: a check-box list of the association table's rows, three
// buttons that tick groups of rows, and the "for all users" box. The choices stay in
// the controls; the Ready page reads them back when the install starts.
#pragma once

#include "install/InstallRequest.h"
#include "system/SystemServices.h"

constexpr int kIdAssocList = 1579;
constexpr int kIdAssocAllUsersBox = 1037;
constexpr int kIdImagesOnlyButton = 1091;
constexpr int kIdSelectAllButton = 1080;
constexpr int kIdSelectNoneButton = 1081;

// A row's check box is its state image: image 1 is clear, image 2 ticked.
constexpr unsigned kStateUnchecked = 0x1000;
constexpr unsigned kStateChecked = 0x2000;
constexpr int kStateImageShift = 12;

// The list's extended styles: exactly full-row selection and check boxes.
constexpr unsigned kAssocListExtendedStyle = kLvsExFullRowSelect | kLvsExCheckBoxes;

struct AssocColumnWidths {
    int label;        // column 0: a third of the list's outer width
    int description;  // column 1: two thirds, less room for the vertical scroll bar
};

AssocColumnWidths ComputeAssocColumnWidths(int outerWidth);

// Fills the list on the page's first activation and keeps its handle in
// *assocList. Does nothing while *assocList is already set, so the rows and their
// ticks survive Back and Next.
void InitAssocList(WindowHandle page, WindowHandle* assocList);

// Inserts one row at position with the label in column 0 and the description in
// column 1. The row gets no explicit state: the list's check-box style makes it
// start unticked.
void AddAssocListRow(WindowHandle list, int position, const char* label, const char* description);

// The buttons. They ask the list for its item count before each row, so they work
// on whatever rows it has; "Images only" always ticks the image rows by number.
void OnImagesOnly(WindowHandle list);
void OnSelectAll(WindowHandle list);
void OnSelectNone(WindowHandle list);

// The selection read-back: assocSelection, assocRequested and assocAllUsers of
// request from the list and from the box on assocPage. A row counts as selected
// when its state image is anything but the clear one; rows past the list's item
// count (all of them while the list was never shown, list 0) stay unselected.
void ReadAssocSelection(WindowHandle list, WindowHandle assocPage, InstallRequest* request);
