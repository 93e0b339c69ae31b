// Linked into each test program that reads the settings of test_settings.h: before main, it
// refuses an environment whose settings of those families it does not take, saying why, so that
// no test runs with them.
#include "test_settings.h"

#include <cstdio>
#include <cstdlib>

namespace {

const bool kTaken = [] {
    const std::string refused = support::RefusedSetting();
    if (!refused.empty()) {
        std::printf("the tests' settings refused: %s\n", refused.c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    return true;
}();

}  // namespace
