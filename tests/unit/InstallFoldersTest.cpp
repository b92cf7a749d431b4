/*
 * Table-driven tests for two folder lookups. GetDefaultInstallFolder builds the default folder
 * from the ProgramFilesDir value under CurrentVersion, and FindExistingInstallFolder takes the
 * folder from Pixmora's registered open command. Each row runs on a fresh ScopedFake with only
 * that row's registry seeded. Each row also checks that the lookup left no registry key open.
 */
#include <cstring>
#include <optional>
#include <string>

#include "InstallTestSupport.h"
#include "install/InstallFolders.h"

namespace {

constexpr char kCurrentVersion[] = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion";
constexpr char kOpenCommand[] = "HKLM\\SOFTWARE\\Classes\\Pixmora\\shell\\open\\command";

// "\\Pixmora" adds 8 characters, so a 251-character value composes to 259 characters and fits,
// while 252 falls back to "C:\\Pixmora\\", which keeps its trailing backslash.
TEST(GetDefaultInstallFolder, FromProgramFilesOrFallback) {
    struct Row {
        const char* name;
        std::optional<std::string> programFiles;  // nullopt: key absent
        bool keyWithoutValue;
        std::string expected;
    } rows[] = {
        {"registry folder, no trailing backslash added", "C:\\Program Files", false,
         "C:\\Program Files\\Pixmora"},
        {"registry folder ending in a backslash", "D:\\Progs\\", false, "D:\\Progs\\Pixmora"},
        {"key absent", std::nullopt, false, "C:\\Pixmora\\"},
        {"value absent", std::nullopt, true, "C:\\Pixmora\\"},
        {"composition fits exactly", std::string(251, 'p'), false, std::string(251, 'p') + "\\Pixmora"},
        {"composition would not fit", std::string(252, 'p'), false, "C:\\Pixmora\\"},
        {"value longer than a path buffer", std::string(300, 'p'), false, "C:\\Pixmora\\"},
    };
    for (const Row& r : rows) {
        ScopedFake scope;
        if (r.programFiles) scope.fake.SeedValue(kCurrentVersion, "ProgramFilesDir", *r.programFiles);
        // This seeds a different value name, so the CurrentVersion key exists but ProgramFilesDir
        // is absent.
        if (r.keyWithoutValue) scope.fake.SeedValue(kCurrentVersion, "ProgramFilesPath", "C:\\x");
        char out[kPathBufferSize];
        // Filling with 'z' means a result left without a terminator would show up in the
        // comparison.
        std::memset(out, 'z', sizeof out);
        GetDefaultInstallFolder(out);
        EXPECT_EQ(std::string(out), r.expected) << r.name;
        EXPECT_EQ(scope.fake.openRegistryKeys, 0) << r.name;
    }
}

// The rows show the rule. The first character is dropped whatever it is, the folder is cut after
// the last backslash before the program name, and only an exact-case pxmain32.exe counts. Every
// failing row must clear the buffer to "".
TEST(FindExistingInstallFolder, FromTheRegisteredOpenCommand) {
    struct Row {
        const char* name;
        std::optional<std::string> command;  // nullopt: key absent
        int result;
        std::string expected;
    } rows[] = {
        {"as the registration writes it", "\"C:\\Tools\\Pix\\pxmain32.exe\" \"%1\"", 1, "C:\\Tools\\Pix\\"},
        {"no closing quote", "\"D:\\A B\\pxmain32.exe", 1, "D:\\A B\\"},
        {"first character skipped whatever it is", "C:\\Tools\\pxmain32.exe", 1, ":\\Tools\\"},
        {"program in no folder", "\"pxmain32.exe\" \"%1\"", 1, ""},
        {"another program", "\"C:\\Tools\\Pix\\viewer.exe\" \"%1\"", 0, ""},
        {"name compared with case", "\"C:\\Tools\\PXMAIN32.EXE\" \"%1\"", 0, ""},
        {"empty value", "", 0, ""},
        {"too long for a path buffer", "\"C:\\" + std::string(260, 'a') + "\\pxmain32.exe\"", 0, ""},
        {"key absent", std::nullopt, 0, ""},
    };
    for (const Row& r : rows) {
        ScopedFake scope;
        if (r.command) scope.fake.SeedValue(kOpenCommand, "", *r.command);
        // Starting from "previous text" proves that failing rows overwrite the buffer rather than
        // leaving it alone.
        char out[kPathBufferSize] = "previous text";
        EXPECT_EQ(FindExistingInstallFolder(out), r.result) << r.name;
        EXPECT_EQ(std::string(out), r.expected) << r.name;
        EXPECT_EQ(scope.fake.openRegistryKeys, 0) << r.name;
    }
}

}  // namespace
