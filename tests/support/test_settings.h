// The settings the test programs themselves read from their environment: what the run's screen
// and system were made with (VANTRELL_EXPECTED_*), the long runs' lengths (VANTRELL_FUZZ_*,
// VANTRELL_SOAK_*) and the drive-root tests' drive (VANTRELL_TEST_*). A program linked with
// refuse_settings refuses to start with a name of these families that none of them reads, or a
// value its setting does not take: a slip would otherwise run it on another screen, code page or
// length than asked, and pass for the wrong reason.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace support {

// Why this environment's settings of those families cannot be taken, or "".
std::string RefusedSetting();

// A setting a long run cannot do without: scripts/long-run always sets it, and holds its default.
// Fails when it is unset.
::testing::AssertionResult LongRunSetting(const wchar_t* name, unsigned long* value);

}  // namespace support
