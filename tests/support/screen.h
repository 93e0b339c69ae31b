// What is on the screen: windows, their texts and places, which one is in front, where
// the focus is.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace support {

std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);
// The window rectangle in the parent's client coordinates.
RECT RectInParent(HWND child);
// The window with the keyboard focus in the thread that owns the given window.
HWND FocusedWindow(HWND window);
// The active window of the thread that owns the given window.
HWND ActiveWindowOf(HWND window);
// The child windows, first to last.
std::vector<HWND> ChildrenOf(HWND parent);

// The monitors as this program sees them: the primary one (MONITORINFOF_PRIMARY), the main
// screen, and the others, such as a customer display beside it.
struct Desktop {
    RECT primary;
    std::vector<RECT> others;
};
// The desktop, held to the screens the run was made with: as many monitors as
// VANTRELL_EXPECTED_MONITORS says (the rows of a two-screen layout set it; one when unset), so
// that a row meant for two screens fails on one, and none on top of the primary.
::testing::AssertionResult DesktopAsMade(Desktop* desktop);
// "(left,top)-(right,bottom)", for failure messages.
std::string Describe(const RECT& rect);
// Whether the rectangle lies entirely inside the other.
bool IsInside(const RECT& inner, const RECT& outer);

// The expected top-left corner of a centred window, relative to the primary monitor, for each
// size of it a run may have.
struct Centring {
    SIZE screen;
    POINT origin;
};
// The panel's, of its outer size kPanelSize (buttons.h), on each screen size the runs have: the
// suite's own, and the larger one of the row "centred" (tests/rows.txt).
const std::vector<Centring> kPanelCentring = {{{1024, 768}, {391, 305}}, {{1920, 1080}, {839, 461}}};
// The platform selection window's, of its outer size kPlatformWindowSize, on the same screens.
const std::vector<Centring> kPlatformCentring = {{{1024, 768}, {416, 330}}, {{1920, 1080}, {864, 486}}};
// The origin on this desktop's primary monitor; false when the table has none for its size.
bool OriginOnThisScreen(const Desktop& desktop, const std::vector<Centring>& table, POINT* origin);

// Makes the window the foreground window (clicking its caption if asked nicely fails).
bool MakeForeground(HWND window);
// Brings the window to the front and, when that changed the front, waits until it has stayed
// there a moment; then until its thread and that of the window in front before have handled
// what the change queued for them, and it is active in its own thread. Late focus events of
// the windowing system can otherwise swallow the next key or its modifier, or take the
// activation away in the middle of a timed click.
bool SettleInFront(HWND window);
// Brings a minimised window back as its task-bar button does: to the front, then restored.
// False when it stayed minimised.
bool RestoreFromTheTaskBar(HWND window);
// The centre of the first point of the window's non-client area that answers the hit code
// (HTCLOSE: the close box, HTCAPTION: the title bar).
bool FindHitPoint(HWND window, LRESULT hitCode, POINT* point);

}  // namespace support
