// What several benchmarks measure by: when a window is ready, bringing it in front and the
// cursor over a button, when a click's tools ran, and how much processor time a process used.
// A step that fails says which it was and what it saw, in `why`.
#pragma once

#include "run_folder.h"

#include <windows.h>

#include <string>
#include <vector>

// Shown, enabled and the focus on the start focus button (kPanelStartFocusId): what a technician
// sees as ready, for the launcher and the minimal program alike.
bool PanelReady(DWORD thread);

// Sets `why` to "step: saw" and returns false.
bool Failed(std::string* why, const std::string& step, const std::string& saw);
// A window for a failure message: its class, caption and process, or "no window".
std::string Described(HWND window);
// What the screen shows: the foreground window, the window under the cursor, the cursor.
std::string Scene();

// Waits until the thread of the window has handled everything queued for it so far.
bool Idle(HWND window, DWORD timeoutMs = 10000);
// support::SettleInFront, saying in `why` what it saw when it fails.
bool SettleInFront(HWND window, std::string* why);
// Moves the cursor over the button's centre, checks the button is what lies there and waits
// until its window has handled the move, so that a timed click does not wait behind it.
bool CursorOver(HWND button, POINT* at, std::string* why);

// The stamps of the starts recorded after the first `before`, once one per expected tool has
// come (in that order) and every tool has ended. A failure names the focus in `window`, the
// launcher's or the minimal program's.
bool NewStamps(support::RunFolder& folder, HWND window, std::size_t before,
               const std::vector<const support::Tool*>& expected, std::vector<long long>* stamps, std::string* why);

// Processor time (user and kernel) the process has used so far, in milliseconds. The system
// counts it in clock ticks (10 to 16 ms), so a short piece of work needs many repetitions.
bool CpuMs(DWORD processId, double* ms);
