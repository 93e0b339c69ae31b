#include "closing.h"

#include "input.h"
#include "screen.h"
#include "wait.h"

namespace support {

namespace {

// The thread is in its menu loop and the menu shows.
bool SystemMenuOpen(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && (info.flags & GUI_INMENUMODE) != 0 &&
           FindWindowW(L"#32768", nullptr) != nullptr;
}

}  // namespace

const char* NameOf(CloseWay way)
{
    switch (way) {
    case CloseWay::Escape: return "Escape";
    case CloseWay::AltF4: return "AltF4";
    case CloseWay::CloseBox: return "CloseBox";
    case CloseWay::SystemMenu: return "SystemMenu";
    }
    return "";
}

::testing::AssertionResult Close(HWND window, CloseWay way)
{
    // Keys go to the front window; a click finds its window by itself.
    if (way != CloseWay::CloseBox && !MakeForeground(window))
        return ::testing::AssertionFailure() << "the window could not be brought to the front for " << NameOf(way);
    switch (way) {
    case CloseWay::Escape:
        PressKey(VK_ESCAPE);
        break;
    case CloseWay::AltF4:
        PressKey(VK_F4, kAlt);
        break;
    case CloseWay::CloseBox: {
        POINT closeBox;
        if (!FindHitPoint(window, HTCLOSE, &closeBox))
            return ::testing::AssertionFailure() << "no close box in the title bar";
        ClickAt(closeBox);
        break;
    }
    case CloseWay::SystemMenu:
        // Alt+Space opens it; C is Close's mnemonic (Up, Enter did not reach Close everywhere).
        PressKey(VK_SPACE, kAlt);
        if (!WaitFor([&] { return SystemMenuOpen(window); }, 30000))
            return ::testing::AssertionFailure() << "Alt+Space opened no system menu";
        PressKey('C');
        break;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace support
