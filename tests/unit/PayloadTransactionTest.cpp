// The payload stage changes the program folder completely or not at all: failures
// at every row, a disk that fills up, renames that fail, files held open, and runs
// ended part-way, each compared with the folder as it was before.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "InstallTestSupport.h"
#include "app/SilentInstall.h"
#include "install/PayloadTransaction.h"
#include "install/RunInstall.h"
#include "shared/Strings.h"

namespace {

constexpr char kFolder[] = "C:\\Apps\\Pix\\";
constexpr char kLog[] = "C:\\Work\\Pixmora_Install.log";

// Everything on drive C: that a run could have changed: each file with its bytes and
// attributes, and each folder.
struct DriveState {
    std::map<std::string, std::string> files;
    std::vector<std::string> folders;
    bool operator==(const DriveState& other) const {
        return files == other.files && folders == other.folders;
    }
};

DriveState Snapshot(FakeSystem& fake) {
    DriveState state;
    for (const std::string& path : fake.FilesUnder("C:")) {
        if (path == kLog) continue;
        state.files[path] =
            std::to_string(fake.QueryFileAttributes(path.c_str())) + ":" + fake.File(path)->bytes;
    }
    state.folders = fake.FoldersUnder("C:");
    return state;
}

// A failure message that names the first difference, so a table row says what is wrong.
std::string Difference(const DriveState& expected, const DriveState& actual) {
    for (const auto& [path, content] : expected.files) {
        auto it = actual.files.find(path);
        if (it == actual.files.end()) return "missing " + path;
        if (it->second != content) return "changed " + path + ": " + it->second.substr(0, 40);
    }
    for (const auto& [path, content] : actual.files)
        if (!expected.files.count(path)) return "added " + path;
    if (expected.folders != actual.folders) return "folders differ";
    return "";
}

InstallRequest SilentRequest(const std::string& folder) {
    InstallRequest request;
    std::snprintf(request.folder, sizeof request.folder, "%s", folder.c_str());
    request.silent = 1;
    return request;
}

// An earlier installation of every payload file with other bytes, some of them marked
// read-only, hidden or system, and a file of the user's beside them.
void SeedEarlierInstall(FakeSystem& fake) {
    for (const PayloadEntry& entry : kPayloadManifest)
        fake.AddFile(PayloadTarget(kFolder, entry), std::string("earlier ") + entry.fileName);
    fake.File(std::string(kFolder) + "px_about.txt")->readOnly = true;
    fake.File(std::string(kFolder) + "Plugins\\Movie.dll")->hidden = true;
    fake.File(std::string(kFolder) + "Languages\\German.dll")->system = true;
    fake.File(std::string(kFolder) + "Html\\framepage.html")->readOnly = true;
    fake.AddFile(std::string(kFolder) + "notes.txt", "the user's");
    fake.SeedValue("HKCR\\Pixmora\\shell\\open\\command", "", "\"C:\\Apps\\Pix\\pxmain32.exe\" \"%1\"");
}

struct Scenario {
    const char* name;
    std::function<void(FakeSystem&)> seed;
};

const Scenario kScenarios[] = {
    {"earlier install", SeedEarlierInstall},
    {"fresh folder", [](FakeSystem&) {}},
};

std::string Target(int index) {
    return PayloadTarget(kFolder, kPayloadManifest[index]);
}

TEST(PayloadTransaction, AFailureAtAnyRowLeavesTheFolderAsItWas) {
    struct Fault {
        const char* name;
        std::function<bool(FakeSystem&, int)> inject;  // false: the fault needs the other scenario
    } faults[] = {
        {"resource missing",
         [](FakeSystem& f, int i) {
             const PayloadEntry& entry = kPayloadManifest[i];
             return f.resources.erase({FakeSystem::ResourceKey(entry.type), entry.number}) == 1;
         }},
        {"rename to or from the target fails",
         [](FakeSystem& f, int i) { return f.failingRenames.insert(Target(i)).second; }},
        {"target held open",
         [](FakeSystem& f, int i) {
             return f.FileExists(Target(i)) && f.heldFiles.insert(Target(i)).second;
         }},
        {"folder where the file belongs",
         [](FakeSystem& f, int i) {
             if (f.FileExists(Target(i))) return false;
             f.AddFolder(Target(i));
             return true;
         }},
    };
    for (const Scenario& scenario : kScenarios) {
        for (const Fault& fault : faults) {
            for (int index = 0; index < kPayloadFileCount; ++index) {
                ScopedFake scope;
                FakeSystem& f = scope.fake;
                SeedPayload(f);
                scenario.seed(f);
                if (!fault.inject(f, index)) continue;
                DriveState before = Snapshot(f);
                std::string name = std::string(scenario.name) + ", " + fault.name + " at " + Target(index);
                EXPECT_EQ(RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix")), 0) << name;
                EXPECT_EQ(Difference(before, Snapshot(f)), "") << name;
                ASSERT_TRUE(f.FileExists(kLog)) << name;
                EXPECT_NE(f.File(kLog)->bytes.find("C:\\Apps\\Pix\\: Can't install all files!"),
                          std::string::npos)
                    << name;
                EXPECT_TRUE(f.regWrites.empty()) << name;
            }
        }
    }
}

TEST(PayloadTransaction, ADiskThatFillsUpPartWayLeavesTheFolderAsItWas) {
    // The space runs out in the middle of each file in turn (the files are staged in
    // manifest order), and just before the last byte of the whole payload.
    std::vector<std::size_t> budgets;
    std::size_t total = 0;
    for (const PayloadEntry& entry : kPayloadManifest) {
        budgets.push_back(total + PayloadBytes(entry).size() / 2);
        total += PayloadBytes(entry).size();
    }
    budgets.push_back(total - 1);
    for (const Scenario& scenario : kScenarios) {
        for (std::size_t budget : budgets) {
            ScopedFake scope;
            FakeSystem& f = scope.fake;
            SeedPayload(f);
            scenario.seed(f);
            f.diskSpace = static_cast<long long>(budget);
            DriveState before = Snapshot(f);
            std::string name = std::string(scenario.name) + ", " + std::to_string(budget) + " bytes free";
            EXPECT_EQ(RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix")), 0) << name;
            EXPECT_EQ(Difference(before, Snapshot(f)), "") << name;
        }
    }
}

TEST(PayloadTransaction, ASuccessfulStageLeavesOnlyThePayloadAndTheUsersFiles) {
    ScopedFake scope;
    FakeSystem& f = scope.fake;
    SeedPayload(f);
    SeedEarlierInstall(f);
    EXPECT_EQ(RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix")), 1);
    std::vector<std::string> expected;
    for (const PayloadEntry& entry : kPayloadManifest) {
        std::string target = PayloadTarget(kFolder, entry);
        expected.push_back(target);
        EXPECT_EQ(f.File(target)->bytes, PayloadBytes(entry)) << target;
        // Read-only, hidden and system marks of the files replaced are gone with them.
        EXPECT_EQ(f.QueryFileAttributes(target.c_str()), kFileAttributeArchive) << target;
    }
    expected.push_back(std::string(kFolder) + "notes.txt");
    expected.push_back(std::string(kFolder) + "pxmain32.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(f.FilesUnder(kFolder), expected);
    EXPECT_EQ(f.File(std::string(kFolder) + "notes.txt")->bytes, "the user's");
}

TEST(PayloadTransaction, AKeptGlyphsPluginIsNotTouchedWhateverTheOutcome) {
    for (bool fails : {false, true}) {
        ScopedFake scope;
        FakeSystem& f = scope.fake;
        SeedPayload(f);
        SeedEarlierInstall(f);
        std::string glyphs = std::string(kFolder) + "Plugins\\Glyphs.dll";
        FileVersionInfo newer;
        newer.product[0] = newer.file[0] = 4;
        newer.product[1] = newer.file[1] = 4;
        newer.hasCompany = true;
        std::snprintf(newer.company, sizeof newer.company, "%s", "Orvel Dunmark");
        f.File(glyphs)->version = newer;
        f.File(glyphs)->readOnly = true;
        if (fails) f.heldFiles.insert(Target(kPayloadFileCount - 1));
        DriveState before = Snapshot(f);
        EXPECT_EQ(RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix")), fails ? 0 : 1);
        EXPECT_EQ(Snapshot(f).files[glyphs], before.files[glyphs]);
        for (const std::string& written : f.writtenFiles)
            EXPECT_EQ(written.find("Plugins\\~px17."), std::string::npos) << written;
    }
}

TEST(PayloadTransaction, NamesOfItsOwnFilesFitWhereverTheirRowDoes) {
    ScopedFake scope;
    // The longest folder in which the shortest payload name still fits.
    std::string folder = "C:\\" + std::string(236, 'f') + "\\";
    for (int index = 0; index < kPayloadFileCount; ++index) {
        PayloadRowPaths row;
        std::string target = PayloadTarget(folder, kPayloadManifest[index]);
        EXPECT_EQ(ComposePayloadRowPaths(folder.c_str(), index, &row), target.size() <= 259) << target;
        if (target.size() > 259) continue;
        EXPECT_EQ(std::string(row.target), target);
        for (const char* own : {row.fresh, row.backup, row.added}) {
            std::string name = std::string(own).substr(std::string(own).rfind('\\') + 1);
            EXPECT_EQ(name[0], '~') << own;  // no payload name begins so
            EXPECT_LE(std::string(own).size(), target.size()) << own;
        }
    }
}

// How many changes to the disk a complete run makes, counted by the fake.
int ChangesOfACompleteRun(const Scenario& scenario) {
    ScopedFake scope;
    SeedPayload(scope.fake);
    scenario.seed(scope.fake);
    const int plenty = 1000000;
    scope.fake.changesBeforeKill = plenty;
    EXPECT_EQ(RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix")), 1);
    return plenty - *scope.fake.changesBeforeKill;
}

// A run ended after each number of changes to the disk in turn, then the next run:
// the folder is as before the ended run, or, once every row was in place, as after a
// complete one; never a mixture, and nothing of the stage's own is left.
TEST(PayloadTransaction, ARunEndedPartWayIsPutRightByTheNextRun) {
    for (const Scenario& scenario : kScenarios) {
        DriveState installed;
        {
            ScopedFake scope;
            SeedPayload(scope.fake);
            scenario.seed(scope.fake);
            ASSERT_EQ(RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix")), 1);
            scope.fake.RemoveFile("C:\\Apps\\Pix\\pxmain32.ini");
            installed = Snapshot(scope.fake);
        }
        bool sawBefore = false, sawInstalled = false;
        int total = ChangesOfACompleteRun(scenario);
        for (int changes = 0; changes <= total; ++changes) {
            ScopedFake scope;
            FakeSystem& f = scope.fake;
            SeedPayload(f);
            scenario.seed(f);
            DriveState before = Snapshot(f);
            f.changesBeforeKill = changes;
            RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix"));
            f.changesBeforeKill.reset();
            f.RemoveFile("C:\\Apps\\Pix\\pxmain32.ini");  // the settings stage is not the payload's
            RecoverPayloadFolder("C:\\Apps\\Pix");
            DriveState after = Snapshot(f);
            std::string name =
                std::string(scenario.name) + ", ended after " + std::to_string(changes) + " changes";
            // Ended right after making a folder, before marking it as the stage's: that
            // folder stays, empty, and is all that does.
            if (!f.createdDirectories.empty() && after.files == before.files) {
                std::vector<std::string> folders = before.folders;
                folders.push_back(f.createdDirectories.back());
                std::sort(folders.begin(), folders.end());
                if (folders == after.folders) continue;
            }
            if (after == before) {
                EXPECT_FALSE(sawInstalled) << name << ": put back after a later end was completed";
                sawBefore = true;
            } else {
                EXPECT_EQ(Difference(installed, after), "") << name;
                sawInstalled = true;
            }
        }
        EXPECT_TRUE(sawBefore) << scenario.name;
        EXPECT_TRUE(sawInstalled) << scenario.name;
    }
}

// The repair itself ended part-way, at every step: the run after it finishes the job.
// The first run ends once everything is staged, halfway through putting the rows in
// place, and while it cleans up.
TEST(PayloadTransaction, ARepairEndedPartWayIsFinishedByTheRunAfterIt) {
    const Scenario& scenario = kScenarios[0];
    int total = ChangesOfACompleteRun(scenario);
    for (int firstEnd : {total / 4, total / 2, total * 3 / 4}) {
        // Repaired once, up to the end of the repair unless it is ended itself.
        auto endedThenRepaired = [&](std::optional<int> repairEnd, bool* repairRanToTheEnd) {
            ScopedFake scope;
            FakeSystem& f = scope.fake;
            SeedPayload(f);
            scenario.seed(f);
            f.changesBeforeKill = firstEnd;
            RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix"));
            f.changesBeforeKill = repairEnd;
            f.RemoveFile("C:\\Apps\\Pix\\pxmain32.ini");
            RecoverPayloadFolder("C:\\Apps\\Pix");
            *repairRanToTheEnd = f.changesBeforeKill != -1;
            f.changesBeforeKill.reset();
            RecoverPayloadFolder("C:\\Apps\\Pix");
            return Snapshot(f);
        };
        bool ranToTheEnd = false;
        DriveState undisturbed = endedThenRepaired(std::nullopt, &ranToTheEnd);
        for (int changes = 0; !ranToTheEnd; ++changes) {
            DriveState after = endedThenRepaired(changes, &ranToTheEnd);
            EXPECT_EQ(Difference(undisturbed, after), "")
                << "first run ended after " << firstEnd << " changes, its repair after " << changes;
        }
    }
}

TEST(PayloadTransaction, TheNextSetupRunRepairsTheEarlierInstallationBeforeItStarts) {
    const Scenario& scenario = kScenarios[0];
    int total = ChangesOfACompleteRun(scenario);
    ScopedFake scope;
    FakeSystem& f = scope.fake;
    SeedPayload(f);
    scenario.seed(f);
    DriveState before = Snapshot(f);
    f.changesBeforeKill = total / 2;
    RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix"));
    f.changesBeforeKill.reset();
    ASSERT_NE(Difference(before, Snapshot(f)), "") << "the ended run changed nothing";
    // A silent run that fails before its own payload stage still repairs first.
    f.commandLine = "pixmora-setup.exe /silent /folder= /group=1";
    EXPECT_EQ(RunSilentInstall(), kSilentInstallFailed);
    EXPECT_EQ(Difference(before, Snapshot(f)), "");
}

// A fresh folder so deep that no payload path fits and the deepest level's own mark
// would not either: the failed run still takes back every level it made.
TEST(PayloadTransaction, LevelsWhoseMarkWouldNotFitAreTakenBackToo) {
    ScopedFake scope;
    FakeSystem& f = scope.fake;
    SeedPayload(f);
    DriveState before = Snapshot(f);
    std::string folder = "C:\\" + std::string(240, 'a') + "\\" + std::string(8, 'b');
    EXPECT_EQ(RunInstallAsCaller(SilentRequest(folder)), 0);
    EXPECT_EQ(Difference(before, Snapshot(f)), "");
    EXPECT_EQ(f.createdDirectories.size(), 2u);
}

// Links that anyone who can write in the program folder could have planted: at a
// payload name, at one of the stage's own names, or in place of a subfolder. A row
// that meets one fails the install, which puts the folder back; the run after an
// ended one repairs every other row. Nothing is written, renamed or removed through
// a link, and the links stay.
TEST(PayloadTransaction, ALinkAtARowIsLeftAloneAndTheFolderPutBack) {
    constexpr char kPrecious[] = "C:\\Other\\precious.txt";
    const std::string about = std::string(kFolder) + "px_about.txt";  // row 4
    // An earlier installation whose Plugins folder is a link to another folder that
    // holds files named like the row's.
    auto seedPluginsLink = [&](FakeSystem& f) {
        for (const PayloadEntry& entry : kPayloadManifest)
            if (!entry.subfolder || std::string(entry.subfolder) != "Plugins")
                f.AddFile(PayloadTarget(kFolder, entry), std::string("earlier ") + entry.fileName);
        f.AddFile("C:\\Other\\Movie.dll", "someone's Movie.dll");
        f.AddFile("C:\\Other\\~px18.old", "someone's backup");
        f.AddLink(std::string(kFolder) + "Plugins", "C:\\Other");
    };
    // What a run ended while putting px_about.txt in place leaves: the earlier file
    // under its backup name, the new one at its target.
    auto endedAtAbout = [&](FakeSystem& f) {
        ASSERT_TRUE(f.RenameFile(about.c_str(), (std::string(kFolder) + "~px04.old").c_str()));
        f.AddFile(about, "new bytes");
    };
    struct Row {
        const char* name;
        const char* link;  // below kFolder
        std::function<void(FakeSystem&)> seed;
        bool recover;  // a run ended at px_about.txt, then the next run's repair
    } rows[] = {
        {"payload file is a second name of another file", "px_about.txt", SeedEarlierInstall, false},
        {"stage's new file name is a link", "~px04.new", SeedEarlierInstall, false},
        {"backup name is a link", "~px03.old", SeedEarlierInstall, false},
        {"mark of a new file is a link", "~px04.add", [](FakeSystem&) {}, false},
        {"mark of a finished stage is a link", "~px00.end", SeedEarlierInstall, false},
        {"subfolder is a link to a folder of files named like its rows", "Plugins", seedPluginsLink, false},
        {"repair: another row's backup name is a link", "~px05.old", SeedEarlierInstall, true},
        {"repair: a subfolder is a link holding a backup", "Plugins", seedPluginsLink, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedFake scope;
        FakeSystem& f = scope.fake;
        SeedPayload(f);
        f.AddFile(kPrecious, "precious bytes");
        row.seed(f);
        std::string link = std::string(kFolder) + row.link;
        if (f.GetPathKind(link.c_str()) != PathKind::kLink) f.AddHardLink(link, kPrecious);
        DriveState before = Snapshot(f);  // with the other folder and the precious file
        if (row.recover) {
            endedAtAbout(f);
            RecoverPayloadFolder(kFolder);
        } else {
            EXPECT_EQ(RunInstallAsCaller(SilentRequest("C:\\Apps\\Pix")), 0);
        }
        EXPECT_EQ(Difference(before, Snapshot(f)), "");
        EXPECT_EQ(f.GetPathKind(link.c_str()), PathKind::kLink);
    }
}

}  // namespace
