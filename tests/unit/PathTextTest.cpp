/*
 * Checks the path-text helpers, which work in place on fixed-size character buffers: case-blind
 * comparison, trimming blanks, adding a final backslash, and CreateFolderTree. CreateFolderTree
 * makes each missing level through the fake system and rewrites the text into a normalised form.
 * Each test runs a table of rows and streams the row's name into every check, so a failure says
 * which row broke.
 */
#include <cstring>
#include <string>

#include "InstallTestSupport.h"
#include "install/PathText.h"

namespace {

// Copies the text and its terminator into a zeroed path buffer, applies the edit in place and
// returns what is left. The 259-character rows below need the buffer to hold at least 260 bytes.
std::string Edited(void (*edit)(char*), const std::string& text) {
    char buffer[kPathBufferSize] = {};
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    edit(buffer);
    return buffer;
}

TEST(PathText, EqualsIgnoringCase) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;
        bool equal;
    } rows[] = {
        {"letters of either case", "Orvel Dunmark", "oRVEL dUNMARK", true},
        {"both empty", "", "", true},
        {"one is a prefix of the other", "\\pixmora\\", "\\pixmora", false},
        {"other characters must be equal", "A-B", "A_B", false},
        {"letters beyond ASCII keep their case", "\xC4", "\xE4", false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(EqualsIgnoringCase(r.a, r.b), r.equal) << r.name;
        // Both argument orders are checked, so the comparison must give the same answer either way
        // round.
        EXPECT_EQ(EqualsIgnoringCase(r.b, r.a), r.equal) << r.name << " (swapped)";
    }
}

TEST(PathText, TrimSpaces) {
    struct Row {
        const char* name;
        std::string in, out;
    } rows[] = {
        {"empty", "", ""},
        {"all blanks", "    ", ""},
        {"both ends", "  C:\\A B  ", "C:\\A B"},
        {"inner blanks stay", "A  B", "A  B"},
        {"only the space character", "\tA\t", "\tA\t"},
        {"nothing to do", "C:\\", "C:\\"},
    };
    for (const Row& r : rows) EXPECT_EQ(Edited(TrimSpaces, r.in), r.out) << r.name;
}

TEST(PathText, AppendBackslash) {
    struct Row {
        const char* name;
        std::string in, out;
    } rows[] = {
        {"empty stays empty", "", ""},
        {"drive", "C:", "C:\\"},
        {"already ends with one", "C:\\A\\", "C:\\A\\"},
        {"258 characters get one", std::string(258, 'a'), std::string(258, 'a') + "\\"},
        {"259 characters have no room", std::string(259, 'a'), std::string(259, 'a')},
    };
    // The last two rows set the limit: 258 characters grow to 259, but 259 characters are left as
    // they are.
    for (const Row& r : rows) EXPECT_EQ(Edited(AppendBackslash, r.in), r.out) << r.name;
}

TEST(CreateFolderTree, CreatesLevelsAndNormalisesTheText) {
    struct Row {
        const char* name;
        std::string in;
        int result;
        std::string out;
        std::vector<std::string> created;  // in order
    } rows[] = {
        {"existing folder is only normalised", "  C:\\Work  ", 1, "C:\\Work\\", {}},
        {"levels made top down",
         "C:\\Apps\\Pix\\Sub",
         1,
         "C:\\Apps\\Pix\\Sub\\",
         {"C:\\Apps", "C:\\Apps\\Pix", "C:\\Apps\\Pix\\Sub"}},
        {"blanks before a backslash dropped, after one kept",
         "C:\\A  \\ B \\C",
         1,
         "C:\\A\\ B\\C\\",
         {"C:\\A", "C:\\A\\ B", "C:\\A\\ B\\C"}},
        {"doubled backslash collapses", "C:\\A\\\\B", 1, "C:\\A\\B\\", {"C:\\A", "C:\\A\\B"}},
        {"network prefix kept", "\\\\srv\\share\\Pix", 1, "\\\\srv\\share\\Pix\\", {"\\\\srv\\share\\Pix"}},
        {"missing drive", "Q:\\Pix", 0, "Q:\\Pix\\", {}},
        {"empty", "", 0, "", {}},
        {"blanks only", "   ", 0, "", {}},
        // Only a doubled leading backslash survives the rebuild, so a single one turns
        // the folder into one relative to the current directory.
        {"single leading backslash becomes relative", "\\Pix", 1, "Pix\\", {"C:\\Work\\Pix"}},
    };
    for (const Row& r : rows) {
        // Each row gets its own fake, so folders made by one row cannot make a later row's folder
        // exist already.
        ScopedFake scope;
        FakeSystem& fresh = scope.fake;
        // The share is added as a drive so the network row can succeed; "Q:" is never added, so
        // that row fails.
        fresh.AddDrive("\\\\srv\\share");
        char buffer[kPathBufferSize] = {};
        std::memcpy(buffer, r.in.c_str(), r.in.size() + 1);
        EXPECT_EQ(CreateFolderTree(buffer), r.result) << r.name;
        EXPECT_EQ(std::string(buffer), r.out) << r.name;
        EXPECT_EQ(fresh.createdDirectories, r.created) << r.name;
        // The current directory stays C:\Work, which is also where the relative row's folder
        // lands.
        EXPECT_EQ(fresh.currentDirectory, "C:\\Work") << r.name;
    }
}

// Gives the test below a fake reached through the member named fake.
class CreateFolderTreeTest : public FakeSystemTest {};

TEST_F(CreateFolderTreeTest, PathOfFullLengthStaysInsideItsBuffer) {
    // 259 characters leave no room for the final backslash, and a level is only made
    // when its backslash is reached: the last level is never made, and the text must
    // neither grow nor be cut.
    std::string first = "C:\\" + std::string(128, 'a');
    // The first level is 131 characters, and 131 plus a backslash plus 127 gives 259.
    std::string path = first + "\\" + std::string(127, 'b');
    ASSERT_EQ(path.size(), 259u);
    char buffer[kPathBufferSize];
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    EXPECT_EQ(CreateFolderTree(buffer), 0);
    EXPECT_EQ(std::string(buffer), path);
    // Only the first level is made, because the second level's backslash is never added.
    EXPECT_EQ(fake.createdDirectories, std::vector<std::string>{first});
}

}  // namespace
