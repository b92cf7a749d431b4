/*
 * Checks the payload helpers against the fake system: that the manifest never repeats a resource
 * or target and keeps each subfolder's rows together, that a resource's bytes are written out to a
 * file, that version text and company are read from a file's version data, that version text is
 * turned into a number, and that file sizes are read. Version builds the version records fed to
 * the fake files. Failure cases are tables, each row with a fresh ScopedFake and a name streamed
 * into its checks.
 */
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "InstallTestSupport.h"
#include "install/Payload.h"

namespace {

// The resource type under which the test payload bytes are stored.
constexpr ResourceType kDll{"DLL", 0};

// The product and file versions share their first two numbers but can differ in the third. The
// table below shows the text takes the file version's third number: Version(4, 3, 9, 1) reads as
// "4.31". A company is set only when one is given, and snprintf cuts it to the buffer.
FileVersionInfo Version(std::uint16_t p0, std::uint16_t p1, std::uint16_t p2, std::uint16_t f2,
                        const char* company = nullptr) {
    FileVersionInfo info;
    info.product[0] = info.file[0] = p0;
    info.product[1] = info.file[1] = p1;
    info.product[2] = p2;
    info.file[2] = f2;
    info.hasCompany = company != nullptr;
    std::snprintf(info.company, sizeof info.company, "%s", company ? company : "");
    return info;
}

TEST(PayloadManifest, EveryRowHasItsOwnResourceAndFile) {
    std::set<std::pair<std::string, int>> resources;
    std::set<std::string> files;
    for (const PayloadEntry& entry : kPayloadManifest) {
        // The second member of insert's result is false on a repeat, so two rows sharing a
        // resource fail here.
        EXPECT_TRUE(resources.insert({FakeSystem::ResourceKey(entry.type), entry.number}).second)
            << entry.fileName;
        // Targets are compared in lower case, so two names differing only in case count as the
        // same file.
        EXPECT_TRUE(files.insert(Lower(PayloadTarget("", entry))).second) << entry.fileName;
    }
    // Each subfolder is made once, right before its first row, so its rows must be together.
    std::vector<std::string> order;
    // A subfolder is pushed only when it differs from the last one pushed. If its rows were split,
    // it would appear twice and the list would not match.
    for (const PayloadEntry& entry : kPayloadManifest)
        if (entry.subfolder && (order.empty() || order.back() != entry.subfolder))
            order.push_back(entry.subfolder);
    EXPECT_EQ(order, (std::vector<std::string>{"Toolbars", "Plugins", "Languages", "Html"}));
}

class WritePayloadFileTest : public FakeSystemTest {
protected:
    void SetUp() override {
        FakeSystemTest::SetUp();
        // The length is given because the bytes hold a zero, which would end a plain string
        // literal early.
        fake.resources[{"DLL", 136}] = std::string("MZ\0\x90payload", 11);
        fake.AddFolder("C:\\P");
    }
};

TEST_F(WritePayloadFileTest, WritesAllBytesOverAReadOnlyFile) {
    // The old file is read-only and longer than the payload, so the check needs every old byte
    // gone and the mark cleared.
    fake.AddFile("C:\\P\\Movie.dll", "old and longer content", true);
    EXPECT_EQ(WritePayloadFile("C:\\P\\Movie.dll", 136, kDll), 1);
    EXPECT_EQ(fake.File("C:\\P\\Movie.dll")->bytes, std::string("MZ\0\x90payload", 11));
    EXPECT_FALSE(fake.File("C:\\P\\Movie.dll")->readOnly);
}

TEST(WritePayloadFile, Failures) {
    struct Row {
        const char* name;
        int number;
        ResourceType type;
        const char* path;
        std::function<void(FakeSystem&)> setUp;
    } rows[] = {
        {"resource missing", 137, kDll, "C:\\P\\Glyphs.dll", [](FakeSystem&) {}},
        {"type differs", 136, ResourceType{"EXE", 0}, "C:\\P\\Movie.dll", [](FakeSystem&) {}},
        {"folder missing", 136, kDll, "C:\\Q\\Movie.dll", [](FakeSystem&) {}},
        {"write refused", 136, kDll, "C:\\P\\Movie.dll",
         [](FakeSystem& f) { f.failingWrites.insert("C:\\P\\Movie.dll"); }},
        {"disk full after some bytes", 136, kDll, "C:\\P\\Movie.dll", [](FakeSystem& f) { f.diskSpace = 4; }},
    };
    for (const Row& r : rows) {
        ScopedFake scope;
        scope.fake.resources[{"DLL", 136}] = "0123456789";
        scope.fake.AddFolder("C:\\P");
        // The disk-full row allows 4 of the 10 bytes, so the write stops part-way.
        r.setUp(scope.fake);
        EXPECT_EQ(WritePayloadFile(r.path, r.number, r.type), 0) << r.name;
    }
}

TEST(ReadVersionInfo, VersionTextAndCompany) {
    struct Row {
        const char* name;
        FileVersionInfo info;
        std::string text, company;
    } rows[] = {
        {"4.3.0.0", Version(4, 3, 0, 0, "Orvel Dunmark"), "4.30", "Orvel Dunmark"},
        {"4.2.5.0", Version(4, 2, 5, 5), "4.25", ""},
        {"two-digit minor", Version(4, 30, 0, 0), "4.300", ""},
        {"third number from the file version", Version(4, 3, 9, 1), "4.31", ""},
        {"largest numbers", Version(65535, 65535, 0, 65535), "65535.6553565535", ""},
        {"company cut to the buffer", Version(4, 3, 0, 0, std::string(300, 'c').c_str()), "4.30",
         std::string(259, 'c')},
    };
    for (const Row& r : rows) {
        ScopedFake scope;
        scope.fake.AddFile("C:\\P\\x.dll", "x");
        scope.fake.File("C:\\P\\x.dll")->version = r.info;
        char text[kVersionTextSize];
        // It starts as "stale", so rows with no company show that the buffer is emptied rather
        // than left as it was.
        char company[kPathBufferSize] = "stale";
        EXPECT_EQ(ReadVersionInfo("C:\\P\\x.dll", text, company), 1) << r.name;
        EXPECT_EQ(std::string(text), r.text) << r.name;
        EXPECT_EQ(std::string(company), r.company) << r.name;
        // A null company pointer is accepted when only the text is wanted.
        EXPECT_EQ(ReadVersionInfo("C:\\P\\x.dll", text, nullptr), 1) << r.name << ": company not wanted";
    }
}

TEST(ReadVersionInfo, FailsWithoutVersionInformation) {
    ScopedFake scope;
    scope.fake.AddFile("C:\\P\\plain.dll", "x");
    char text[kVersionTextSize] = "kept";
    char company[kPathBufferSize] = "kept";
    // Both a file without version data and a missing file give -1 and leave both buffers as they
    // were.
    EXPECT_EQ(ReadVersionInfo("C:\\P\\plain.dll", text, company), -1);
    EXPECT_EQ(ReadVersionInfo("C:\\P\\absent.dll", text, company), -1);
    EXPECT_STREQ(text, "kept");
    EXPECT_STREQ(company, "kept");
}

TEST(VersionTextToNumber, HundredthsWithTheRestDropped) {
    struct Row {
        const char* text;
        long long number;
    } rows[] = {{"4.30", 430}, {"4.31", 431}, {"4.305", 430},  {"4.300", 430}, {"4.299", 429},
                {"4.25", 425}, {"4.3", 430},  {"10.00", 1000}, {"0.07", 7},    {"4", 400}};
    for (const Row& r : rows) EXPECT_EQ(VersionTextToNumber(r.text), r.number) << r.text;
}

TEST(GetFileSizeBytes, SizeOrZero) {
    ScopedFake scope;
    scope.fake.AddFile("C:\\P\\f.bin", std::string(226816, 'g'));
    scope.fake.AddFile("C:\\P\\empty.bin", "");
    EXPECT_EQ(GetFileSizeBytes("C:\\P\\f.bin"), 226816);
    EXPECT_EQ(GetFileSizeBytes("C:\\P\\empty.bin"), 0);
    // A missing path gives 0, like an empty file, so 0 cannot tell the two apart.
    EXPECT_EQ(GetFileSizeBytes("C:\\P\\absent.bin"), 0);
    EXPECT_EQ(GetFileSizeBytes(""), 0);
}

}  // namespace
