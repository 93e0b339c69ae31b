// The main of the test programs that drive the launcher from outside: before any test, each
// says which launcher it drives, its path and its machine, and refuses to run at all on a
// folder that does not hold one (DescribeLauncher). Listing the tests drives nothing.
#include "paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests)) {
        std::string said;
        const bool drivable = support::DescribeLauncher(&said);
        std::printf("%s: %s\n", drivable ? "launcher" : "no launcher to drive", said.c_str());
        std::fflush(stdout);
        if (!drivable)
            return 1;
    }
    return RUN_ALL_TESTS();
}
