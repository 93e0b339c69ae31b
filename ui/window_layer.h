// Turns window definitions into live windows with push buttons, and gives them
// their behaviour: painting, the key filter, the Tab cycle, focus and clicks. Their icons are
// made in ui/window_icons.cpp, their caption font and growth on large DPIs in ui/dpi.cpp.
#pragma once

#include "app/frame.h"

#include <windows.h>

HWND CreateWindowFromDefinition(WindowRow& row, HWND parent, bool modal);
HWND CreateButtonFromDefinition(HWND window, const ButtonDefinition& button, int controlId);

// For the system's windows: consumes Tab and Shift+Tab, which move the focus; Enter and Esc
// only pressed alone, and only as the window's definition allows: Enter with a default button or
// enterMovesFocus, Esc with escCloses. Any other key, Ctrl or Alt held, or a key for a disabled
// window: false, the message goes on.
bool FilterKey(const MSG& msg);

// (screen - size) / 2, truncated toward zero: negative once the window is two or more pixels
// wider than the screen (one pixel wider gives 0).
int CentredOrigin(int screenSize, int windowSize);
