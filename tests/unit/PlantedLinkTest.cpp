// Links planted where the elevated setup writes: the fake looks through them as the
// system does, so a write that is not refused shows up in the other folder.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "InstallTestSupport.h"
#include "app/InstallLog.h"
#include "install/InstallFolders.h"
#include "install/RunInstall.h"
#include "install/Settings.h"
#include "integration/Shortcuts.h"

namespace {

// Every planted link points into this folder, and the snapshot covers only files below it, so
// anything written through a link changes what the row compares.
constexpr char kOther[] = "C:\\Other";
// Target of the file links and second names, seeded with fixed bytes in each row so a write
// through the link would change its entry in the snapshot.
constexpr char kPrecious[] = "C:\\Other\\precious.txt";
// Set as APPDATA in the fake's environment, so a settings folder of "%APPDATA%\\Pixmora" lands
// below it, where one row plants its folder link.
constexpr char kAppData[] = "C:\\Users\\ann\\AppData\\Roaming";
// The per-user Start Menu programs folder; the program-group row plants its "Pixmora" link
// directly below it.
constexpr char kUserPrograms[] = "C:\\Users\\ann\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";

// Every file below the other folder with its bytes.
std::map<std::string, std::string> Snapshot(const FakeSystem& fake) {
    std::map<std::string, std::string> files;
    // Maps each path to its bytes, so comparing two maps catches changed bytes, new files and
    // removed files alike.
    for (const std::string& path : fake.FilesUnder(kOther)) files[path] = fake.File(path)->bytes;
    return files;
}

// A request for the program folder C:\Pix with the given settings folder; snprintf with "%s" cuts
// to the fixed buffer and always terminates.
InstallRequest SettingsRequest(const char* iniFolder) {
    InstallRequest request;
    std::snprintf(request.folder, sizeof request.folder, "%s", "C:\\Pix");
    std::snprintf(request.iniFolder, sizeof request.iniFolder, "%s", iniFolder);
    return request;
}

// Each row plants a link, runs one stage, then requires the other folder to be byte for byte as it
// was; its check then asserts what the stage still did beside the link.
TEST(PlantedLink, WritesNothingThroughALinkAndLeavesTheOtherFolderAsItWas) {
    struct Row {
        const char* name;
        std::function<void(FakeSystem&)> plant;
        std::function<void()> act;
        std::function<void(FakeSystem&)> check;  // what still happens beside the link
    } rows[] = {
        {"log file is a symbolic link",
         [](FakeSystem& fake) { fake.AddLink("C:\\Work\\Pixmora_Install.log", kPrecious); },
         [] { AppendInstallLog("entry"); }, [](FakeSystem&) {}},
        {"log file is a second name of another file",
         [](FakeSystem& fake) { fake.AddHardLink("C:\\Work\\Pixmora_Install.log", kPrecious); },
         [] { AppendInstallLog("entry"); }, [](FakeSystem&) {}},
        {"settings file in the program folder is a link",
         [](FakeSystem& fake) { fake.AddLink("C:\\Pix\\pxmain32.ini", kPrecious); },
         [] { RunSettingsStage(SettingsRequest("")); }, [](FakeSystem&) {}},
        {"settings folder is a link, the pointer still goes into the program folder",
         [](FakeSystem& fake) { fake.AddLink("C:\\Users\\ann\\AppData\\Roaming\\Pixmora", kOther); },
         [] { RunSettingsStage(SettingsRequest("%APPDATA%\\Pixmora")); },
         [](FakeSystem& fake) {
             // The pointer goes into the program folder's own settings file, under section Others,
             // and keeps the unexpanded "%APPDATA%" form.
             EXPECT_EQ(fake.Profile("C:\\Pix\\pxmain32.ini", "Others", "INI_Folder"), "%APPDATA%\\Pixmora");
         }},
        {"settings file in the settings folder is a second name",
         [](FakeSystem& fake) {
             // The settings folder itself is real here; only the file inside it is a second name
             // of the precious file.
             fake.AddFolder("C:\\Users\\ann\\AppData\\Roaming\\Pixmora");
             fake.AddHardLink("C:\\Users\\ann\\AppData\\Roaming\\Pixmora\\pxmain32.ini", kPrecious);
         },
         [] { RunSettingsStage(SettingsRequest("%APPDATA%\\Pixmora")); }, [](FakeSystem&) {}},
        {"program group is a link: no links made there, none of its files removed",
         [](FakeSystem& fake) {
             // A file named like one of the group's shortcuts, so removing old entries through the
             // linked group would drop it from the snapshot.
             fake.AddFile("C:\\Other\\Pixmora 4.40.lnk", "someone's link");
             fake.AddLink(std::string(kUserPrograms) + "\\Pixmora", kOther);
         },
         [] { CreateProgramGroup("C:\\Pix\\", 0); },
         [](FakeSystem& fake) { EXPECT_TRUE(fake.links.empty()); }},
        {"payload folder and payload file are links: those rows fail, nothing else stays",
         [](FakeSystem& fake) {
             // The payload is seeded first, then a folder link and a second name stand where two
             // payload items would be written.
             SeedPayload(fake);
             fake.AddLink("C:\\Pix\\Html", kOther);
             fake.AddHardLink("C:\\Pix\\px_about.txt", kPrecious);
         },
         [] {
             InstallRequest request = SettingsRequest("");
             request.silent = 1;
             // With two items refused, the whole install reports failure.
             EXPECT_EQ(RunInstallAsCaller(request), 0);
         },
         [](FakeSystem& fake) {
             // Nothing the install made is left under the program folder, and both planted links
             // stay in place with their kind unchanged.
             EXPECT_EQ(fake.FilesUnder("C:\\Pix"), std::vector<std::string>{});
             EXPECT_EQ(fake.FoldersUnder("C:\\Pix"), std::vector<std::string>{});
             EXPECT_EQ(fake.GetPathKind("C:\\Pix\\Html"), PathKind::kLink);
             EXPECT_EQ(fake.GetPathKind("C:\\Pix\\px_about.txt"), PathKind::kLink);
         }},
        {"desktop shortcut is a link to another file",
         [](FakeSystem& fake) { fake.AddLink("C:\\Users\\ann\\Desktop\\Pixmora.lnk", kPrecious); },
         [] {
             // A shortcut path that is already a link makes creation return 0, and the empty links
             // list shows no shortcut was recorded anywhere.
             EXPECT_EQ(CreateDesktopShortcut("C:\\Pix\\pxmain32.exe", "Pixmora.lnk", nullptr, nullptr,
                                             nullptr, 0, 0),
                       0);
         },
         [](FakeSystem& fake) { EXPECT_TRUE(fake.links.empty()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh fake for each row, so one row's links and files never leak into the next.
        ScopedFake scope;
        FakeSystem& fake = scope.fake;
        fake.environment["APPDATA"] = kAppData;
        fake.AddFolder("C:\\Pix");
        fake.AddFile(kPrecious, "precious bytes");
        // A settings file with its own section already waits in the other folder, so a settings
        // write redirected there by a folder link would alter it.
        fake.AddFile("C:\\Other\\pxmain32.ini", "[Mine]\r\nKeep=1\r\n");
        row.plant(fake);
        // Taken after planting, so the planted files themselves are part of the baseline.
        const auto before = Snapshot(fake);
        row.act();
        EXPECT_EQ(Snapshot(fake), before);
        row.check(fake);
    }
}

// programDirectories lists the folders that got the Program Files access; only levels outside the
// named Program Files folder get it, case and trailing backslash ignored, whole path levels
// compared, "..", resolved first.
TEST(PlantedLink, ProgramFolderOutsideProgramFilesGetsItsAccess) {
    struct Row {
        const char* name;
        const char* programFiles;  // null: the registry names none
        const char* folder;
        std::vector<std::string> protectedLevels;
    } rows[] = {
        {"below Program Files inherits", "C:\\Program Files", "C:\\Program Files\\Pixmora", {}},
        {"letter case and a trailing backslash aside",
         "C:\\PROGRAM FILES\\",
         "c:\\program files\\Pix\\Sub",
         {}},
        {"below a drive root, every level made",
         "C:\\Program Files",
         "C:\\Apps\\Pix",
         {"C:\\Apps", "C:\\Apps\\Pix"}},
        {"a longer name is not below it",
         "C:\\Program Files",
         "C:\\Program Files2\\Pix",
         {"C:\\Program Files2", "C:\\Program Files2\\Pix"}},
        {"a way back out is not below it", "C:\\Program Files", "C:\\Program Files\\..\\Pix", {"C:\\Pix"}},
        {"no Program Files named",
         nullptr,
         "C:\\Program Files\\Pixmora",
         {"C:\\Program Files", "C:\\Program Files\\Pixmora"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedFake scope;
        FakeSystem& fake = scope.fake;
        SeedPayload(fake);
        // Without a name from the registry no folder counts as Program Files, so every level of
        // the target gets the access.
        if (row.programFiles) {
            fake.AddFolder("C:\\Program Files");
            fake.SeedValue("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                           row.programFiles);
        }
        InstallRequest request;
        std::snprintf(request.folder, sizeof request.folder, "%s", row.folder);
        request.silent = 1;
        // Each row installs successfully; only the folders given access differ.
        EXPECT_EQ(RunInstallAsCaller(request), 1);
        // The payload's subfolders take the access over from the program folder.
        EXPECT_EQ(fake.programDirectories, row.protectedLevels);
    }
}

// The settings folder below APPDATA is created, yet only the program folder C:\Pix receives the
// access.
TEST(PlantedLink, SettingsFolderIsNeverGivenProgramFilesAccess) {
    ScopedFake scope;
    FakeSystem& fake = scope.fake;
    SeedPayload(fake);
    fake.environment["APPDATA"] = kAppData;
    InstallRequest request = SettingsRequest("%APPDATA%\\Pixmora");
    request.silent = 1;
    EXPECT_EQ(RunInstallAsCaller(request), 1);
    EXPECT_EQ(fake.programDirectories, (std::vector<std::string>{"C:\\Pix"}));
    EXPECT_TRUE(fake.FolderExists("C:\\Users\\ann\\AppData\\Roaming\\Pixmora"));
}

}  // namespace
