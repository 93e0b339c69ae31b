// What both launcher windows promise of their buttons, checked against the table.
#pragma once

#include "buttons.h"

// The window's children are exactly the buttons of the table: class, caption, style, place
// and size in the client area, enabled.
void ExpectButtonsAsDefined(HWND window, const std::vector<support::Button>& table);
