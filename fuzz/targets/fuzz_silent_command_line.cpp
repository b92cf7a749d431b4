// The silent command line as any script or person might write it: an arbitrary text
// of up to 2 KB, read into an install request and then installed for real against
// the fake system.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "app/InstallLog.h"
#include "app/SilentInstall.h"

namespace {

// The log holds exactly one entry: one stamp at the start, one separator at the end.
// (The message may hold anything the command line did, line breaks included.)
bool HoldsOneEntry(const FakeSystem& fake, const std::string& logPath) {
    const FakeFile* log = fake.File(logPath);
    if (!log) return false;
    const std::string stamp = fake.shortDate + " - " + fake.timeText + ": ";
    const std::string separator = std::string(48, '-') + "\r\n";
    const std::string& bytes = log->bytes;
    return bytes.compare(0, stamp.size(), stamp) == 0 && bytes.size() >= stamp.size() + separator.size() &&
           bytes.compare(bytes.size() - separator.size(), separator.size(), separator) == 0;
}

void CheckParsedRequest(const std::string& line) {
    InstallRequest request;
    ReadSilentOptions(line.c_str(), request);
    FUZZ_CHECK(EndsInsidePathBuffer(request.folder));
    FUZZ_CHECK(EndsInsidePathBuffer(request.iniFolder));
    // The association choice is all image rows, all rows or nothing.
    int selected = 0;
    for (std::int32_t flag : request.assocSelection) selected += flag != 0;
    FUZZ_CHECK(selected == 0 || selected == kImageRowCount || selected == kAssocRowCount);
    FUZZ_CHECK((selected > 0) == (request.assocRequested != 0));
    for (int row = 0; row < selected; ++row) FUZZ_CHECK(request.assocSelection[row] == 1);
    // Only the working copy's 519 characters are searched.
    const std::string seen = line.substr(0, kCommandCopySize - 1);
    FUZZ_CHECK((request.assocAllUsers != 0) == (seen.find("/assocallusers") != std::string::npos));
    if (seen.find("/folder=") == std::string::npos) FUZZ_CHECK(request.folder[0] == '\0');
    if (seen.find("/ini=") == std::string::npos) FUZZ_CHECK(request.iniFolder[0] == '\0');
    // A value ends at the next slash and never holds one.
    FUZZ_CHECK(std::strchr(request.folder, '/') == nullptr);
    FUZZ_CHECK(std::strchr(request.iniFolder, '/') == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048) return 0;
    const std::string line = TextOf(data, size);
    CheckParsedRequest(line);

    ScopedFake scoped;
    FakeSystem& fake = scoped.fake;
    fake.AddDrive("D:");
    fake.AddDrive("\\\\server\\share");
    fake.AddFolder("C:\\Program Files");
    fake.SeedValue("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                   "C:\\Program Files");
    fake.environment["APPDATA"] = "C:\\Users\\ann\\AppData\\Roaming";
    SeedPayload(fake);
    fake.commandLine = line;

    const std::string startDirectory = fake.currentDirectory;
    const std::string logPath = startDirectory + "\\" + kInstallLogName;
    const int status = RunSilentInstall();

    // No viewer window exists, so the run installs or fails, and says which: a failure
    // leaves exactly one log entry, an install none. Silent means no window at all.
    FUZZ_CHECK(status == kSilentInstalled || status == kSilentInstallFailed);
    FUZZ_CHECK(fake.messageBoxes.empty());
    FUZZ_CHECK(fake.currentDirectory == startDirectory);
    if (status == kSilentInstalled) FUZZ_CHECK(fake.File(logPath) == nullptr);
    // A folder of the log's name, made by the install itself, takes no entry.
    if (status == kSilentInstallFailed && !fake.FolderExists(logPath))
        FUZZ_CHECK(HoldsOneEntry(fake, logPath));
    return 0;
}
