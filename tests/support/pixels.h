// Pixels as the screen shows them, to tell which picture a window draws.
#pragma once

#include <windows.h>

#include <vector>

namespace support {

// The pixels of a device context inside a rectangle, as 0x00RRGGBB values row by row.
std::vector<DWORD> Capture(HDC source, int x, int y, int width, int height);
// The icon drawn at the given size over a plain 0x00RRGGBB background.
std::vector<DWORD> Render(HICON icon, int width, int height, DWORD background);
// The sum of the colour channels' differences, pixel by pixel.
long long Difference(const std::vector<DWORD>& a, const std::vector<DWORD>& b);

}  // namespace support
