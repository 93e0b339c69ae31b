// Window loading, modal windows and icons, with real windows and direct calls.
#include "app/frame.h"
#include "launch/tool_launcher.h"
#include "ui/window_loading.h"
#include "ui/window_definition.h"
#include "support/buttons.h"
#include "support/wait.h"
#include "support/call_log.h"
#include "support/screen.h"
#include "support/text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <functional>
#include <iterator>
#include <tuple>
#include <vector>

namespace {

HWND WindowOf(const WindowDefinition& definition)
{
    return RowOf(definition)->instance.window;
}

// Runs an action from inside the modal loop that LoadWindow is about to enter; the
// timer may fire while the window is still being built, so it waits for the loop.
const WindowDefinition* modalWindow = nullptr;
std::function<void()> insideModalLoop;

void CALLBACK RunInsideModalLoop(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (ModalMarker != modalWindow)
        return;
    KillTimer(nullptr, timer);
    insideModalLoop();
}

bool LoadModalAndRun(const WindowDefinition& window, std::function<void()> action)
{
    modalWindow = &window;
    insideModalLoop = std::move(action);
    SetTimer(nullptr, 0, 10, RunInsideModalLoop);
    return LoadWindow(window, nullptr, true);
}

// Counts the destructions of one window.
HWND watchedWindow = nullptr;
int destroyedCount = 0;

LRESULT CALLBACK WatchDestruction(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == watchedWindow)
        ++destroyedCount;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class WindowLoading : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool prepared = false;  // once per process, for every suite that stands on this one
        if (prepared)
            return;
        prepared = true;
        InitRunDirectory();
        CreateHiddenOwner();
        MakeDefinitionsReady();
    }

    void SetUp() override { ASSERT_TRUE(LoadWindow(窗口_测试面板)); }

    void TearDown() override
    {
        for (WindowRow& row : WindowRegistry)
            if (IsLive(row))
                UnloadWindow(*row.definition, true);
    }

    HWND Panel() const { return WindowOf(窗口_测试面板); }
};

TEST_F(WindowLoading, ModalWindowDisablesThePanelUntilItIsUnloaded)
{
    bool panelEnabledMeanwhile = true;
    HWND platform = nullptr, owner = nullptr;
    EXPECT_TRUE(LoadModalAndRun(窗口_平台选择, [&] {
        platform = WindowOf(窗口_平台选择);
        owner = GetWindow(platform, GW_OWNER);
        panelEnabledMeanwhile = IsWindowEnabled(Panel()) != FALSE;
        UnloadWindow(窗口_平台选择);
    }));
    EXPECT_FALSE(panelEnabledMeanwhile);
    EXPECT_EQ(owner, HiddenOwner);
    EXPECT_FALSE(IsWindow(platform));
    EXPECT_FALSE(IsLive(*RowOf(窗口_平台选择)));
    EXPECT_TRUE(IsWindowEnabled(Panel()));
    EXPECT_EQ(ModalMarker, nullptr);
}

TEST_F(WindowLoading, TwoUnloadsBeforeTheFirstRequestDestroyTheWindowOnce)
{
    HHOOK hook = SetWindowsHookExA(WH_CBT, WatchDestruction, nullptr, GetCurrentThreadId());
    destroyedCount = 0;
    EXPECT_TRUE(LoadModalAndRun(窗口_平台选择, [] {
        watchedWindow = WindowOf(窗口_平台选择);
        UnloadWindow(窗口_平台选择);
        UnloadWindow(窗口_平台选择);
    }));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);  // the second request, if it were still to come
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(destroyedCount, 1);
    EXPECT_TRUE(IsWindowEnabled(Panel()));
}

TEST_F(WindowLoading, AWindowAlreadyDisabledStaysDisabledWhenTheModalWindowGoes)
{
    EnableWindow(Panel(), FALSE);
    EXPECT_TRUE(LoadModalAndRun(窗口_平台选择, [] { UnloadWindow(窗口_平台选择); }));
    EXPECT_FALSE(IsWindowEnabled(Panel()));
}

TEST_F(WindowLoading, ClosingTheModalWindowEnablesThePanelBeforeTheWindowGoes)
{
    HHOOK hook = SetWindowsHookExA(WH_CBT, [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == watchedWindow)
            destroyedCount = IsWindowEnabled(WindowOf(窗口_测试面板)) ? 1 : -1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }, nullptr, GetCurrentThreadId());
    destroyedCount = 0;
    EXPECT_TRUE(LoadModalAndRun(窗口_平台选择, [] {
        watchedWindow = WindowOf(窗口_平台选择);
        PostMessageA(watchedWindow, WM_CLOSE, 0, 0);
    }));
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(destroyedCount, 1) << "the panel must be enabled again before the window is destroyed";
    EXPECT_FALSE(IsLive(*RowOf(窗口_平台选择)));
}

TEST_F(WindowLoading, LoadingAnOpenModalWindowAgainRestoresItAndRunsNoSecondLoop)
{
    int platformWindows = -1;
    bool secondLoad = false, iconicAfter = true;
    EXPECT_TRUE(LoadModalAndRun(窗口_平台选择, [&] {
        HWND platform = WindowOf(窗口_平台选择);
        ShowWindow(platform, SW_MINIMIZE);
        secondLoad = LoadWindow(窗口_平台选择, nullptr, true);  // returns at once
        iconicAfter = IsIconic(platform) != FALSE;
        platformWindows = 0;
        EnumThreadWindows(GetCurrentThreadId(), [](HWND window, LPARAM count) -> BOOL {
            wchar_t caption[64];
            GetWindowTextW(window, caption, 64);
            *reinterpret_cast<int*>(count) += std::wcscmp(caption, L"CPU平台选择") == 0;
            return TRUE;
        }, reinterpret_cast<LPARAM>(&platformWindows));
        UnloadWindow(窗口_平台选择);
    }));
    EXPECT_TRUE(secondLoad);
    EXPECT_FALSE(iconicAfter);
    EXPECT_EQ(platformWindows, 1);
}

// A second load of an open window that is not minimised makes it the active window, built once.
TEST_F(WindowLoading, LoadingAnOpenWindowAgainActivatesIt)
{
    ASSERT_TRUE(LoadWindow(窗口_平台选择));  // not modal: no loop to wait in
    HWND platform = WindowOf(窗口_平台选择);
    SetActiveWindow(Panel());
    ASSERT_EQ(GetActiveWindow(), Panel());
    EXPECT_TRUE(LoadWindow(窗口_平台选择));
    EXPECT_EQ(WindowOf(窗口_平台选择), platform) << "built again";
    EXPECT_EQ(GetActiveWindow(), platform) << "the active window is " << GetActiveWindow();
}

// One whose unload is asked for but not yet carried out goes at once, and the load builds it
// afresh.
TEST_F(WindowLoading, LoadingAWindowOnItsWayOutBuildsItAfresh)
{
    ASSERT_TRUE(LoadWindow(窗口_平台选择));
    HWND old = WindowOf(窗口_平台选择);
    UnloadWindow(窗口_平台选择);  // a posted request, not yet taken
    ASSERT_TRUE(IsWindow(old));
    EXPECT_TRUE(LoadWindow(窗口_平台选择));
    EXPECT_FALSE(IsWindow(old)) << "the window on its way out stayed";
    HWND rebuilt = WindowOf(窗口_平台选择);
    EXPECT_TRUE(rebuilt != nullptr && IsWindow(rebuilt)) << "no window was built again";
    ProcessWaitingMessages();  // the old request, for a window already gone
    EXPECT_TRUE(IsWindow(rebuilt)) << "the old unload request took the new window";
}

// Each refused modal load is made while the panel is there: the panel stays as enabled as it
// was, and no platform window is built.
TEST_F(WindowLoading, AFailedLoadLeavesNothingDisabled)
{
    WindowDefinition unknown = 窗口_平台选择;  // same data, but no row of the registry
    const HWND panel = Panel();
    const struct {
        const char* what;
        const WindowDefinition& window;
        const WindowDefinition* owner;
    } refusals[] = {
        {"a window with no row", unknown, nullptr},
        {"an owner with no row", 窗口_平台选择, &unknown},
        {"an owner not loaded", 窗口_平台选择, &窗口_平台选择},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        EXPECT_FALSE(LoadWindow(refusal.window, refusal.owner, true));
        EXPECT_EQ(Panel(), panel) << "the panel was replaced";
        EXPECT_TRUE(IsWindowEnabled(panel)) << "the panel stayed disabled";
        EXPECT_FALSE(IsLive(*RowOf(窗口_平台选择))) << "a platform window was built";
    }

    UnloadWindow(窗口_测试面板, true);
    EXPECT_FALSE(LoadWindow(窗口_平台选择, &窗口_测试面板, true));  // its owner is not loaded
    EXPECT_FALSE(IsLive(*RowOf(窗口_平台选择)));
    ASSERT_TRUE(LoadWindow(窗口_测试面板));
}

TEST_F(WindowLoading, EachLoadBuildsTheWindowAfresh)
{
    for (int i = 0; i < 3; ++i) {
        HWND platform = nullptr;
        EXPECT_TRUE(LoadModalAndRun(窗口_平台选择, [&] {
            platform = WindowOf(窗口_平台选择);
            SetWindowTextA(platform, "changed");
            MoveWindow(platform, 0, 0, 300, 300, TRUE);
            UnloadWindow(窗口_平台选择);
        }));
        EXPECT_FALSE(IsWindow(platform));
    }
    EXPECT_TRUE(LoadModalAndRun(窗口_平台选择, [] {
        HWND platform = WindowOf(窗口_平台选择);
        wchar_t caption[64];
        GetWindowTextW(platform, caption, 64);
        RECT outer;
        GetWindowRect(platform, &outer);
        EXPECT_STREQ(caption, L"CPU平台选择");
        EXPECT_EQ(outer.right - outer.left, support::kPlatformWindowSize.cx);
        EXPECT_EQ(outer.bottom - outer.top, support::kPlatformWindowSize.cy);
        UnloadWindow(窗口_平台选择);
    }));
}

// A window built from a definition of the test's own, as the launcher builds its windows, in a
// row outside the registry.
class BuiltWindow {
public:
    explicit BuiltWindow(const WindowDefinition& definition) : row_{&definition, {}}
    {
        BuildWindow(row_, nullptr, false);
    }
    ~BuiltWindow()
    {
        if (IsLive(row_))
            DestroyWindow(row_.instance.window);
    }
    BuiltWindow(const BuiltWindow&) = delete;
    BuiltWindow& operator=(const BuiltWindow&) = delete;

    HWND Window() const { return row_.instance.window; }
    SIZE Outer() const
    {
        RECT outer;
        GetWindowRect(Window(), &outer);
        return {outer.right - outer.left, outer.bottom - outer.top};
    }
    SIZE Client() const
    {
        RECT client;
        GetClientRect(Window(), &client);
        return {client.right, client.bottom};
    }

private:
    WindowRow row_;
};

std::string SizeText(SIZE size)
{
    return std::to_string(size.cx) + "x" + std::to_string(size.cy);
}

// Two buttons: the topmost starts 8 pixels down, the leftmost 12 across (the margins the window
// keeps round them), the lowest ends 78 down, the rightmost 190 across.
constexpr ButtonDefinition kGrowthButtons[] = {
    PlainButton("upper", L"upper", 12, 8, 100, 30, nullptr),
    PlainButton("lower", L"lower", 130, 48, 60, 30, nullptr),
};
constexpr int kHoldingWidth = 190 + 12, kHoldingHeight = 78 + 8;  // the client area with both margins

struct GrowthCase {
    const char* name;
    SIZE designed;  // the client area the designed outer size leaves
    SIZE built;     // the client area of the built window
};

const GrowthCase kGrowthCases[] = {
    {"fits", {kHoldingWidth + 16, kHoldingHeight + 16}, {kHoldingWidth + 16, kHoldingHeight + 16}},
    {"whole, margins short", {kHoldingWidth - 6, kHoldingHeight - 4}, {kHoldingWidth - 6, kHoldingHeight - 4}},
    {"too short", {kHoldingWidth + 16, 60}, {kHoldingWidth + 16, kHoldingHeight}},
    {"too narrow", {150, kHoldingHeight + 16}, {kHoldingWidth, kHoldingHeight + 16}},
    {"too short and too narrow", {150, 60}, {kHoldingWidth, kHoldingHeight}},
};

// Where a title bar grown with the DPI leaves a client area that cuts the buttons, the window
// grows by just what holds them with the margins; a window whose buttons are whole keeps its
// designed outer size. The cut is made here by a designed size that is too small.
TEST_F(WindowLoading, AWindowGrowsJustEnoughToHoldTheButtonsItsSizeCuts)
{
    WindowDefinition definition = PlainWindow("growth", L"growth", 400, 300, 窗口_测试面板.icon,
                                              窗口_测试面板.iconLength, kGrowthButtons, 0);
    // The frame and title bar such a window has: measured on one without buttons, which never grows.
    SIZE frame;
    {
        BuiltWindow bare(definition);
        ASSERT_NE(bare.Window(), nullptr);
        frame = {bare.Outer().cx - bare.Client().cx, bare.Outer().cy - bare.Client().cy};
    }
    definition.buttonCount = 2;
    for (const GrowthCase& growth : kGrowthCases) {
        SCOPED_TRACE(growth.name);
        definition.width = frame.cx + growth.designed.cx;
        definition.height = frame.cy + growth.designed.cy;
        BuiltWindow window(definition);
        ASSERT_NE(window.Window(), nullptr);
        EXPECT_EQ(SizeText(window.Client()), SizeText(growth.built))
            << "client area of a window designed " << SizeText({definition.width, definition.height})
            << " outside, " << SizeText(growth.designed) << " inside";
        EXPECT_EQ(SizeText(window.Outer()), SizeText({frame.cx + growth.built.cx, frame.cy + growth.built.cy}))
            << "outer size";
    }
}

// Presses of the buttons of the key test's window.
int pressedCount = 0;
void CountPress()
{
    ++pressedCount;
}

constexpr ButtonDefinition AsDefault(ButtonDefinition button)
{
    button.defaultButton = true;
    return button;
}

// Tab moves the focus between the two, Enter presses the default one, Esc closes the window.
constexpr ButtonDefinition kKeyButtons[] = {
    AsDefault(PlainButton("default", L"default", 12, 8, 80, 30, CountPress)),
    PlainButton("other", L"other", 100, 8, 80, 30, CountPress),
};

enum KeyModifier : unsigned { kPlain = 0, kShiftHeld = 1, kCtrlHeld = 2, kAltHeld = 4 };
// What a key did, as the test sees it.
constexpr char kNothing[] = "nothing", kMovesTheFocus[] = "moved the focus", kCloses[] = "closed the window",
               kPresses[] = "pressed a button";

struct KeyCase {
    const char* name;
    WORD key;
    unsigned modifiers;
    const char* effect;
    bool toDisabledButton = false;  // posted to the other button, disabled, not the focused one
};

const KeyCase kKeyCases[] = {
    // Alone, each key does what the window's definition allows: so the key reaches the filter.
    {"Tab", VK_TAB, kPlain, kMovesTheFocus},
    {"Esc", VK_ESCAPE, kPlain, kCloses},
    {"Enter", VK_RETURN, kPlain, kPresses},
    // With Ctrl or Alt held the filter leaves them to the button, which ignores them.
    {"Ctrl+Tab", VK_TAB, kCtrlHeld, kNothing},
    {"Ctrl+Shift+Tab", VK_TAB, kCtrlHeld | kShiftHeld, kNothing},
    {"Ctrl+Esc", VK_ESCAPE, kCtrlHeld, kNothing},
    {"Ctrl+Enter", VK_RETURN, kCtrlHeld, kNothing},
    {"Alt+Tab", VK_TAB, kAltHeld, kNothing},
    {"Alt+Shift+Tab", VK_TAB, kAltHeld | kShiftHeld, kNothing},
    {"Alt+Esc", VK_ESCAPE, kAltHeld, kNothing},
    {"Alt+Enter", VK_RETURN, kAltHeld, kNothing},
    // A key aimed at a disabled button is not the filter's either.
    {"Esc to a disabled button", VK_ESCAPE, kPlain, kNothing, true},
    {"Enter to a disabled button", VK_RETURN, kPlain, kNothing, true},
};

// The thread's key state with the modifiers down, both the generic and the left key, as the
// system keeps them while a hand holds them; the keys and mouse buttons otherwise all up.
void HoldModifiers(unsigned modifiers)
{
    BYTE state[256] = {};
    const struct {
        unsigned bit;
        BYTE keys[2];
    } kModifierKeys[] = {{kShiftHeld, {VK_SHIFT, VK_LSHIFT}}, {kCtrlHeld, {VK_CONTROL, VK_LCONTROL}},
                         {kAltHeld, {VK_MENU, VK_LMENU}}};
    for (const auto& modifier : kModifierKeys)
        if (modifiers & modifier.bit)
            for (BYTE key : modifier.keys)
                state[key] = 0x80;
    SetKeyboardState(state);
}

// The keys that reach a button past the filter, counted by a window procedure put before its own.
WNDPROC buttonProcedure = nullptr;
int keysAtTheButton = 0;

LRESULT CALLBACK CountKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        ++keysAtTheButton;
    return CallWindowProcW(buttonProcedure, window, message, wParam, lParam);
}

bool ModifiersShowDown(unsigned modifiers)
{
    return (!(modifiers & kShiftHeld) || GetKeyState(VK_SHIFT) < 0) &&
           (!(modifiers & kCtrlHeld) || GetKeyState(VK_CONTROL) < 0) &&
           (!(modifiers & kAltHeld) || GetKeyState(VK_MENU) < 0);
}

// The key filter reads the modifiers held as the key is taken: Tab, Esc and Enter with Ctrl or Alt
// are the button's, which does nothing with them; so are keys aimed at a disabled button. Each
// key goes to the focused button (or the disabled one) as the system posts it (with Alt, as a
// system key), and the launcher's own loop takes it: a key the filter takes never reaches the
// button, one it passes on does.
TEST_F(WindowLoading, TabEscAndEnterWithCtrlOrAltArePassedOn)
{
    for (const KeyCase& keyCase : kKeyCases) {
        SCOPED_TRACE(keyCase.name);
        BuiltWindow window(PlainWindow("keys", L"keys", 220, 90, 窗口_测试面板.icon, 窗口_测试面板.iconLength,
                                       kKeyButtons, std::size(kKeyButtons)));
        ASSERT_NE(window.Window(), nullptr);
        HWND focused = GetDlgItem(window.Window(), ControlId(0));
        HWND target = focused;
        if (keyCase.toDisabledButton) {
            target = GetDlgItem(window.Window(), ControlId(1));
            EnableWindow(target, FALSE);
        }
        SetForegroundWindow(window.Window());
        SetFocus(focused);
        // The activation's late notices may reset the thread's key state; they come first.
        ASSERT_TRUE(support::WaitFor([&] {
            ProcessWaitingMessages();
            return GetForegroundWindow() == window.Window() && GetFocus() == focused;
        }, 5000)) << "the window never came to the front with the focus on its default button";
        pressedCount = 0;
        keysAtTheButton = 0;
        buttonProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountKeys)));

        HoldModifiers(keyCase.modifiers);
        const bool alt = (keyCase.modifiers & kAltHeld) != 0;
        LPARAM keyData = 1 | static_cast<LPARAM>(MapVirtualKeyW(keyCase.key, MAPVK_VK_TO_VSC)) << 16;
        if (alt)
            keyData |= LPARAM(1) << 29;  // the context code: Alt is down
        PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, keyCase.key, keyData);
        ProcessWaitingMessages();
        const bool held = ModifiersShowDown(keyCase.modifiers);
        HoldModifiers(kPlain);
        ASSERT_TRUE(held) << "the thread's key state lost the modifiers while the key was taken";

        std::string effect;
        if (!IsWindow(window.Window()))
            effect = kCloses;
        else if (GetFocus() != focused)
            effect = kMovesTheFocus;
        if (pressedCount > 0)
            effect += (effect.empty() ? "" : ", ") + std::string(kPresses);
        EXPECT_EQ(effect.empty() ? kNothing : effect, keyCase.effect)
            << "the focus on control " << GetDlgCtrlID(GetFocus()) << ", " << pressedCount << " presses";
        EXPECT_EQ(keysAtTheButton > 0, keyCase.effect == kNothing)
            << "the key " << (keysAtTheButton > 0 ? "reached" : "never reached") << " the button";
    }
}

// With no button focused, Tab goes to the first button of the cycle and Shift+Tab to the last.
TEST_F(WindowLoading, TabAndShiftTabWithNoButtonFocusedGoToTheEndsOfTheCycle)
{
    int order[kMaxButtons];
    const int count = TabCycleOrder(kKeyButtons, static_cast<int>(std::size(kKeyButtons)), order);
    ASSERT_EQ(count, 2);
    for (const auto& [name, modifiers, index] : {std::tuple{"Tab", kPlain, order[0]},
                                                 std::tuple{"Shift+Tab", kShiftHeld, order[count - 1]}}) {
        SCOPED_TRACE(name);
        BuiltWindow window(PlainWindow("keys", L"keys", 220, 90, 窗口_测试面板.icon, 窗口_测试面板.iconLength,
                                       kKeyButtons, std::size(kKeyButtons)));
        ASSERT_NE(window.Window(), nullptr);
        SetForegroundWindow(window.Window());
        ASSERT_TRUE(support::WaitFor([&] {
            ProcessWaitingMessages();
            return GetForegroundWindow() == window.Window();
        }, 5000)) << "the window never came to the front";
        SetFocus(nullptr);
        ASSERT_EQ(GetFocus(), nullptr);

        HoldModifiers(modifiers);
        PostMessageW(window.Window(), WM_KEYDOWN, VK_TAB,
                     1 | static_cast<LPARAM>(MapVirtualKeyW(VK_TAB, MAPVK_VK_TO_VSC)) << 16);
        ProcessWaitingMessages();
        HoldModifiers(kPlain);
        EXPECT_EQ(GetFocus(), GetDlgItem(window.Window(), ControlId(index)))
            << "the focus on control " << GetDlgCtrlID(GetFocus());
    }
}

// Tab and Shift+Tab pass over a button that is hidden or disabled now, whatever its definition
// says: on the panel, from its start button, the next of the cycle is taken out of reach.
TEST_F(WindowLoading, TabAndShiftTabPassOverAHiddenOrADisabledButton)
{
    const int start = support::kPanelStartFocusId;
    const int skipped = support::NextInTabCycle(start, +1);
    const int beyond = support::NextInTabCycle(skipped, +1);
    const struct {
        const char* name;
        void (*takeOutOfReach)(HWND button);
    } kWays[] = {
        {"hidden", [](HWND button) { ShowWindow(button, SW_HIDE); }},
        {"disabled", [](HWND button) { EnableWindow(button, FALSE); }},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        if (!IsLive(*RowOf(窗口_测试面板))) {
            ASSERT_TRUE(LoadWindow(窗口_测试面板));
        }
        way.takeOutOfReach(GetDlgItem(Panel(), skipped));
        SetForegroundWindow(Panel());
        ASSERT_TRUE(support::WaitFor([&] {
            ProcessWaitingMessages();
            return GetForegroundWindow() == Panel();
        }, 5000)) << "the panel never came to the front";
        for (const auto& [keys, modifiers, from, to] :
             {std::tuple{"Tab", kPlain, start, beyond}, std::tuple{"Shift+Tab", kShiftHeld, beyond, start}}) {
            SetFocus(GetDlgItem(Panel(), from));
            HoldModifiers(modifiers);
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB,
                         1 | static_cast<LPARAM>(MapVirtualKeyW(VK_TAB, MAPVK_VK_TO_VSC)) << 16);
            ProcessWaitingMessages();
            HoldModifiers(kPlain);
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), to) << keys << " from control " << from;
        }
        UnloadWindow(窗口_测试面板, true);
    }
}

// The bottom-up 32-bit pixels of an icon's colour image.
std::vector<unsigned char> PixelsOf(HICON icon)
{
    ICONINFO info = {};
    if (icon == nullptr || !GetIconInfo(icon, &info))
        return {};
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = 128;
    format.bmiHeader.biHeight = 128;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(128 * 128 * 4);
    HDC dc = GetDC(nullptr);
    int rows = GetDIBits(dc, info.hbmColor, 0, 128, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return rows == 128 ? pixels : std::vector<unsigned char>{};
}

TEST_F(WindowLoading, EachWindowHasBigAndSmallIconsMadeFromItsOwnData)
{
    ASSERT_TRUE(LoadWindow(窗口_平台选择));  // not modal: no loop to wait in
    std::vector<unsigned char> pictures[2];
    int i = 0;
    for (const WindowDefinition* definition : {&窗口_测试面板, &窗口_平台选择}) {
        const unsigned char* filePixels = definition->icon + 22 + 40;
        std::vector<unsigned char> expected(filePixels, filePixels + 128 * 128 * 4);
        for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
            HICON icon = reinterpret_cast<HICON>(SendMessageA(WindowOf(*definition), WM_GETICON, which, 0));
            ASSERT_NE(icon, nullptr) << definition->name << " " << which;
            std::vector<unsigned char> pixels = PixelsOf(icon);
            EXPECT_TRUE(pixels == expected) << definition->name << " " << which;
        }
        pictures[i++] = expected;
    }
    EXPECT_FALSE(pictures[0] == pictures[1]);
}

// What both windows share through their class and system menu: the arrow over their
// background, which otherwise keeps whatever shape the pointer last had; no background brush,
// since the window paints its background itself (a brush would flash at every repaint); and
// Move in the system menu, as both are movable.
TEST_F(WindowLoading, BothWindowsShowTheArrowPaintNoBrushAndCanBeMoved)
{
    ASSERT_TRUE(LoadWindow(窗口_平台选择));  // not modal: no loop to wait in
    for (const WindowDefinition* definition : {&窗口_测试面板, &窗口_平台选择}) {
        SCOPED_TRACE(definition->name);
        HWND window = WindowOf(*definition);
        EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)),
                  LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)), GetStockObject(NULL_BRUSH));
        EXPECT_NE(GetMenuState(GetSystemMenu(window, FALSE), SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1))
            << "no Move in the system menu";
    }
}

// A quit that waits in the queue when a window is about to be built stays there, for the loop
// that is to end on it: the messages handed on before the build leave it.
TEST_F(WindowLoading, AQuitWaitingWhenAWindowIsBuiltStaysForItsLoop)
{
    PostQuitMessage(3);
    ASSERT_TRUE(LoadWindow(窗口_平台选择));  // not modal: no loop to end
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was taken and lost";
    EXPECT_EQ(msg.wParam, 3u);
}

// Unloading a window that is not loaded cannot go on: a message, then exit code -1.
constexpr char kUnloadUnloaded[] = "--unload-a-window-that-is-not-loaded";

// The system's 3D face colour, set for the test and put back afterwards.
class FaceColour {
public:
    explicit FaceColour(COLORREF colour) : old_(GetSysColor(COLOR_3DFACE)) { Set(colour); }
    ~FaceColour() { Set(old_); }

private:
    static void Set(COLORREF colour)
    {
        const INT element = COLOR_3DFACE;
        SetSysColors(1, &element, &colour);
    }
    COLORREF old_;
};

TEST_F(WindowLoading, ThePanelPaintsItsBackgroundInTheFaceColourOfTheMoment)
{
    auto backgroundAfterRepaint = [&] {
        RedrawWindow(Panel(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = GetDC(Panel());
        COLORREF pixel = GetPixel(dc, 4, 4);  // no button covers it
        ReleaseDC(Panel(), dc);
        return pixel;
    };
    EXPECT_EQ(backgroundAfterRepaint(), GetSysColor(COLOR_3DFACE));
    for (COLORREF colour : {RGB(0x20, 0x80, 0x40), RGB(0xC0, 0x40, 0x90)}) {
        FaceColour changed(colour);
        EXPECT_EQ(backgroundAfterRepaint(), colour);
    }
}

// How many more GDI objects the process can make: solid brushes made until the system refuses
// one, then deleted again. Each object the process holds takes one from it, so its fall counts
// what the code keeps, also where GetGuiResources counts nothing.
int GdiHeadroom()
{
    std::vector<HBRUSH> probes;
    for (HBRUSH brush; (brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56))) != nullptr;)
        probes.push_back(brush);
    for (HBRUSH brush : probes)
        DeleteObject(brush);
    return static_cast<int>(probes.size());
}

int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A day's use paints both windows and opens the platform window again and again; above 96 DPI
// each window's captions take a font made for them. None of it may keep a GDI object: Windows
// stops a process at 10,000. Run on the DPI that VANTRELL_EXPECTED_DPI names, where it is set.
TEST_F(WindowLoading, PaintsAndPlatformWindowCyclesKeepNoGdiObjects)
{
    const int dpi = ScreenDpi();
    if (const char* expected = std::getenv("VANTRELL_EXPECTED_DPI"); expected != nullptr && *expected != '\0') {
        ASSERT_EQ(dpi, std::atoi(expected)) << "the screen's DPI";
    }

    auto paint = [](HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); };
    auto use = [&](int cycles) {
        for (int i = 0; i < cycles; ++i) {
            paint(Panel());
            ASSERT_TRUE(LoadModalAndRun(窗口_平台选择, [&] {
                paint(WindowOf(窗口_平台选择));
                UnloadWindow(窗口_平台选择);
            }));
        }
    };
    constexpr int kWarmUp = 10, kCycles = 200;
    ASSERT_NO_FATAL_FAILURE(use(kWarmUp));
    const int afterWarmUp = GdiHeadroom();
    ASSERT_EQ(GdiHeadroom(), afterWarmUp) << "the headroom changed with nothing done, so it cannot count what is kept";
    ASSERT_NO_FATAL_FAILURE(use(kCycles));
    const int atEnd = GdiHeadroom();
    std::printf("at %d DPI, room for %d more GDI objects after %d cycles of paints and the platform window, %d after %d more\n",
                dpi, afterWarmUp, kWarmUp, atEnd, kCycles);
    EXPECT_EQ(afterWarmUp - atEnd, 0) << "GDI objects kept over " << kCycles << " cycles";
}

// A click on the keyboard button, posted the way the button itself reports it.
void PostKeyboardClick(HWND panel)
{
    HWND button = GetDlgItem(panel, support::kKeyboardId);
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(support::kKeyboardId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Posts a click while the platform selection window is being created.
HWND clickTarget = nullptr;
LRESULT CALLBACK ClickDuringCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && clickTarget != nullptr) {
        PostKeyboardClick(clickTarget);
        clickTarget = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A launch takes two text blocks; counting them, with the call recorder loaded into this test
// program, shows whether the click's handler ran.
std::size_t Allocations()
{
    static support::RecordedHere recorded;
    return support::CallsNamed(recorded.Calls(), {L"HeapAlloc"}).size();
}

// Only a button's click runs a handler: a command that comes from no button (a menu or an
// accelerator names no control), one that is no click, or one that names an id no button has
// runs none. The click itself, first, shows that a handler would run.
TEST_F(WindowLoading, OnlyAButtonsClickRunsAHandler)
{
    struct CommandCase {
        const char* what;
        int id;
        WORD notification;
        bool fromTheButton;  // else lParam names no control
        std::size_t allocations;
    };
    const int keyboard = support::kKeyboardId;
    const int pastTheLast = ControlId(static_cast<int>(support::kPanelButtons.size()));
    const CommandCase kCommands[] = {
        {"a click of 键盘测试", keyboard, BN_CLICKED, true, 2},
        {"a command of 键盘测试's id from no control", keyboard, BN_CLICKED, false, 0},
        {"a double click of 键盘测试", keyboard, BN_DOUBLECLICKED, true, 0},
        {"a click naming an id between two buttons' ids", keyboard + 1, BN_CLICKED, true, 0},
        {"a click naming the id after the last button's", pastTheLast, BN_CLICKED, true, 0},
        {"a click naming the id before the first button's", ControlId(0) - kControlIdStep, BN_CLICKED, true, 0},
    };
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(testing::Message() << c.what << " (" << c.id << ")");
        const std::size_t before = Allocations();
        HWND button = GetDlgItem(Panel(), keyboard);
        PostMessageW(Panel(), WM_COMMAND, MAKEWPARAM(c.id, c.notification),
                     c.fromTheButton ? reinterpret_cast<LPARAM>(button) : 0);
        ProcessWaitingMessages();
        EXPECT_EQ(Allocations() - before, c.allocations) << "text blocks made: a launch makes 2";
    }
}

TEST_F(WindowLoading, AClickWaitingBeforeALoadIsHandledOneArrivingDuringItIsDropped)
{
    const std::size_t atStart = Allocations();
    PostKeyboardClick(Panel());
    clickTarget = Panel();
    HHOOK hook = SetWindowsHookExA(WH_CBT, ClickDuringCreation, nullptr, GetCurrentThreadId());
    std::size_t beforeTheLoop = 0;
    EXPECT_TRUE(LoadModalAndRun(窗口_平台选择, [&] {
        beforeTheLoop = Allocations();
        UnloadWindow(窗口_平台选择);
    }));
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(clickTarget, nullptr) << "no window was created";
    EXPECT_EQ(beforeTheLoop - atStart, 2u) << "the click waiting before the load was not handled";
    ProcessWaitingMessages();
    EXPECT_EQ(Allocations() - atStart, 2u) << "the click made during the load was kept for later";
}

TEST(FatalError, UnloadingAWindowThatIsNotLoadedEndsTheProcessWithMinusOne)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" " + kUnloadUnloaded;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));

    struct Search {
        DWORD processId;
        HWND box;
    } search = {process.dwProcessId, nullptr};
    support::WaitFor([&] {
        EnumWindows([](HWND window, LPARAM found) -> BOOL {
            Search* s = reinterpret_cast<Search*>(found);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char className[16];
            GetClassNameA(window, className, sizeof className);
            if (owner == s->processId && IsWindowVisible(window) && std::strcmp(className, "#32770") == 0)
                s->box = window;
            return s->box == nullptr;
        }, reinterpret_cast<LPARAM>(&search));
        return search.box != nullptr;
    }, 10000);
    if (search.box == nullptr) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        FAIL() << "no error message appeared within 10 s; the process "
               << (exitCode == STILL_ACTIVE ? std::string("still ran") : "had ended with exit code " + std::to_string(exitCode));
    }
    EXPECT_EQ(GetWindow(search.box, GW_OWNER), nullptr);
    // What the box says, in the launcher's words on any system language.
    EXPECT_EQ(support::TextOf(search.box), L"Vantrell");
    std::string texts;
    bool said = false, iconShown = false;
    for (HWND child : support::ChildrenOf(search.box)) {
        const std::wstring text = support::TextOf(child);
        texts += " \"" + support::Utf8(text) + "\"";
        said = said || text == L"要关闭的窗口不存在或未加载，程序无法继续运行。";
        iconShown = iconShown || (lstrcmpiW(support::ClassOf(child).c_str(), L"Static") == 0 &&
                                  (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON);
    }
    EXPECT_TRUE(said) << "the box does not say that the window is not loaded; it says" << texts;
    EXPECT_TRUE(iconShown) << "the box shows no icon";
    PostMessageA(search.box, WM_COMMAND, IDOK, 0);

    DWORD exitCode = 0;
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 15000), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0xFFFFFFFFu);
    if (exitCode == STILL_ACTIVE)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kUnloadUnloaded) == 0) {
        InitRunDirectory();
        CreateHiddenOwner();
        MakeDefinitionsReady();
        UnloadWindow(窗口_平台选择);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
