#include "wizard/WhatsNewPage.h"

#include <cstring>
#include <memory>
#include <new>

void ShowWhatsNewText(WindowHandle page) {
    ByteView bytes;
    if (!Sys().LoadResourceBytes(kChangeListType, kChangeListResource, &bytes) || bytes.data == nullptr)
        return;
    // A terminated copy: the control needs a zero at the end, the resource has none.
    // Without memory for it the page shows no list.
    std::unique_ptr<char[]> text(new (std::nothrow) char[bytes.size + 1]);
    if (!text) return;
    std::memcpy(text.get(), bytes.data, bytes.size);
    text[bytes.size] = '\0';
    Sys().SetControlText(page, kIdChangeListEdit, text.get());
}
