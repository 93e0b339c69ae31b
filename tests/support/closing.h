// Closing a window of the launcher each way a technician can, with real input.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

namespace support {

enum class CloseWay { Escape, AltF4, CloseBox, SystemMenu };
constexpr CloseWay kCloseWays[] = {CloseWay::Escape, CloseWay::AltF4, CloseWay::CloseBox, CloseWay::SystemMenu};

// "Escape", "AltF4", "CloseBox", "SystemMenu": usable in test names.
const char* NameOf(CloseWay way);
// Gives the input that closes the window (keys after bringing it to the front); does not wait
// for the window to go.
::testing::AssertionResult Close(HWND window, CloseWay way);

}  // namespace support
