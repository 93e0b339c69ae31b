#include "screen.h"

#include "input.h"
#include "wait.h"

namespace support {

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

RECT RectInParent(HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

namespace {

bool ThreadInfoOf(HWND window, GUITHREADINFO* info)
{
    *info = {};
    info->cbSize = sizeof *info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), info) != FALSE;
}

}  // namespace

HWND FocusedWindow(HWND window)
{
    GUITHREADINFO info;
    return ThreadInfoOf(window, &info) ? info.hwndFocus : nullptr;
}

HWND ActiveWindowOf(HWND window)
{
    GUITHREADINFO info;
    return ThreadInfoOf(window, &info) ? info.hwndActive : nullptr;
}

std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

::testing::AssertionResult DesktopAsMade(Desktop* desktop)
{
    *desktop = {};
    int primaries = 0;
    struct Found {
        Desktop* desktop;
        int* primaries;
    } found = {desktop, &primaries};
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Found*>(data);
            MONITORINFO info = {};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
                found->desktop->primary = info.rcMonitor;
                ++*found->primaries;
            } else {
                found->desktop->others.push_back(info.rcMonitor);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));

    const wchar_t* named = _wgetenv(L"VANTRELL_EXPECTED_MONITORS");
    const int expected = named != nullptr ? _wtoi(named) : 1;
    const int monitors = primaries + static_cast<int>(desktop->others.size());
    // A second screen lies beside the main one, never on top of it.
    bool apart = true;
    RECT overlap;
    for (const RECT& other : desktop->others)
        apart = apart && !IntersectRect(&overlap, &desktop->primary, &other);
    if (primaries == 1 && monitors == expected && apart)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << monitors << " monitors, " << primaries << " of them primary, where the run's screen has " << expected
            << (apart ? "" : ", one on top of the primary") << ":";
    if (primaries == 1)
        failure << " primary " << Describe(desktop->primary);
    for (const RECT& other : desktop->others)
        failure << " other " << Describe(other);
    return failure;
}

std::string Describe(const RECT& rect)
{
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) +
           "," + std::to_string(rect.bottom) + ")";
}

bool IsInside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool OriginOnThisScreen(const Desktop& desktop, const std::vector<Centring>& table, POINT* origin)
{
    const RECT& primary = desktop.primary;
    for (const Centring& centring : table)
        if (centring.screen.cx == primary.right - primary.left && centring.screen.cy == primary.bottom - primary.top) {
            *origin = {primary.left + centring.origin.x, primary.top + centring.origin.y};
            return true;
        }
    return false;
}

bool MakeForeground(HWND window)
{
    auto isForeground = [&] { return GetForegroundWindow() == window; };
    if (isForeground())
        return true;
    SetForegroundWindow(window);
    if (WaitFor(isForeground, 10000))
        return true;
    POINT caption;
    if (FindHitPoint(window, HTCAPTION, &caption))
        ClickAt(caption);
    return WaitFor(isForeground, 10000);
}

namespace {

// Waits until the window's thread has handled everything queued for it so far.
void Answered(HWND window)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result);
}

bool ActiveInItsThread(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndActive == window;
}

}  // namespace

bool SettleInFront(HWND window)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        HWND before = GetForegroundWindow();
        if (!MakeForeground(window))
            continue;
        // Late focus events follow a change of the front window; with none, there are none to wait out.
        if (before != window) {
            DWORD since = GetTickCount();
            WaitFor([&] { return GetForegroundWindow() != window || GetTickCount() - since >= 300; }, 5000);
        }
        // Twice each: an answer can come before the thread has read the focus events the windowing
        // system sent it; the second comes after it has. The window in front before gets them too.
        for (int round = 0; round < 2; ++round) {
            Answered(window);
            if (before != nullptr && before != window && IsWindow(before))
                Answered(before);
        }
        if (GetForegroundWindow() == window && WaitFor([&] { return ActiveInItsThread(window); }, 1000) &&
            GetForegroundWindow() == window)
            return true;
    }
    return false;
}

bool RestoreFromTheTaskBar(HWND window)
{
    if (!MakeForeground(window))
        return false;
    SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    return WaitFor([&] { return !IsIconic(window); }, 20000);
}

bool FindHitPoint(HWND window, LRESULT hitCode, POINT* point)
{
    RECT outer;
    GetWindowRect(window, &outer);
    POINT clientOrigin = {0, 0};
    ClientToScreen(window, &clientOrigin);
    auto hit = [&](LONG x, LONG y) { return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hitCode; };
    // Along the middle of the title bar, which lies between the top edge and the client area.
    const LONG y = (outer.top + clientOrigin.y) / 2;
    LONG right = outer.right - 1;
    while (right >= outer.left && !hit(right, y))
        --right;
    if (right < outer.left)
        return false;
    LONG left = right;
    while (left - 1 >= outer.left && hit(left - 1, y))
        --left;
    LONG top = y, bottom = y, middle = (left + right) / 2;
    while (top - 1 >= outer.top && hit(middle, top - 1))
        --top;
    while (bottom + 1 < clientOrigin.y && hit(middle, bottom + 1))
        ++bottom;
    *point = {middle, (top + bottom) / 2};
    return true;
}

}  // namespace support
