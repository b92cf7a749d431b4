// The two folder proposals over registry values of any content and length, as a
// machine the setup has never seen may hold them: the Program Files folder and the
// open command of an earlier installation.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "install/InstallFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ScopedFake scoped;
    FakeSystem& fake = scoped.fake;
    const std::string programFiles = input.ConsumeRandomLengthString(2 * kPathBufferSize).c_str();
    const std::string command = input.ConsumeRemainingBytesAsString().c_str();
    fake.SeedValue("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", programFiles);
    fake.SeedValue("HKLM\\SOFTWARE\\Classes\\Pixmora\\shell\\open\\command", "", command);

    std::unique_ptr<char[]> folder(new char[kPathBufferSize]);
    GetDefaultInstallFolder(folder.get());
    FUZZ_CHECK(EndsInsidePathBuffer(folder.get()));
    const std::string proposed = folder.get();
    // The Program Files folder followed by "Pixmora", or the fallback; never a cut text.
    FUZZ_CHECK(
        proposed == "C:\\Pixmora\\" || proposed == programFiles + "\\Pixmora" ||
        (!programFiles.empty() && programFiles.back() == '\\' && proposed == programFiles + "Pixmora"));

    const int found = FindExistingInstallFolder(folder.get());
    FUZZ_CHECK(EndsInsidePathBuffer(folder.get()));
    if (found) {
        // Only a whole value that names the viewer counts, and the folder is a prefix
        // of the program path it names.
        FUZZ_CHECK(command.size() < kPathBufferSize && command.find("pxmain32.exe") != std::string::npos);
        const std::string path = command.substr(1);
        std::string proposedFolder = folder.get();
        if (proposedFolder.size() > 1 && proposedFolder.back() == '\\' &&
            path.compare(0, proposedFolder.size(), proposedFolder) != 0)
            proposedFolder.pop_back();  // the backslash the proposal adds
        FUZZ_CHECK(path.compare(0, proposedFolder.size(), proposedFolder) == 0);
    } else {
        FUZZ_CHECK(folder[0] == '\0');
    }
    FUZZ_CHECK(fake.openRegistryKeys == 0);
    return 0;
}
