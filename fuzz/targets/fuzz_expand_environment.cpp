// ExpandEnvironmentReferences with any folder text and any variable values, up to
// twice the length a value buffer holds, then the whole settings stage with that text
// as the settings folder. The output lives in a buffer of exactly 260 bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzSupport.h"
#include "install/Settings.h"

namespace {

// The expansion rule, with the buffer limits the code promises: a name or a value
// that a 260-byte buffer cannot hold makes its reference vanish, and the whole output
// is cut at 259 characters.
std::string ExpectedExpansion(const std::string& text, const FakeSystem& fake) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        std::size_t end = text.find('%', i + 1);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(i + 1, end - i - 1);
        if (!name.empty() && name.size() < kPathBufferSize) {
            auto variable = fake.environment.find(name);
            if (variable != fake.environment.end() && variable->second.size() < kPathBufferSize)
                out += variable->second;
        }
        i = end;
    }
    return out.substr(0, kPathBufferSize - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ScopedFake scoped;
    FakeSystem& fake = scoped.fake;
    fake.AddDrive("D:");
    fake.AddFolder("C:\\Pix");
    // A few variables under names a text is likely to use, values of any length.
    static const char* const kNames[] = {"APPDATA", "A", "PX", "LONG"};
    for (const char* name : kNames) {
        if (input.ConsumeBool())
            fake.environment[name] = input.ConsumeRandomLengthString(2 * kPathBufferSize).c_str();
    }
    const std::string text = input.ConsumeRemainingBytesAsString().c_str();
    const std::string startDirectory = fake.currentDirectory;

    std::unique_ptr<char[]> in = PathBuffer(text);
    std::unique_ptr<char[]> out(new char[kPathBufferSize]);
    ExpandEnvironmentReferences(in.get(), out.get());
    FUZZ_CHECK(EndsInsidePathBuffer(out.get()));
    FUZZ_CHECK(out.get() == ExpectedExpansion(in.get(), fake));

    InstallRequest request;
    std::snprintf(request.folder, sizeof request.folder, "%s", "C:\\Pix");
    std::snprintf(request.iniFolder, sizeof request.iniFolder, "%s", in.get());
    RunSettingsStage(request);
    FUZZ_CHECK(fake.currentDirectory == startDirectory);
    FUZZ_CHECK(fake.messageBoxes.empty());
    return 0;
}
