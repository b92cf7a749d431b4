// The What's-new page: it shows the release's change list, which the setup carries
// as a text resource, in a read-only edit control.
#pragma once

#include "system/SystemServices.h"

constexpr int kIdChangeListEdit = 1000;
constexpr ResourceType kChangeListType{"TXT", 0};
constexpr int kChangeListResource = 128;

// Runs on every activation of the page, so the text is set again after Back. The
// resource carries no terminating zero: its size says where the text ends. When it
// is missing the control keeps the empty text of its template.
void ShowWhatsNewText(WindowHandle page);
