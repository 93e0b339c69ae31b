#pragma once

#include <windows.h>

#include <functional>

namespace support {

// Polls until the condition holds; false once the time is up.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 30000);

}  // namespace support
