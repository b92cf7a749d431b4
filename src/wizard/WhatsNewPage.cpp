#include "wizard/WhatsNewPage.h"

#include <string>

void ShowWhatsNewText(WindowHandle page) {
    ByteView bytes;
    if (!Sys().LoadResourceBytes(kChangeListType, kChangeListResource, &bytes) || bytes.data == nullptr)
        return;
    // A terminated copy: the control needs a zero at the end, the resource has none.
    const std::string text(reinterpret_cast<const char*>(bytes.data), bytes.size);
    Sys().SetControlText(page, kIdChangeListEdit, text.c_str());
}
