// What the window layer does on a screen of more than 96 DPI, where the system enlarges fonts
// and title bars but the windows and buttons keep their designed pixels.
#pragma once

#include "ui/window_definition.h"

#include <windows.h>

// The font of every caption: the stock font at the pixel height it has at 96 DPI.
HFONT CaptionFont();
// A font height (LOGFONT lfHeight) of a screen of the given DPI, as the same font in whole
// points has it at 96 DPI.
int HeightAt96Dpi(int height, int dpi);

// Grows the window just enough to hold its buttons when a taller title bar cut them.
void GrowToHoldButtons(HWND window, const WindowDefinition& definition);
