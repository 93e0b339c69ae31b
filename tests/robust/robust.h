// Helpers shared by the robustness drivers: what is on the screen, where files really are,
// and the launcher's memory.
#pragma once

#include "bench.h"

#include <set>
#include <string>
#include <vector>

// Visible top-level windows of every process.
std::set<HWND> VisibleTopLevelWindows();

// The full long form of a path, for comparing paths as text.
std::string LongPath(const std::string& path);

// The starts from the given index on.
std::vector<ToolStart> Since(const std::vector<ToolStart>& starts, std::size_t from);

// The launcher's private bytes and working set; false where the system cannot tell.
struct MemoryFigures {
    SIZE_T privateBytes = 0;
    SIZE_T workingSet = 0;
};
bool ReadMemory(HANDLE process, MemoryFigures* figures);

// The tools a click on the button starts: a panel button (platform false) or a button of the
// platform selection window (platform true); empty for the burn-in button and unknown ids.
std::vector<std::string> ToolsOfButton(const Bench& bench, int buttonId, bool platform);

// A number from the environment, or the fallback when it is unset or not a number.
unsigned long EnvironmentNumber(const char* name, unsigned long fallback);

// Brings the window to the front and waits until it has stayed there a moment: late focus
// events of the windowing system can otherwise swallow the next key or its modifier.
bool SettleInFront(HWND window);
