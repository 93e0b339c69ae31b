// Real mouse and keyboard input (SendInput), as a technician's hand gives it.
#pragma once

#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

namespace support {

// Moves the cursor to the point and waits until it is there.
bool MoveCursorTo(POINT at);
// Left clicks at a screen point, count times in one burst of input.
void ClickAt(POINT point, int count = 1);
POINT CentreOf(HWND window);
// Brings the button's window forward, checks nothing covers the button, clicks its centre.
bool ClickButton(HWND button, int count = 1);
// Clicks the button as a hand does, the release sent only once the press was taken (the button
// holds the mouse capture); returns once the release was taken too (the capture is gone), which
// the button does on its way to its click handler. False, with what was seen, if either is not.
::testing::AssertionResult ClickButtonTaken(HWND button);
// Presses the left button at one point, moves in steps to another and releases it there.
void DragWithMouse(POINT from, POINT to);
// One burst of input: the cursor goes to each point in turn and clicks once there.
void ClickEach(const std::vector<POINT>& points);

// kShift is the left Shift, kRightShift the right one: each is pressed as the key itself, with
// its own scan code, as a keyboard sends it.
enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kAlt = 2, kRightShift = 4 };
// Presses and releases a key, holding the modifiers; waits until the held modifiers show down,
// and stay down a moment, before the key, so that the key is never seen without them.
void PressKey(WORD virtualKey, unsigned modifiers = kNoModifier);

}  // namespace support
