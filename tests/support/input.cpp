#include "input.h"

#include "screen.h"
#include "wait.h"

#include <cstdio>

namespace support {

namespace {

INPUT MouseInput(DWORD flags, POINT at)
{
    // Absolute coordinates run from 0 to 65535 across the whole desktop (every monitor, so that
    // a window on a customer display can be clicked too); rounded up so that scaling back lands
    // on the same pixel.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>(((at.x - left) * 65536LL + width - 1) / width);
    input.mi.dy = static_cast<LONG>(((at.y - top) * 65536LL + height - 1) / height);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    return input;
}

// Every event carries the point, so a button event can never land where the cursor was before.
void AddClick(std::vector<INPUT>& inputs, POINT at)
{
    inputs.push_back(MouseInput(MOUSEEVENTF_MOVE, at));
    inputs.push_back(MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, at));
    inputs.push_back(MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, at));
}

void Send(std::vector<INPUT> inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A scan code of 0 is the key's own, as the keyboard layout maps it.
INPUT KeyInput(WORD virtualKey, bool up, WORD scan = 0)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = scan != 0 ? scan : static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    switch (virtualKey) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
    // The right Shift too: a system may record one sent without the flag as the left Shift (its
    // message keeping the scan code 0x36; docs/testing.md says where); with it, as the right one.
    // The virtual key names the right Shift either way.
    case VK_RSHIFT:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    }
    if (up)
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
    return input;
}

void SendKey(WORD virtualKey, bool up, WORD scan = 0)
{
    Send({KeyInput(virtualKey, up, scan)});
}

// The modifier keys as a keyboard sends them: the two Shift keys are two keys, each with its own
// virtual key and scan code.
struct ModifierKey {
    unsigned bit;
    WORD virtualKey;
    WORD scan;
};
constexpr ModifierKey kModifierKeys[] = {{kShift, VK_LSHIFT, 0x2A}, {kRightShift, VK_RSHIFT, 0x36}, {kAlt, VK_MENU, 0x38}};

}  // namespace

bool MoveCursorTo(POINT at)
{
    return WaitFor([&] {
        POINT cursor;
        GetCursorPos(&cursor);
        if (cursor.x == at.x && cursor.y == at.y)
            return true;
        Send({MouseInput(MOUSEEVENTF_MOVE, at)});
        return false;
    }, 10000);
}

void ClickAt(POINT point, int count)
{
    MoveCursorTo(point);
    std::vector<INPUT> inputs;
    for (int i = 0; i < count; ++i)
        AddClick(inputs, point);
    Send(inputs);
}

POINT CentreOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool ClickButton(HWND button, int count)
{
    if (!MakeForeground(GetAncestor(button, GA_ROOT)))
        return false;
    POINT centre = CentreOf(button);
    if (WindowFromPoint(centre) != button)
        return false;
    ClickAt(centre, count);
    return true;
}

namespace {

HWND CaptureOf(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndCapture : nullptr;
}

}  // namespace

::testing::AssertionResult ClickButtonTaken(HWND button)
{
    const HWND root = GetAncestor(button, GA_ROOT);
    const POINT centre = CentreOf(button);
    // A press lost on its way (the front changing under it as a batch tool's console goes) never
    // reached the button, so nothing was clicked: it is pressed once more, and said so.
    for (int attempt = 1;; ++attempt) {
        if (!MakeForeground(root))
            return ::testing::AssertionFailure() << "the button's window could not be brought to the front";
        // A window on its way out may still lie over the button, or take the front again, a moment.
        HWND above = nullptr;
        if (!WaitFor([&] {
                if (GetForegroundWindow() != root)
                    SetForegroundWindow(root);
                return (above = WindowFromPoint(centre)) == button;
            }, 20000)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(above, &owner);
            return ::testing::AssertionFailure() << "the button is covered by a window of class " << ClassOf(above)
                                                 << ", process " << owner;
        }
        MoveCursorTo(centre);
        Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, centre)});
        if (WaitFor([&] { return CaptureOf(button) == button; }, 30000))
            break;
        Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, centre)});
        if (attempt == 2)
            return ::testing::AssertionFailure() << "the press was not taken, twice: the capture is on "
                                                 << CaptureOf(button) << ", the front window is " << GetForegroundWindow();
        std::fprintf(stderr, "note: a press was not taken (the front window is %p); pressing again\n",
                     static_cast<void*>(GetForegroundWindow()));
    }
    Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, centre)});
    // The window may be gone by then: a click can close it.
    if (!WaitFor([&] { return !IsWindow(button) || CaptureOf(button) != button; }, 30000))
        return ::testing::AssertionFailure() << "the release was not taken: the button still holds the capture";
    return ::testing::AssertionSuccess();
}

void DragWithMouse(POINT from, POINT to)
{
    MoveCursorTo(from);
    Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, from)});
    Sleep(50);
    // Moving in steps, as a hand does: the move loop follows each one.
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        POINT at = {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        Send({MouseInput(MOUSEEVENTF_MOVE, at)});
        Sleep(20);
    }
    Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, to)});
}

void ClickEach(const std::vector<POINT>& points)
{
    if (!points.empty())
        MoveCursorTo(points.front());
    std::vector<INPUT> inputs;
    for (POINT point : points)
        AddClick(inputs, point);
    Send(inputs);
}

void PressKey(WORD virtualKey, unsigned modifiers)
{
    auto allDown = [&] {
        for (const ModifierKey& held : kModifierKeys)
            if ((modifiers & held.bit) && GetAsyncKeyState(held.virtualKey) >= 0)
                return false;
        return true;
    };
    // A change of the active window can reset the key state a moment after a modifier went
    // down; it must still be down after a short pause, or it is pressed again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (const ModifierKey& held : kModifierKeys)
            if ((modifiers & held.bit) && GetAsyncKeyState(held.virtualKey) >= 0)
                SendKey(held.virtualKey, false, held.scan);
        WaitFor(allDown, 3000);
        if (modifiers == kNoModifier)
            break;
        Sleep(100);
        if (allDown())
            break;
    }
    SendKey(virtualKey, false);
    SendKey(virtualKey, true);
    for (const ModifierKey& held : kModifierKeys)
        if (modifiers & held.bit)
            SendKey(held.virtualKey, true, held.scan);
}

}  // namespace support
