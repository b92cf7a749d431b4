// CreateFolderTree over any path text of up to 259 characters, against a fake with two
// drives, a network share, an existing folder and a file where a folder might be
// asked for. The text lives in a buffer of exactly 260 bytes.
#include <string>

#include "FuzzSupport.h"
#include "install/PathText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 300) return 0;
    ScopedFake scoped;
    FakeSystem& fake = scoped.fake;
    fake.AddDrive("D:");
    fake.AddDrive("\\\\server\\share");
    fake.AddFolder("C:\\Existing\\Deep");
    fake.AddFile("C:\\Existing\\AFile", "bytes");
    const std::string startDirectory = fake.currentDirectory;

    std::unique_ptr<char[]> text = PathBuffer(TextOf(data, size));
    const int result = CreateFolderTree(text.get());

    FUZZ_CHECK(result == 0 || result == 1);
    FUZZ_CHECK(EndsInsidePathBuffer(text.get()));
    // The install log is written relative to the current directory.
    FUZZ_CHECK(fake.currentDirectory == startDirectory);
    if (result == 1) {
        FUZZ_CHECK(fake.FolderExists(text.get()));
        FUZZ_CHECK(text[0] != ' ');
        // A made folder's text is final: a second call neither changes nor fails it.
        const std::string made = text.get();
        FUZZ_CHECK(CreateFolderTree(text.get()) == 1);
        FUZZ_CHECK(made == text.get());
    }
    return 0;
}
