// The Welcome page's folder handling with any text: the rule that turns a folder
// chosen in the browse dialog into the field's text, the dialog's preselection, the
// Browse click as a whole, and the folder check behind Next.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzSupport.h"
#include "wizard/WelcomePage.h"

namespace {

constexpr WindowHandle kPage = 0x101;
constexpr WindowHandle kOwner = 0x202;

// What the stand-in for the folder dialog hands back.
std::string g_chosenFolder;

bool ChooseFuzzedFolder(WindowHandle, char* path) {
    std::snprintf(path, kPathBufferSize, "%s", g_chosenFolder.c_str());
    return true;
}

void CheckBrowseRule(const std::string& chosen) {
    std::unique_ptr<char[]> path = PathBuffer(chosen);
    const std::string before = path.get();
    if (!ApplyBrowseRule(path.get())) {
        FUZZ_CHECK(before == path.get());  // refused: unchanged
        return;
    }
    const std::string after = path.get();
    FUZZ_CHECK(EndsInsidePathBuffer(path.get()));
    // Only ever a backslash and "Pixmora\" are added.
    FUZZ_CHECK(after == before || after == before + "\\" || after == before + "Pixmora\\" ||
               after == before + "\\Pixmora\\");
    if (!before.empty()) FUZZ_CHECK(after.back() == '\\');
    // Browsing to the folder the rule gave keeps it: no "Pixmora\Pixmora\".
    FUZZ_CHECK(ApplyBrowseRule(path.get()));
    FUZZ_CHECK(after == path.get());

    std::unique_ptr<char[]> preselection(new char[kPathBufferSize]);
    MakeBrowsePreselection(path.get(), preselection.get());
    if (after.size() > 3)
        FUZZ_CHECK(preselection.get() + std::string("\\") == after);
    else
        FUZZ_CHECK(preselection.get() == after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string field = input.ConsumeRandomLengthString(400).c_str();
    g_chosenFolder = input.ConsumeRemainingBytesAsString().c_str();
    CheckBrowseRule(g_chosenFolder);

    ScopedFake scoped;
    FakeSystem& fake = scoped.fake;
    fake.AddControl(kPage, kIdFolderField).text = field;

    // Next: only a field with a drive part goes on; anything else gets string 5.
    const std::string seen = field.substr(0, kPathBufferSize - 1);  // the field is read into 260 bytes
    const bool accepted = CheckInstallFolder(kPage, kOwner);
    FUZZ_CHECK(accepted == (seen.size() >= 2 && seen[1] == ':'));
    FUZZ_CHECK(fake.messageBoxes.size() == (accepted ? 0u : 1u));

    // Browse: the field takes the rule's result, or stays as it was when that would
    // not fit.
    OnBrowse(kPage, kOwner, &ChooseFuzzedFolder);
    std::unique_ptr<char[]> expected = PathBuffer(g_chosenFolder);
    const std::string now = fake.Control(kPage, kIdFolderField)->text;
    if (ApplyBrowseRule(expected.get()))
        FUZZ_CHECK(now == expected.get());
    else
        FUZZ_CHECK(now == field);
    return 0;
}
