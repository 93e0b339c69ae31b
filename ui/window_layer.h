// Turns window definitions into live windows with push buttons, and gives them
// their behaviour: painting, the key filter, the Tab cycle, focus and clicks.
#pragma once

#include "app/frame.h"

#include <windows.h>

#include <cstddef>

HWND CreateWindowFromDefinition(WindowRow& row, HWND parent, bool modal);
HWND CreateButtonFromDefinition(HWND window, const ButtonDefinition& button, int controlId);
void SetWindowIcon(WindowRow& row, const unsigned char* iconData, std::size_t length);

// Consumes Tab, Shift+Tab, Enter and Esc for the system's windows; false passes the message on.
bool FilterKey(const MSG& msg);

// (screen - size) / 2, truncated toward zero; negative when the window is wider than the screen.
int CentredOrigin(int screenSize, int windowSize);

// The image of the icon entry wanted for a size: the first entry of 16 colours or more
// of that width, or else the last entry. Null (no icon) when the data is malformed or short.
const unsigned char* ChooseIconImage(const unsigned char* iconData, std::size_t length, int wantedWidth,
                                     std::size_t* imageLength);

// A font height (LOGFONT lfHeight) of a screen of the given DPI, as the same font in whole
// points has it at 96 DPI.
int HeightAt96Dpi(int height, int dpi);

// Button indices in Tab cycle order: by Tab order, ties broken with the later-defined first.
// Only tab stops are listed; returns how many were written to order.
int TabCycleOrder(const ButtonDefinition* buttons, int count, int* order);
