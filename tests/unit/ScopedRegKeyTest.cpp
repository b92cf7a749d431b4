// The registry key owner: every key it opens is closed exactly once, whatever it is
// moved through, and a failed open leaves it holding nothing.
#include <utility>

#include "InstallTestSupport.h"
#include "system/ScopedRegKey.h"

namespace {

TEST(ScopedRegKey, ClosesEachKeyOnceThroughMovesAndReopens) {
    ScopedFake scope;
    scope.fake.SeedValue("HKLM\\A", "", "a");
    scope.fake.SeedValue("HKLM\\B", "", "b");
    {
        ScopedRegKey first;
        ASSERT_EQ(first.Open(kHkeyLocalMachine, "A", kKeyRead), kErrorSuccess);
        ScopedRegKey second(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        EXPECT_EQ(scope.fake.openRegistryKeys, 1);

        ScopedRegKey third;
        ASSERT_EQ(third.Create(kHkeyLocalMachine, "B"), kErrorSuccess);
        third = std::move(second);  // B is closed here, A changes hands
        EXPECT_EQ(scope.fake.openRegistryKeys, 1);

        // Reopening closes what the owner held; a failed open leaves it empty.
        EXPECT_EQ(third.Open(kHkeyLocalMachine, "Missing", kKeyRead), kErrorFileNotFound);
        EXPECT_FALSE(third.IsOpen());
        EXPECT_EQ(scope.fake.openRegistryKeys, 0);
        ASSERT_EQ(third.Open(kHkeyLocalMachine, "B", kKeyRead), kErrorSuccess);
    }
    EXPECT_EQ(scope.fake.openRegistryKeys, 0);
}

}  // namespace
