/*
 * Runs RegisterAssociations against the fake registry and checks which keys and values each
 * extension gets on older systems, XP and Vista-or-later, for selected and unselected rows and for
 * one user or all users. The fixture seeds the capabilities key, which the application
 * registration would have made, and passes its selection array to the stage. It then reads back
 * both the final values and the ordered log of writes, so the spelling and order of value names
 * are checked as well as their content. Cases that need a clean registry copy a fresh FakeSystem
 * over the fixture's, and several of them check that no key is left open.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "integration/AssocTable.h"
#include "integration/Associations.h"

namespace {

const char kExe[] = "C:\\Apps\\Pixmora\\pxmain32.exe";
// Expected open command: the quoted program path, a blank, then the quoted %1.
const char kOpen[] = "\"C:\\Apps\\Pixmora\\pxmain32.exe\" \"%1\"";
// Per-user prefix; an extension with its dot is appended, as in kFileExts + ".dib".
const char kFileExts[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
const char kCapabilities[] = "HKLM\\SOFTWARE\\Pixmora\\Capabilities\\FileAssociations";

// The XP flag comes first and the Vista-or-later flag second; both zero selects the older systems'
// behaviour.
const OsFlags kOld{0, 0};  // 9x, NT 4, Windows 2000
const OsFlags kXp{1, 0};
const OsFlags kVista{0, 1};

class AssociationsTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        // The application registration makes this key before the stage runs.
        fake.SeedValue(kCapabilities, "", "");
    }
    // assocRequested defaults to 1, so most tests also get the two change notifications.
    void Run(const OsFlags& os, int assocAllUsers = 0, int assocRequested = 1) {
        RegisterAssociations(os, kExe, kOpen, selection, assocAllUsers, assocRequested);
    }
    // A missing value reads as "<missing>", which lets a comparison with "" tell an empty value
    // from an absent one.
    std::string Text(const std::string& key, const std::string& name = "") {
        auto v = fake.Value(key, name);
        return v ? v->text : "<missing>";
    }
    // Value names written to a key, in order, exactly as spelled.
    std::vector<std::string> NamesWritten(const std::string& key) {
        std::vector<std::string> names;
        for (const RegWrite& w : fake.regWrites)
            if (w.op == "set" && Lower(w.path) == Lower(key)) names.push_back(w.name);
        return names;
    }
    // One flag per table row, indexed by row position in kAssocTable: 2 is the BMP/DIB row, 26
    // JPEG, 34 PNG and 56 MPEG.
    std::int32_t selection[kAssocRowCount] = {};
};

// What one extension of a row gets, by system, selection and audience. "dib"
// shares the class of "bmp", which shows which key is named after the extension
// and which after the suffix.
TEST_F(AssociationsTest, EffectForOneExtensionBySystem) {
    struct Case {
        const char* name;
        OsFlags os;
        int selected, allUsers;
        // Which of the five effects the dib extension must get: per-user ProgID, machine default,
        // class key, capability and UserChoice.
        bool perUser, machineDefault, classKey, capability, userChoice;
    };
    // Read down the columns. XP writes the per-user key and adds the machine default only for all
    // users. Older systems always use the machine default. Vista registers the class and
    // capability even when the row is unselected, but adds the default and UserChoice only when it
    // is selected.
    const Case cases[] = {
        {"xp selected", kXp, 1, 0, true, false, true, false, false},
        {"xp selected, all users", kXp, 1, 1, true, true, true, false, false},
        {"xp not selected", kXp, 0, 1, false, false, false, false, false},
        {"2000 selected", kOld, 1, 0, false, true, true, false, false},
        {"2000 selected, all users", kOld, 1, 1, false, true, true, false, false},
        {"2000 not selected", kOld, 0, 0, false, false, false, false, false},
        {"vista selected", kVista, 1, 0, false, true, true, true, true},
        {"vista selected, all users", kVista, 1, 1, false, true, true, true, true},
        {"vista not selected", kVista, 0, 1, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem f;
        // Each case starts from an empty fake. The capabilities seed must therefore be repeated,
        // because SetUp ran only once.
        fake = f;
        fake.SeedValue(kCapabilities, "", "");
        // Row 2 holds bmp and dib, and both extensions share the bmp class.
        selection[2] = c.selected;
        Run(c.os, c.allUsers);

        const std::string user = std::string(kFileExts) + ".dib";
        // (The key itself also exists as the parent of a UserChoice key.)
        EXPECT_EQ(fake.Value(user, "ProgID").has_value(), c.perUser);
        if (c.perUser) {
            EXPECT_EQ(Text(user), "");
            EXPECT_EQ(Text(user, "ProgID"), "Pixmora.bmp");
            // The per-user key gets an empty default value first and ProgID second, in that order.
            EXPECT_EQ(NamesWritten(user), (std::vector<std::string>{"", "ProgID"}));
        }
        EXPECT_EQ(fake.KeyExists("HKLM\\SOFTWARE\\Classes\\.dib"), c.machineDefault);
        if (c.machineDefault) {
            EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\.dib"), "Pixmora.bmp");
        }
        EXPECT_EQ(fake.KeyExists("HKLM\\SOFTWARE\\Classes\\Pixmora.bmp"), c.classKey);
        if (c.classKey) {
            EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\Pixmora.bmp"), "Pixmora BMP File");
            EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\Pixmora.bmp\\shell\\open\\command"), kOpen);
            EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\Pixmora.bmp\\DefaultIcon"), std::string(kExe) + ",0");
        }
        EXPECT_EQ(fake.Value(kCapabilities, ".bmp").has_value(), c.capability);
        if (c.capability) {
            EXPECT_EQ(Text(kCapabilities, ".bmp"), "Pixmora.bmp");
        }
        // Capabilities are named after the class, so ".dib" never appears there, only ".bmp".
        EXPECT_FALSE(fake.Value(kCapabilities, ".dib").has_value());
        EXPECT_EQ(fake.KeyExists(user + "\\UserChoice"), c.userChoice);
        if (c.userChoice) {
            EXPECT_EQ(NamesWritten(user + "\\UserChoice"), (std::vector<std::string>{"Progid"}));
            EXPECT_EQ(Text(user + "\\UserChoice", "Progid"), "Pixmora.bmp");
        }
        // Every key the stage opened or created must have been closed again.
        EXPECT_EQ(fake.openRegistryKeys, 0);
    }
}

TEST_F(AssociationsTest, VistaWithNothingSelectedRegistersEveryClassAndAssociatesNothing) {
    // Nothing selected and assocRequested 0 on Vista.
    Run(kVista, 0, 0);
    std::set<std::string> classes, capabilities;
    for (const RegWrite& w : fake.regWrites) {
        const std::string p = Lower(w.path);
        EXPECT_EQ(p.find("hklm\\software\\classes\\."), std::string::npos) << w.path;
        EXPECT_EQ(p.find("hkcu\\"), std::string::npos) << w.path;
        if (p == Lower(kCapabilities)) capabilities.insert(w.name);
    }
    for (const std::string& key : fake.SubKeys("HKLM\\SOFTWARE\\Classes"))
        if (key.rfind("Pixmora.", 0) == 0) classes.insert(key);
    // The two counts are of distinct classes, not extensions: jpeg and jpe share the jpg class, so
    // the figure is lower than the number of extensions.
    EXPECT_EQ(classes.size(), 73u);
    EXPECT_EQ(capabilities.size(), 73u);
    for (int r = 0; r < kAssocRowCount; ++r) {
        for (int e = 0; e < kAssocTable[r].extensionCount; ++e) {
            const std::string cls =
                std::string("HKLM\\SOFTWARE\\Classes\\Pixmora.") + kAssocTable[r].extensions[e].progIdSuffix;
            EXPECT_EQ(Text(cls + "\\shell\\open\\command"), kOpen) << cls;
            EXPECT_TRUE(fake.KeyExists(cls + "\\DefaultIcon")) << cls;
        }
    }
    // No notification is sent, because associations were not requested.
    EXPECT_TRUE(fake.notifications.empty());
}

// Runs with no row selected, since on Vista every class is written regardless.
TEST_F(AssociationsTest, IconTextsAndDescriptionsBySuffix) {
    Run(kVista);
    const std::string exe = kExe;
    struct Case {
        const char* suffix;
        std::string description, icon;
    };
    // ani and ico files show themselves ("%1"); all others use the program with an index: 0 for
    // most, 9 for asf, mpe and mpg, and 8 for aif and rmi.
    const Case cases[] = {
        {"ani", "Pixmora ANI File", "%1"},       {"ico", "Pixmora ICO File", "%1"},
        {"b3d", "Pixmora B3D File", exe + ",0"}, {"jpg", "Pixmora JPG File", exe + ",0"},
        {"swf", "Pixmora SWF File", exe + ",0"}, {"ttf", "Pixmora TTF File", exe + ",0"},
        {"asf", "Pixmora ASF File", exe + ",9"}, {"mpe", "Pixmora MPE File", exe + ",9"},
        {"mpg", "Pixmora MPG File", exe + ",9"}, {"aif", "Pixmora AIF File", exe + ",8"},
        {"rmi", "Pixmora RMI File", exe + ",8"}, {"djvu", "Pixmora DJVU File", exe + ",0"},
        {"g3", "Pixmora G3 File", exe + ",0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        const std::string cls = std::string("HKLM\\SOFTWARE\\Classes\\Pixmora.") + c.suffix;
        EXPECT_EQ(Text(cls), c.description);
        EXPECT_EQ(Text(cls + "\\DefaultIcon"), c.icon);
    }
}

TEST_F(AssociationsTest, JpegRowOnVista) {
    // Row 26 is the JPEG row: jpg, jpeg and jpe, all using the jpg class.
    selection[26] = 1;
    Run(kVista);
    for (const char* ext : {"jpg", "jpeg", "jpe"}) {
        SCOPED_TRACE(ext);
        EXPECT_EQ(Text(std::string("HKLM\\SOFTWARE\\Classes\\.") + ext), "Pixmora.jpg");
        EXPECT_EQ(Text(std::string(kFileExts) + "." + ext + "\\UserChoice", "Progid"), "Pixmora.jpg");
    }
    // The capabilities are named by class, so ".jpg" is written once per extension.
    std::vector<std::string> names = NamesWritten(kCapabilities);
    // Each of the three extensions writes its capability under its class name, so ".jpg" is set
    // three times and the other names never.
    EXPECT_EQ(std::count(names.begin(), names.end(), ".jpg"), 3);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".jpeg"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".jpe"), 0);
    EXPECT_FALSE(fake.KeyExists("HKLM\\SOFTWARE\\Classes\\Pixmora.jpeg"));
}

// Row 56: mpg and mpe keep their own classes, while mpeg uses the mpg class.
TEST_F(AssociationsTest, MpegRowKeepsItsMixedClasses) {
    selection[56] = 1;
    Run(kOld);
    EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\.mpg"), "Pixmora.mpg");
    EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\.mpe"), "Pixmora.mpe");
    EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\.mpeg"), "Pixmora.mpg");
    for (const char* cls : {"Pixmora.mpg", "Pixmora.mpe"})
        EXPECT_EQ(Text(std::string("HKLM\\SOFTWARE\\Classes\\") + cls + "\\DefaultIcon"),
                  std::string(kExe) + ",9");
    // Only the selected row is touched before Vista.
    for (const std::string& key : fake.SubKeys("HKLM\\SOFTWARE\\Classes"))
        EXPECT_TRUE(key == ".mpg" || key == ".mpe" || key == ".mpeg" || key == "Pixmora.mpg" ||
                    key == "Pixmora.mpe")
            << key;
}

TEST_F(AssociationsTest, ImageRowsSelectedOnVista) {
    // What "/assoc=1" asks for: the image rows become defaults, the other media
    // are registered but not made defaults.
    for (int r = 0; r < kImageRowCount; ++r) selection[r] = 1;
    Run(kVista);
    for (int r = 0; r < kAssocRowCount; ++r) {
        for (int e = 0; e < kAssocTable[r].extensionCount; ++e) {
            const std::string ext = kAssocTable[r].extensions[e].extension;
            SCOPED_TRACE(ext);
            const bool image = r < kImageRowCount;
            EXPECT_EQ(fake.KeyExists("HKLM\\SOFTWARE\\Classes\\." + ext), image);
            EXPECT_EQ(fake.KeyExists(std::string(kFileExts) + "." + ext + "\\UserChoice"), image);
            // The capability, named by suffix, must exist for every row, whether or not the row
            // was selected.
            EXPECT_TRUE(
                fake.Value(kCapabilities, std::string(".") + kAssocTable[r].extensions[e].progIdSuffix));
        }
    }
}

// Any non-zero flag selects a row; -1 on row 2 and 2 on row 4 both count.
TEST_F(AssociationsTest, SelectionFlagIsAnyNonZeroValue) {
    selection[2] = -1;
    selection[4] = 2;
    Run(kOld);
    EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\.bmp"), "Pixmora.bmp");
    EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\.clp"), "Pixmora.clp");
}

// A UserChoice left by another program must be rebuilt.
TEST_F(AssociationsTest, ExistingUserChoiceIsMadeAfresh) {
    const std::string choice = std::string(kFileExts) + ".png\\UserChoice";
    fake.SeedValue(choice, "Progid", "Other.png");
    fake.SeedValue(choice, "Hash", "abc");
    selection[34] = 1;
    Run(kVista);
    EXPECT_EQ(Text(choice, "Progid"), "Pixmora.png");
    // The seeded Hash must be gone, so the key is replaced rather than just given a new Progid.
    EXPECT_FALSE(fake.Value(choice, "Hash"));
}

TEST_F(AssociationsTest, NotificationOnlyWhenAssociationsWereRequested) {
    struct Case {
        const char* name;
        OsFlags os;
        int requested;
    };
    const Case cases[] = {
        {"old, requested", kOld, 1},     {"xp, requested", kXp, 1},           {"vista, requested", kVista, 1},
        {"old, not requested", kOld, 0}, {"vista, not requested", kVista, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the notification log is cleared between cases; the registry keeps earlier writes.
        fake.notifications.clear();
        // The row is selected only when associations are requested, matching what the wizard would
        // pass.
        selection[2] = c.requested;
        Run(c.os, 0, c.requested);
        if (c.requested)
            EXPECT_EQ(fake.notifications,
                      (std::vector<std::string>{"SPI 0x58 0 null 3", "SHCN 0x8000000 0x2000 null null"}));
        else
            EXPECT_TRUE(fake.notifications.empty());
    }
}

// One key that fails to open must cost only the values written into it.
TEST_F(AssociationsTest, FailedKeyLosesOnlyTheValuesThatNeedIt) {
    struct Case {
        const char* name;
        OsFlags os;
        std::string failingKey;
        std::string lostKey, lostName;
    };
    const std::string png = std::string(kFileExts) + ".png";
    const Case cases[] = {
        {"per-user extension key", kXp, png, png, "ProgID"},
        {"capabilities key", kVista, kCapabilities, kCapabilities, ".png"},
        {"user choice key", kVista, png + "\\UserChoice", png + "\\UserChoice", "Progid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem f;
        fake = f;
        fake.SeedValue(kCapabilities, "", "");
        // Opening this exact path returns access denied, for both create and open.
        fake.failingKeyOpens.insert(c.failingKey);
        // PNG sits between two other selected rows, so the later PPM results prove the stage
        // carried on past the failure.
        selection[33] = selection[34] = selection[35] = 1;  // PGM, PNG, PPM
        Run(c.os, 1);
        EXPECT_FALSE(fake.Value(c.lostKey, c.lostName));
        // The rest of the extension and the extensions after it are complete.
        EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\Pixmora.png\\DefaultIcon"), std::string(kExe) + ",0");
        EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\.png"), "Pixmora.png");
        // With only the capabilities key failing on Vista, the UserChoice for png must still be
        // written.
        if (c.os.vistaOrLater && c.failingKey == kCapabilities) {
            EXPECT_EQ(Text(png + "\\UserChoice", "Progid"), "Pixmora.png");
        }
        EXPECT_EQ(Text("HKLM\\SOFTWARE\\Classes\\.ppm"), "Pixmora.ppm");
        if (c.os.xp) {
            EXPECT_EQ(Text(std::string(kFileExts) + ".ppm", "ProgID"), "Pixmora.ppm");
        }
        if (c.os.vistaOrLater && c.failingKey != kCapabilities) {
            EXPECT_EQ(Text(kCapabilities, ".ppm"), "Pixmora.ppm");
        }
        EXPECT_EQ(fake.openRegistryKeys, 0);
    }
}

}  // namespace
