/*
 * Tests the installer's settings stage and the helpers it relies on: the toolbar skin chosen from
 * screen height and display scale, the expansion of %NAME% references, where the settings keys are
 * written and how the Unicode switch is set. Each table row or test runs against its own
 * FakeSystem, set up by ScopedFake or by the FakeSystemTest fixture. RunSettingsStage is then
 * checked through the profile files the fake holds. When a settings folder is given, the keys go
 * there and the program folder's file keeps only the folder text.
 */
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "InstallTestSupport.h"
#include "install/Settings.h"

namespace {

// At 96 dpi the rows put the steps at heights 1600, 1201 and 768: 1600 and up gives 48, 1201 to
// 1599 gives 32, 768 to 1200 gives 24 and anything lower gives 16. The scale is dpi times 100 over
// 96, rounded. A scale of 150 or more gives at least the 32 skin, and 170 or more the 48 skin. At
// a height of 767, 120 dpi (125) changes nothing, while 144 dpi (150) lifts the result from 16 to
// 32.
TEST(ChooseToolbarSkin, ByScreenHeightAndDisplayScale) {
    struct Row {
        int height;
        std::optional<int> dpi;  // nullopt: no display context
        const char* skin;
        const char* size;
    } rows[] = {
        {1600, 96, "Large_48.png", "48"},
        {1599, 96, "Medium_32.png", "32"},
        {1201, 96, "Medium_32.png", "32"},
        {1200, 96, "Classic_24.png", "24"},
        {768, 96, "Classic_24.png", "24"},
        {767, 96, "Compact_16.png", "16"},
        {767, 120, "Compact_16.png", "16"},
        {767, 144, "Medium_32.png", "32"},
        {600, 168, "Large_48.png", "48"},
        {1000, 192, "Large_48.png", "48"},
        // 163 dpi is 169.8 %: rounded, it reaches 170; 162 dpi (168.75 %) stays below.
        {1000, 163, "Large_48.png", "48"},
        {1000, 162, "Medium_32.png", "32"},
        // 143 dpi is 148.96 %, which rounds to 149.
        {1000, 143, "Classic_24.png", "24"},
        {1599, std::nullopt, "Medium_32.png", "32"},
        {700, std::nullopt, "Compact_16.png", "16"},
    };
    // Each row gets its own ScopedFake, set up with only that row's height and dpi.
    for (const Row& r : rows) {
        ScopedFake scope;
        scope.fake.cyFullScreen = r.height;
        scope.fake.displayDpi = r.dpi;
        ToolbarSkin skin = ChooseToolbarSkin();
        // Row label for failure output, e.g. "767 px at 144 dpi" or "700 px at no dpi".
        std::string name =
            std::to_string(r.height) + " px at " + (r.dpi ? std::to_string(*r.dpi) : "no") + " dpi";
        EXPECT_STREQ(skin.skin, r.skin) << name;
        EXPECT_STREQ(skin.size, r.size) << name;
    }
}

// The rows expect variable names matched without regard to case. An undefined name, or an empty
// one from a trailing % or from %%, gives nothing. For a % with no partner, the rest of the text
// is taken as the name: "x%HOMEDRIVE" gives "xC:".
TEST(ExpandEnvironmentReferences, ReplacesAndDropsReferences) {
    // 259 characters is the longest value the rows expect to be read whole. The 260-character
    // value is dropped altogether, and text after a 259-character expansion is cut off.
    const std::string long259(259, 'v');
    const std::string long260(260, 'w');
    struct Row {
        const char* name;
        std::string text, expanded;
    } rows[] = {
        {"reference and text", "%APPDATA%\\Pixmora", "C:\\Users\\ann\\AppData\\Roaming\\Pixmora"},
        {"name without regard to case", "%appdata%", "C:\\Users\\ann\\AppData\\Roaming"},
        {"two references", "%HOMEDRIVE%%HOMEPATH%\\x", "C:\\Users\\ann\\x"},
        {"undefined variable vanishes", "%NOSUCHVAR%\\Pixmora", "\\Pixmora"},
        {"trailing percent is an empty name", "D:\\Cfg%", "D:\\Cfg"},
        {"double percent yields nothing", "a%%b", "ab"},
        {"unmatched percent takes the rest as the name", "x%HOMEDRIVE", "xC:"},
        {"only undefined references", "%A1%%B2%", ""},
        {"no references", "D:\\Settings", "D:\\Settings"},
        {"value of 259 characters is used", "%LONG259%", long259},
        {"value of 260 characters cannot be read and is dropped", "<%LONG260%>", "<>"},
        {"expansion cut at 259 characters", "%LONG259%tail", long259},
        {"name too long for its buffer vanishes", "a%" + std::string(300, 'N') + "%b", "ab"},
    };
    for (const Row& r : rows) {
        ScopedFake scope;
        scope.fake.environment = {{"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"},
                                  {"HOMEDRIVE", "C:"},
                                  {"HOMEPATH", "\\Users\\ann"},
                                  {"LONG259", long259},
                                  {"LONG260", long260}};
        char out[kPathBufferSize];
        // Filling with 'z' makes a missing terminator show up as extra characters in the compared
        // string.
        std::memset(out, 'z', sizeof out);
        ExpandEnvironmentReferences(r.text.c_str(), out);
        EXPECT_EQ(std::string(out), r.expanded) << r.name;
    }
}

// Fixture whose program folder C:\Pix exists and is set in the request before each test; iniFolder
// is left as InstallRequest starts it.
class SettingsStageTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        fake.AddFolder("C:\\Pix");
        std::snprintf(request.folder, sizeof request.folder, "%s", "C:\\Pix");
    }
    // nullopt means the key is not in that file.
    std::optional<std::string> Key(const std::string& file, const char* section, const char* key) {
        return fake.Profile(file, section, key);
    }
    InstallRequest request;
    // The settings file inside the program folder. It gets every key when no settings folder is
    // given, and only the INI_Folder pointer otherwise.
    const std::string programIni = "C:\\Pix\\pxmain32.ini";
};

// The blanks around the folder text are trimmed before the file path is built. The whole file is
// compared byte for byte: the sections Language, Toolbar and Others in that order, with CRLF line
// ends. Height 1000 gives the 24 skin, and language 0x0411 is one that sets Unicode=1.
TEST_F(SettingsStageTest, WithoutSettingsFolderEverythingGoesToTheProgramFolder) {
    std::snprintf(request.folder, sizeof request.folder, "%s", "  C:\\Pix  ");
    fake.cyFullScreen = 1000;
    fake.userLangId = 0x0411;
    RunSettingsStage(request);
    ASSERT_TRUE(fake.FileExists(programIni));
    EXPECT_EQ(fake.File(programIni)->bytes,
              "[Language]\r\nDLL=ENGLISH\r\nLang=English\r\n"
              "[Toolbar]\r\nSkin=Classic_24.png\r\nSize=24\r\n"
              "[Others]\r\nUnicode=1\r\n");
}

// The settings folder text is expanded to create the folder and place the keys, but INI_Folder
// keeps the text unexpanded. The settings file itself gets no INI_Folder key.
TEST_F(SettingsStageTest, SettingsFolderGetsTheKeysAndTheProgramFolderOnlyThePointer) {
    fake.environment["APPDATA"] = "C:\\Users\\ann\\AppData\\Roaming";
    std::snprintf(request.iniFolder, sizeof request.iniFolder, "%s", "%APPDATA%\\Pixmora");
    RunSettingsStage(request);
    EXPECT_TRUE(fake.FolderExists("C:\\Users\\ann\\AppData\\Roaming\\Pixmora"));
    ASSERT_TRUE(fake.FileExists(programIni));
    EXPECT_EQ(fake.File(programIni)->bytes, "[Others]\r\nINI_Folder=%APPDATA%\\Pixmora\r\n");
    const std::string settings = "C:\\Users\\ann\\AppData\\Roaming\\Pixmora\\pxmain32.ini";
    EXPECT_EQ(Key(settings, "Language", "DLL"), "ENGLISH");
    EXPECT_EQ(Key(settings, "Toolbar", "Skin"), "Classic_24.png");
    EXPECT_EQ(Key(settings, "Others", "INI_Folder"), std::nullopt);
}

// A trailing backslash is not doubled. An undefined reference leaves a relative remainder, which
// the row expects under C:\Work. INI_Folder holds each row's text exactly as typed.
TEST_F(SettingsStageTest, SettingsFolderTexts) {
    struct Row {
        const char* name;
        const char* iniFolder;
        std::string settingsFile;
    } rows[] = {
        {"plain folder taken as it is", "D:\\Settings", "D:\\Settings\\pxmain32.ini"},
        {"folder with a trailing backslash", "D:\\Settings\\", "D:\\Settings\\pxmain32.ini"},
        {"undefined reference leaves a relative remainder", "%NOSUCHVAR%\\Pixmora",
         "C:\\Work\\Pixmora\\pxmain32.ini"},
        {"trailing percent", "D:\\Cfg%", "D:\\Cfg\\pxmain32.ini"},
        // Nothing left: the profile calls put a bare file name in the Windows folder.
        {"only undefined references", "%A1%%B2%", "C:\\Windows\\pxmain32.ini"},
    };
    for (const Row& r : rows) {
        ScopedFake scope;
        FakeSystem& f = scope.fake;
        // Drive D: and C:\Pix are added to this row's own fake, so both the settings file and the
        // program file can be created.
        f.AddDrive("D:");
        f.AddFolder("C:\\Pix");
        std::snprintf(request.iniFolder, sizeof request.iniFolder, "%s", r.iniFolder);
        RunSettingsStage(request);
        EXPECT_EQ(f.Profile(r.settingsFile, "Language", "Lang"), "English") << r.name;
        EXPECT_EQ(f.Profile(programIni, "Others", "INI_Folder"), r.iniFolder) << r.name;
        EXPECT_EQ(f.Profile(programIni, "Language", "Lang"), std::nullopt) << r.name;
    }
}

// The folder is 253 characters. With "\pxmain32.ini" (13 more) the file path would be 266, past
// what fits, so no settings file is written. The folder is still created and the pointer still
// stored, and the loop checks that the program file is the only file under C:\.
TEST_F(SettingsStageTest, SettingsFolderTooLongForTheFileNameGetsNoKeys) {
    std::string folder = "C:\\" + std::string(250, 's');
    std::snprintf(request.iniFolder, sizeof request.iniFolder, "%s", folder.c_str());
    RunSettingsStage(request);
    EXPECT_TRUE(fake.FolderExists(folder));
    EXPECT_EQ(Key(programIni, "Others", "INI_Folder"), folder);
    for (const std::string& path : fake.FilesUnder("C:\\")) EXPECT_EQ(path, programIni);
}

// A non-empty Skin is kept, and then no Size is written either, even though height 2000 would pick
// the 48 skin. The Language keys are replaced, and the unrelated View section stays.
TEST_F(SettingsStageTest, ExistingSkinIsKeptAndLanguageReplaced) {
    fake.AddFile(programIni,
                 "[Language]\r\nDLL=GERMAN\r\nLang=Deutsch\r\n"
                 "[Toolbar]\r\nSkin=Mine.png\r\n"
                 "[View]\r\nZoom=3\r\n");
    fake.cyFullScreen = 2000;
    RunSettingsStage(request);
    EXPECT_EQ(Key(programIni, "Language", "DLL"), "ENGLISH");
    EXPECT_EQ(Key(programIni, "Language", "Lang"), "English");
    EXPECT_EQ(Key(programIni, "Toolbar", "Skin"), "Mine.png");
    EXPECT_EQ(Key(programIni, "Toolbar", "Size"), std::nullopt);
    EXPECT_EQ(Key(programIni, "View", "Zoom"), "3");
}

// An empty Skin counts as unset: height 700 picks the 16 skin, and Size 99 is overwritten with 16.
TEST_F(SettingsStageTest, EmptySkinIsFilledIn) {
    fake.AddFile(programIni, "[Toolbar]\r\nSkin=\r\nSize=99\r\n");
    fake.cyFullScreen = 700;
    RunSettingsStage(request);
    EXPECT_EQ(Key(programIni, "Toolbar", "Skin"), "Compact_16.png");
    EXPECT_EQ(Key(programIni, "Toolbar", "Size"), "16");
}

// For a listed language, a previous 0 or 1 is kept, and the value 55 is treated as unset and
// replaced by 1. An unlisted language leaves the key as it was, absent or 55. Matching is on the
// whole identifier: 0x0801 and 0x0011 are not taken, although 0x0401 and 0x0411 are.
TEST_F(SettingsStageTest, UnicodeSwitchByLanguageAndPreviousValue) {
    struct Row {
        const char* name;
        std::uint16_t langId;
        std::optional<std::string> before;
        std::optional<std::string> after;
    } rows[] = {
        {"Japanese, unset", 0x0411, std::nullopt, "1"},
        {"Japanese, switched off before", 0x0411, "0", "0"},
        {"Japanese, the unset marker", 0x0411, "55", "1"},
        {"Japanese, switched on before", 0x0411, "1", "1"},
        {"first of the list", 0x0004, std::nullopt, "1"},
        {"last of the list", 0x7C1A, std::nullopt, "1"},
        {"Russian is not listed", 0x0419, std::nullopt, std::nullopt},
        {"Arabic of Saudi Arabia is listed", 0x0401, std::nullopt, "1"},
        {"Arabic of another region is not", 0x0801, std::nullopt, std::nullopt},
        {"neutral Japanese is not", 0x0011, std::nullopt, std::nullopt},
        {"US English", 0x0409, "55", "55"},
    };
    for (const Row& r : rows) {
        ScopedFake scope;
        FakeSystem& f = scope.fake;
        f.AddFolder("C:\\Pix");
        // Rows with no earlier value start with no program settings file at all.
        if (r.before) f.AddFile(programIni, "[Others]\r\nUnicode=" + *r.before + "\r\n");
        f.userLangId = r.langId;
        RunSettingsStage(request);
        EXPECT_EQ(f.Profile(programIni, "Others", "Unicode"), r.after) << r.name;
    }
}

TEST(UnicodeLanguageIds, EachARealLanguageListedOnce) {
    // A zero would count the neutral language as one that needs Unicode; an entry
    // listed twice leaves one language out.
    std::set<std::uint16_t> ids;
    for (int i = 0; i < kUnicodeLanguageCount; ++i) {
        std::uint16_t id = kUnicodeLanguageIds[i];
        EXPECT_NE(id, 0) << "an empty entry";
        // insert gives false in .second when the id is already in the set.
        EXPECT_TRUE(ids.insert(id).second) << "listed twice: " << std::hex << id;
    }
}

}  // namespace
