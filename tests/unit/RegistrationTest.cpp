/*
 * Checks RegisterInstallation and GetOsFlags against a FakeSystem that records every registry
 * write, link and shell notification. GetOsFlags is tested alone from reported versions. The
 * fixture seeds the RegisteredApplications key and wraps RegisterInstallation's long argument
 * list. ExpectedRegistration spells out the ordered application-registration writes for a program
 * in the default folder; ExpectWritesStartWith compares them as a prefix of the recorded list, and
 * IsAssociationWrite classifies whatever follows. Other tests vary the folder spelling, shortcut
 * flags, failing key opens, the association gate and over-long folders, most also checking that no
 * key stays open.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "install/InstallRequest.h"
#include "integration/Registration.h"

namespace {

// Versions as platform id, major, minor; kWin10 uses 6.2 because Windows 8 and later report 6.2,
// as the case table below states.
const OsVersion kWin95{kPlatformWindows, 4, 0};
const OsVersion kWin2k{kPlatformNt, 5, 0};
const OsVersion kWinXp{kPlatformNt, 5, 1};
const OsVersion kWin2003{kPlatformNt, 5, 2};
const OsVersion kVista{kPlatformNt, 6, 0};
const OsVersion kWin10{kPlatformNt, 6, 2};

const char kUninstall[] = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixmora";

TEST(OsFlags, FromReportedVersion) {
    struct Case {
        const char* name;
        OsVersion version;
        int xp, vista;
    };
    // xp is set only for NT 5.1 and 5.2, vistaOrLater for NT 6.0 and above; a non-NT platform id
    // keeps both at 0 whatever its numbers, as the 9x 6.0 and Win32s 5.1 rows show.
    const Case cases[] = {
        {"win95", kWin95, 0, 0},
        {"win98 reports 4.10", {kPlatformWindows, 4, 10}, 0, 0},
        {"9x with NT-like numbers", {kPlatformWindows, 6, 0}, 0, 0},
        {"win32s", {kPlatformWin32s, 5, 1}, 0, 0},
        {"NT 4", {kPlatformNt, 4, 0}, 0, 0},
        {"win2k", kWin2k, 0, 0},
        {"xp", kWinXp, 1, 0},
        {"2003", kWin2003, 1, 0},
        {"vista", kVista, 0, 1},
        {"win7", {kPlatformNt, 6, 1}, 0, 1},
        {"win8 and later report 6.2", kWin10, 0, 1},
        {"a future NT 10.0", {kPlatformNt, 10, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem fake;
        fake.version = c.version;
        // This test has no fixture owning a fake, so the services are installed just around the
        // call and cleared right after it.
        SetSystemServices(&fake);
        OsFlags os = GetOsFlags();
        SetSystemServices(nullptr);
        EXPECT_EQ(os.xp, c.xp);
        EXPECT_EQ(os.vistaOrLater, c.vista);
    }
}

// One expected registry change, written the way the fake records it.
struct Write {
    // op is "set" or "create" in the expected lists (the fake also records "delete"); dword
    // chooses whether text or number is compared.
    std::string op, path, name;
    bool dword;
    std::string text;
    std::uint32_t number;
};

// Small builders so the expected list reads in the order the writes happen.
Write Sz(const std::string& path, const std::string& name, const std::string& text) {
    return {"set", path, name, false, text, 0};
}
Write Dword(const std::string& path, const std::string& name, std::uint32_t number) {
    return {"set", path, name, true, "", number};
}
Write Create(const std::string& path) {
    return {"create", path, "", false, "", 0};
}

// The application registration for a program in C:\Program Files\Pixmora\, in the
// order the system receives it. Association writes come after these.
std::vector<Write> ExpectedRegistration(bool folderVerbs, bool vista) {
    // The program path is the folder with its trailing backslash plus the executable name, 12
    // characters longer than the folder.
    const std::string exe = "C:\\Program Files\\Pixmora\\pxmain32.exe";
    const std::string open = "\"" + exe + "\" \"%1\"";
    // The browse verb passes "%1 /thumbs" as one quoted argument, unlike the thumbnails shortcut,
    // which carries /thumbs as a separate argument.
    const std::string browse = "\"" + exe + "\" \"%1 /thumbs\"";
    std::vector<Write> w;
    // When requested, folder verbs for Directory and then Drive come before everything else; the
    // case table asks for them only on Vista or later with thumbnails.
    if (folderVerbs) {
        for (const char* of : {"Directory", "Drive"}) {
            const std::string verb =
                std::string("HKLM\\SOFTWARE\\Classes\\") + of + "\\shell\\Browse with &Pixmora";
            w.push_back(Sz(verb, "", "Browse with &Pixmora"));
            w.push_back(Sz(verb + "\\command", "", browse));
        }
    }
    w.push_back(Sz("HKLM\\SOFTWARE\\Classes\\Pixmora", "", "Pixmora"));
    w.push_back(Sz("HKLM\\SOFTWARE\\Classes\\Pixmora\\shell\\open\\command", "", open));
    w.push_back(Sz("HKLM\\SOFTWARE\\Classes\\Applications\\pxmain32.exe\\shell\\open\\command", "", open));
    w.push_back(
        Sz("HKLM\\SOFTWARE\\Classes\\Applications\\pxmain32.exe", "FriendlyAppName", "Pixmora 32-bit"));
    // The uninstall key's default value is written empty before its named values.
    w.push_back(Sz(kUninstall, "", ""));
    w.push_back(Sz(kUninstall, "DisplayName", "Pixmora (remove only)"));
    w.push_back(Sz(kUninstall, "UninstallString", "\"C:\\Program Files\\Pixmora\\pm_uninstall.exe\""));
    w.push_back(Sz(kUninstall, "Publisher", "Orvel Dunmark"));
    w.push_back(Sz(kUninstall, "InstallLocation", "C:\\Program Files\\Pixmora\\"));
    w.push_back(Sz(kUninstall, "DisplayVersion", "4.41"));
    w.push_back(Sz(kUninstall, "DisplayIcon", exe + ",0"));
    // The two numbers are the parts of DisplayVersion 4.41, stored as DWORDs rather than text.
    w.push_back(Dword(kUninstall, "VersionMajor", 4));
    w.push_back(Dword(kUninstall, "VersionMinor", 41));
    w.push_back(Dword(kUninstall, "EstimatedSize", 3072));
    // Only Vista and later get the application key, its Capabilities with an empty
    // FileAssociations subkey, and a RegisteredApplications entry naming Capabilities by a path
    // relative to HKLM; Create marks keys written without a value.
    if (vista) {
        w.push_back(Create("HKLM\\SOFTWARE\\Pixmora"));
        w.push_back(Sz("HKLM\\SOFTWARE\\Pixmora\\shell\\open\\command", "", "\"" + exe + "\""));
        w.push_back(Create("HKLM\\SOFTWARE\\Pixmora\\Capabilities"));
        w.push_back(Sz("HKLM\\SOFTWARE\\Pixmora\\Capabilities", "ApplicationDescription",
                       "Picture viewer, editor and converter - one of the most popular viewers worldwide"));
        w.push_back(Create("HKLM\\SOFTWARE\\Pixmora\\Capabilities\\FileAssociations"));
        w.push_back(
            Sz("HKLM\\SOFTWARE\\RegisteredApplications", "Pixmora", "SOFTWARE\\Pixmora\\Capabilities"));
    }
    return w;
}

// Compares only the first expected.size() recorded writes, leaving association writes after them
// to be checked separately; a shorter recording fails at once.
void ExpectWritesStartWith(const std::vector<RegWrite>& actual, const std::vector<Write>& expected) {
    ASSERT_GE(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("write " + std::to_string(i) + ": " + expected[i].path + " " + expected[i].name);
        const RegWrite& a = actual[i];
        EXPECT_EQ(a.op, expected[i].op);
        // Paths are compared in lower case because registry key paths ignore case, while value
        // names below must match exactly.
        EXPECT_EQ(Lower(a.path), Lower(expected[i].path));
        EXPECT_EQ(a.name, expected[i].name);  // exact case: the system keeps what it is given
        // A create entry carries no value, so only its op and path are compared.
        if (expected[i].op != "set") continue;
        EXPECT_EQ(a.value.type, expected[i].dword ? kRegDword : kRegSz);
        if (expected[i].dword)
            EXPECT_EQ(a.value.dword, expected[i].number);
        else
            EXPECT_EQ(a.value.text, expected[i].text);
    }
}

// Association writes all concern the viewer's ProgIDs, extensions or its
// capabilities list; nothing else may follow the application registration.
bool IsAssociationWrite(const RegWrite& w) {
    // Matches the viewer's dotted ProgID class subkeys, extension keys under any Classes root,
    // per-user FileExts entries, or exactly the capabilities' FileAssociations key; everything is
    // lowered first so case cannot hide a match.
    const std::string p = Lower(w.path);
    return p.find("\\software\\classes\\pixmora.") != std::string::npos ||
           p.find("\\software\\classes\\.") != std::string::npos ||
           p.find("\\fileexts\\.") != std::string::npos ||
           p == "hklm\\software\\pixmora\\capabilities\\fileassociations";
}

class RegistrationTest : public FakeSystemTest {
protected:
    // The seeded value gives the Vista path an existing RegisteredApplications key to add to; a
    // later test shows the key is not created when absent.
    void SetUp() override {
        FakeSystemTest::SetUp();
        // Present on every real Vista and later system.
        fake.SeedValue("HKLM\\SOFTWARE\\RegisteredApplications", "Other", "x");
    }
    // Reorders its arguments into RegisterInstallation's order (confirmed, assocRequested, folder,
    // startMenu, desktop, thumbs, allUsers, selection, assocAllUsers); the defaults confirm and
    // request no association and no shortcuts.
    int Register(const char* folder, int thumbs, int confirmed = 1, int assocRequested = 0, int startMenu = 0,
                 int desktop = 0, int allUsers = 0, int assocAllUsers = 0) {
        return RegisterInstallation(confirmed, assocRequested, folder, startMenu, desktop, thumbs, allUsers,
                                    selection, assocAllUsers);
    }
    // Association selection shared by the fixture's calls, all zero unless a test sets it, so
    // these calls select no association rows.
    std::int32_t selection[kAssocRowCount] = {};
};

TEST_F(RegistrationTest, WritesInOrderForEachSystemFamily) {
    struct Case {
        const char* name;
        OsVersion version;
        int thumbs;
        bool verbs, vista;
    };
    // verbs is true only for Vista and later with thumbnails, so thumbnails alone add no folder
    // verbs before Vista.
    const Case cases[] = {
        {"win95", kWin95, 0, false, false},        {"win95 thumbs", kWin95, 1, false, false},
        {"win2k thumbs", kWin2k, 1, false, false}, {"xp", kWinXp, 0, false, false},
        {"xp thumbs", kWinXp, 1, false, false},    {"2003 thumbs", kWin2003, 1, false, false},
        {"vista", kVista, 0, false, true},         {"vista thumbs", kVista, 1, true, true},
        {"win10 thumbs", kWin10, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's fake is reused across cases, so only its write log is cleared here; the
        // registry it holds carries over.
        fake.regWrites.clear();
        fake.version = c.version;
        EXPECT_EQ(Register("C:\\Program Files\\Pixmora", c.thumbs), 1);
        std::vector<Write> expected = ExpectedRegistration(c.verbs, c.vista);
        ExpectWritesStartWith(fake.regWrites, expected);
        // Anything past the expected prefix must be an association write.
        for (std::size_t i = expected.size(); i < fake.regWrites.size(); ++i)
            EXPECT_TRUE(IsAssociationWrite(fake.regWrites[i])) << fake.regWrites[i].path;
        // Before Vista nothing is selected here, so no association is written at all.
        if (!c.vista) {
            EXPECT_EQ(fake.regWrites.size(), expected.size());
        }
        // Every key opened during registration must have been closed again.
        EXPECT_EQ(fake.openRegistryKeys, 0);
    }
}

TEST_F(RegistrationTest, OlderIconOfTheClassIsRemoved) {
    // Seeds an icon value left by an earlier install elsewhere; registration must delete that key.
    fake.SeedValue("HKLM\\SOFTWARE\\Classes\\Pixmora\\DefaultIcon", "", "C:\\Old\\pxmain32.exe,3");
    Register("C:\\Program Files\\Pixmora", 0);
    EXPECT_FALSE(fake.KeyExists("HKLM\\SOFTWARE\\Classes\\Pixmora\\DefaultIcon"));
    auto del = std::find_if(fake.regWrites.begin(), fake.regWrites.end(),
                            [](const RegWrite& w) { return w.op == "delete"; });
    ASSERT_NE(del, fake.regWrites.end());
    // Between the open command of the class and the "Applications" entry.
    EXPECT_EQ(del - fake.regWrites.begin(), 2);
}

TEST_F(RegistrationTest, FolderSpellingsGiveTheSameData) {
    // With and without a trailing backslash and surrounding blanks; every spelling must normalise
    // to the same folder and so the same data.
    const char* spellings[] = {"C:\\Program Files\\Pixmora", "C:\\Program Files\\Pixmora\\",
                               "   C:\\Program Files\\Pixmora  ", " C:\\Program Files\\Pixmora\\ "};
    for (const char* folder : spellings) {
        SCOPED_TRACE(std::string("[") + folder + "]");
        fake.regWrites.clear();
        fake.links.clear();
        Register(folder, 1, 1, 0, 1, 1);
        // The expected list includes folder verbs and Vista writes, so it relies on the fixture's
        // version being Vista or later.
        ExpectWritesStartWith(fake.regWrites, ExpectedRegistration(true, true));
        ASSERT_FALSE(fake.links.empty());
        for (const LinkRecord& link : fake.links)
            EXPECT_EQ(link.target.rfind("C:\\Program Files\\Pixmora\\", 0), 0u) << link.target;
    }
}

TEST_F(RegistrationTest, ShortcutsFollowTheirFlags) {
    struct Case {
        const char* name;
        int startMenu, desktop, thumbs, allUsers;
        std::vector<std::string> links;
    };
    const std::string user = "C:\\Users\\ann\\Desktop\\";
    const std::string common = "C:\\Users\\Public\\Desktop\\";
    const std::string group =
        "C:\\Users\\ann\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Pixmora\\";
    const Case cases[] = {
        {"none", 0, 0, 0, 0, {}},
        {"desktop", 0, 1, 0, 0, {user + "Pixmora.lnk"}},
        {"thumbnails", 0, 0, 1, 0, {user + "Pixmora Thumbnails.lnk"}},
        {"both for all users", 0, 1, 1, 1, {common + "Pixmora.lnk", common + "Pixmora Thumbnails.lnk"}},
        {"group first", 1, 1, 0, 0, {group + "Pixmora 4.41.lnk", user + "Pixmora.lnk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.links.clear();
        Register("C:\\Program Files\\Pixmora", c.thumbs, 1, 0, c.startMenu, c.desktop, c.allUsers);
        std::vector<std::string> paths;
        for (const LinkRecord& link : fake.links) paths.push_back(link.linkPath);
        if (c.startMenu) {
            ASSERT_EQ(paths.size(), 10u);  // nine in the group (win7), one on the desktop
            // Keeps the first group link and the desktop link and drops the eight in between, so
            // each case names only those two.
            paths.erase(paths.begin() + 1, paths.begin() + 9);
        }
        EXPECT_EQ(paths, c.links);
    }
    // The desktop links' fields.
    fake.links.clear();
    // Desktop and thumbnails links only, created in that order.
    Register("C:\\Program Files\\Pixmora", 1, 1, 0, 0, 1);
    ASSERT_EQ(fake.links.size(), 2u);
    const std::string exe = "C:\\Program Files\\Pixmora\\pxmain32.exe";
    EXPECT_EQ(fake.links[0].target, exe);
    EXPECT_EQ(fake.links[0].description, "Pixmora - Image Viewer");
    // The main link carries no arguments and no icon file; the thumbnails link passes /thumbs and
    // takes icon 7 from the program itself.
    EXPECT_EQ(fake.links[0].arguments, std::nullopt);
    EXPECT_EQ(fake.links[0].iconFile, std::nullopt);
    EXPECT_EQ(fake.links[1].target, exe);
    EXPECT_EQ(fake.links[1].description, "Pixmora - Thumbnails");
    EXPECT_EQ(fake.links[1].arguments, "/thumbs");
    EXPECT_EQ(fake.links[1].iconFile, exe);
    EXPECT_EQ(fake.links[1].iconIndex, 7);
}

TEST_F(RegistrationTest, KeyThatCannotBeOpenedLosesOnlyItsOwnValues) {
    struct Case {
        const char* name;
        std::string failingKey;
        std::vector<std::pair<std::string, std::string>> missing;  // key, value name
    };
    // Each case makes one key's open fail; missing lists values that must be absent, while the
    // loop below also skips every other value under that key.
    const Case cases[] = {
        {"Applications entry",
         "HKLM\\SOFTWARE\\Classes\\Applications\\pxmain32.exe",
         {{"HKLM\\SOFTWARE\\Classes\\Applications\\pxmain32.exe", "FriendlyAppName"}}},
        {"uninstall entry",
         kUninstall,
         {{kUninstall, "DisplayName"}, {kUninstall, "UninstallString"}, {kUninstall, "EstimatedSize"}}},
        {"capabilities",
         "HKLM\\SOFTWARE\\Pixmora\\Capabilities",
         {{"HKLM\\SOFTWARE\\Pixmora\\Capabilities", "ApplicationDescription"}}},
        {"registered applications",
         "HKLM\\SOFTWARE\\RegisteredApplications",
         {{"HKLM\\SOFTWARE\\RegisteredApplications", "Pixmora"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem f;
        SetSystemServices(&f);
        f.version = kVista;
        f.SeedValue("HKLM\\SOFTWARE\\RegisteredApplications", "Other", "x");
        f.failingKeyOpens.insert(c.failingKey);
        EXPECT_EQ(RegisterInstallation(1, 0, "C:\\Program Files\\Pixmora", 0, 0, 1, 0, selection, 0), 1);
        for (const auto& [key, name] : c.missing) EXPECT_FALSE(f.Value(key, name)) << key << " " << name;
        // Everything else is still there, the last step included.
        for (const Write& w : ExpectedRegistration(true, true)) {
            // Skips create entries and every value whose path starts with the failing key
            // (case-insensitive), then requires all other expected values, so a failure does not
            // stop the later steps.
            if (w.op != "set" || Lower(w.path).rfind(Lower(c.failingKey), 0) == 0) continue;
            EXPECT_TRUE(f.Value(w.path, w.name)) << w.path << " " << w.name;
        }
        // Failed opens must not leave the keys that did open unclosed.
        EXPECT_EQ(f.openRegistryKeys, 0);
    }
    SetSystemServices(&fake);
}

TEST_F(RegistrationTest, MissingRegisteredApplicationsKeyIsNotCreated) {
    // Registration must leave a missing RegisteredApplications key missing, yet still write its
    // own capabilities keys.
    FakeSystem f;  // without the key the fixture seeds
    SetSystemServices(&f);
    f.version = kWin10;
    RegisterInstallation(1, 0, "C:\\Program Files\\Pixmora", 0, 0, 0, 0, selection, 0);
    EXPECT_FALSE(f.KeyExists("HKLM\\SOFTWARE\\RegisteredApplications"));
    EXPECT_TRUE(f.KeyExists("HKLM\\SOFTWARE\\Pixmora\\Capabilities\\FileAssociations"));
    SetSystemServices(&fake);
}

TEST_F(RegistrationTest, GateOfTheAssociationStage) {
    struct Case {
        const char* name;
        OsVersion version;
        int confirmed;
        bool extensionDefault;  // SOFTWARE\Classes\.bmp points at the viewer
        bool classWritten;      // Pixmora.bmp exists
        bool perUser;           // the XP per-user FileExts choice
        bool notified;
    };
    // Only row 2 is requested. Before Vista a declined question writes nothing; on Vista the
    // classes are still registered. On XP without assocAllUsers the choice goes to the per-user
    // FileExts key, not HKLM\Classes\.bmp.
    const Case cases[] = {
        {"xp confirmed", kWinXp, 1, false, true, true, true},  // per user only without assocAllUsers
        {"xp declined", kWinXp, 0, false, false, false, false},
        {"win2k confirmed", kWin2k, 1, true, true, false, true},
        {"win2k declined", kWin2k, 0, false, false, false, false},
        {"vista confirmed", kVista, 1, true, true, false, true},
        // Declined on Vista: the classes are still registered, no type is
        // associated, and the shell still hears of it because rows were requested.
        {"vista declined", kVista, 0, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem f;
        SetSystemServices(&f);
        f.version = c.version;
        std::int32_t rows[kAssocRowCount] = {};
        rows[2] = 1;  // BMP/DIB
        RegisterInstallation(c.confirmed, 1, "C:\\Program Files\\Pixmora", 0, 0, 0, 0, rows, 0);
        EXPECT_EQ(f.Value("HKLM\\SOFTWARE\\Classes\\.bmp", "").has_value(), c.extensionDefault);
        EXPECT_EQ(f.KeyExists("HKLM\\SOFTWARE\\Classes\\Pixmora.bmp"), c.classWritten);
        EXPECT_EQ(
            f.Value("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.bmp", "ProgID")
                .has_value(),
            c.perUser);
        // A UserChoice key appears only on major version 6 with the question confirmed; on XP the
        // ProgID is set without it.
        EXPECT_EQ(
            f.KeyExists(
                "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.bmp\\UserChoice"),
            c.version.major == 6 && c.confirmed == 1);
        EXPECT_EQ(!f.notifications.empty(), c.notified);
    }
    SetSystemServices(&fake);
}

TEST_F(RegistrationTest, TooLongFolderIsRefusedWithoutOverrun) {
    struct Case {
        const char* name;
        std::size_t folderLength;  // with its trailing backslash
        bool registered;           // class key written
        bool verbs;
    };
    // Worked numbers: a 232-character folder gives a 244-character program path, 250 with the open
    // command and 259 with the browse command, the most that fits. At 240 the browse command would
    // be 267, so the verbs are dropped while the class stays. At 245 the open command reaches 263
    // and the class is dropped too.
    const Case cases[] = {
        // The program path is the folder and 12 characters; the open command adds
        // 6 to it, the folder-browse command 15.
        {"browse command just fits", 232, true, true},    {"browse command does not fit", 240, true, false},
        {"open command does not fit", 245, false, false}, {"program path does not fit", 248, false, false},
        {"longest folder there is", 259, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem f;
        SetSystemServices(&f);
        f.version = kVista;
        // "C:\" is three characters and the trailing backslash a fourth, so the run of x is the
        // length minus 4.
        std::string folder = "C:\\" + std::string(c.folderLength - 4, 'x') + "\\";
        ASSERT_EQ(folder.size(), c.folderLength);
        EXPECT_EQ(RegisterInstallation(1, 1, folder.c_str(), 0, 1, 1, 0, selection, 0), 1);
        EXPECT_EQ(f.KeyExists("HKLM\\SOFTWARE\\Classes\\Pixmora"), c.registered);
        EXPECT_EQ(f.KeyExists("HKLM\\SOFTWARE\\Classes\\Directory\\shell\\Browse with &Pixmora"), c.verbs);
        // Every written text stays below 260 characters, the refused cases included.
        for (const RegWrite& w : f.regWrites) EXPECT_LT(w.value.text.size(), 260u) << w.path;
    }
    SetSystemServices(&fake);
}

}  // namespace
