// The test panel as a technician meets it: where it is, what it shows, how the keyboard
// moves through it and the ways to close it.
#include "bench.h"

#include <iterator>

using namespace driver;

namespace {

constexpr int kCustomerDisplay = 160, kKeyboard = 150, kHardDisk = 140, kNetworkCard = 130, kReceiptPrinter = 120,
              kMonitor = 110, kBurnIn = 100;

struct ButtonLayout {
    int id;
    const char* caption;
    RECT client;  // left, top, right, bottom in the panel's client area
};

const ButtonLayout kButtons[] = {
    {kBurnIn, "拷机", {188, 10, 188 + 32, 10 + 104}},
    {kMonitor, "显示器测试", {100, 82, 100 + 80, 82 + 32}},
    {kReceiptPrinter, "小票机测试", {12, 82, 12 + 80, 82 + 32}},
    {kNetworkCard, "网卡测试", {12, 46, 12 + 80, 46 + 32}},
    {kHardDisk, "硬盘测试", {100, 46, 100 + 80, 46 + 32}},
    {kKeyboard, "键盘测试", {12, 10, 12 + 80, 10 + 32}},
    {kCustomerDisplay, "客显测试", {100, 10, 100 + 80, 10 + 32}},
};

// Where Tab takes the focus, starting from the button that has it at start.
const int kTabCycle[] = {kCustomerDisplay, kKeyboard, kHardDisk, kNetworkCard, kReceiptPrinter, kMonitor, kBurnIn};

int NextInCycle(int id, int step)
{
    const int count = static_cast<int>(std::size(kTabCycle));
    for (int i = 0; i < count; ++i)
        if (kTabCycle[i] == id)
            return kTabCycle[(i + step + count) % count];
    return 0;
}

std::string Hex(DWORD value)
{
    char text[16];
    wsprintfA(text, "0x%08lX", value);
    return text;
}

class PanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bench.Start());
        panel = bench.Panel();
    }

    int FocusId() const { return GetDlgCtrlID(bench.Focus()); }

    // Presses a key with the panel in front and waits until the focus is on the given button.
    ::testing::AssertionResult PressAndExpectFocus(WORD key, unsigned modifiers, int expectedId)
    {
        if (!MakeForeground(panel))
            return ::testing::AssertionFailure() << "the panel could not be brought to the front";
        PressKey(key, modifiers);
        if (WaitFor([&] { return FocusId() == expectedId; }, 5000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "focus on " << FocusId() << " instead of " << expectedId;
    }

    Bench bench;
    HWND panel = nullptr;
};

TEST_F(PanelTest, IsAPlainCaptionedTopLevelWindow)
{
    EXPECT_EQ(ClassOf(panel), "VantrellWindow");
    EXPECT_EQ(TextOf(panel), "Vantrell");
    // Caption, system menu, clipped children; the system itself adds clipped siblings to
    // every top-level window and the window edge to every dialog-frame window.
    EXPECT_EQ(Hex(GetWindowLongA(panel, GWL_STYLE)),
              Hex(WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_VISIBLE | WS_CLIPSIBLINGS));
    EXPECT_EQ(Hex(GetWindowLongA(panel, GWL_EXSTYLE)), Hex(WS_EX_WINDOWEDGE));
    EXPECT_EQ(GetWindow(panel, GW_OWNER), nullptr);
    EXPECT_EQ(GetAncestor(panel, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsWindowEnabled(panel));

    RECT outer;
    GetWindowRect(panel, &outer);
    EXPECT_EQ(outer.right - outer.left, 241);
    EXPECT_EQ(outer.bottom - outer.top, 157);
}

TEST_F(PanelTest, IsCentredOnTheScreen)
{
    const SIZE screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    POINT expected;
    ASSERT_TRUE(OriginOnThisScreen({{{1024, 768}, {391, 305}}, {{1920, 1080}, {839, 461}}}, &expected))
        << "no expected position for a " << screen.cx << "x" << screen.cy << " screen";

    RECT outer;
    GetWindowRect(panel, &outer);
    EXPECT_EQ(outer.left, expected.x);
    EXPECT_EQ(outer.top, expected.y);
}

TEST_F(PanelTest, ShowsItsSevenButtonsAsDefined)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(panel, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    EXPECT_EQ(children.size(), std::size(kButtons));

    for (const ButtonLayout& expected : kButtons) {
        SCOPED_TRACE(expected.caption);
        HWND button = GetDlgItem(panel, expected.id);
        ASSERT_NE(button, nullptr) << "no control with id " << expected.id;
        EXPECT_EQ(lstrcmpiA(ClassOf(button).c_str(), "BUTTON"), 0) << ClassOf(button);
        EXPECT_EQ(TextOf(button), expected.caption);
        EXPECT_EQ(Hex(GetWindowLongA(button, GWL_STYLE)), Hex(0x44012F00 | WS_VISIBLE));
        RECT actual = RectInParent(button);
        EXPECT_EQ(actual.left, expected.client.left);
        EXPECT_EQ(actual.top, expected.client.top);
        EXPECT_EQ(actual.right - actual.left, expected.client.right - expected.client.left);
        EXPECT_EQ(actual.bottom - actual.top, expected.client.bottom - expected.client.top);
        EXPECT_TRUE(IsWindowEnabled(button));
    }
}

TEST_F(PanelTest, TabAndShiftTabCycleThroughAllButtons)
{
    ASSERT_TRUE(WaitFor([&] { return FocusId() == kCustomerDisplay; }, 5000))
        << "focus at start on " << FocusId() << ", not on the customer display button";

    for (int step : {+1, -1}) {
        int at = kCustomerDisplay;
        for (std::size_t i = 0; i < std::size(kTabCycle); ++i) {
            int next = NextInCycle(at, step);
            ASSERT_TRUE(PressAndExpectFocus(VK_TAB, step > 0 ? kNoModifier : kShift, next))
                << (step > 0 ? "Tab" : "Shift+Tab") << " from " << at;
            at = next;
        }
        EXPECT_EQ(at, kCustomerDisplay) << "the cycle did not come round";
    }
}

TEST_F(PanelTest, EnterAndArrowKeysNeitherMoveTheFocusNorStartAnything)
{
    ASSERT_TRUE(WaitFor([&] { return FocusId() == kCustomerDisplay; }, 5000));
    // On every button of the cycle: each key, then Tab and Shift+Tab to prove the focus stayed.
    for (int at : kTabCycle) {
        for (WORD key : {VK_RETURN, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
            SCOPED_TRACE(testing::Message() << "key " << key << " on button " << at);
            ASSERT_TRUE(MakeForeground(panel));
            PressKey(key);
            ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, NextInCycle(at, +1)));
            ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kShift, at));
        }
        ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, NextInCycle(at, +1)));
    }
    bench.WaitForToolsToEnd();
    EXPECT_TRUE(bench.Starts().empty()) << bench.Starts().front().program << " started";
    EXPECT_EQ(bench.Launcher().VisibleWindows(), std::vector<HWND>{panel}) << "another window opened";
}

TEST_F(PanelTest, ReactivatedTheFocusReturnsToTheButtonThatHadIt)
{
    ASSERT_TRUE(WaitFor([&] { return FocusId() == kCustomerDisplay; }, 5000));
    ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, kKeyboard));
    ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, kHardDisk));

    // Another program's window comes to the front, then a click on the panel's title bar.
    HWND other = CreateWindowExA(0, "STATIC", "another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 20, 300, 200,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(MakeForeground(other));
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 5000));
    POINT caption;
    ASSERT_TRUE(FindHitPoint(panel, HTCAPTION, &caption));
    ClickAt(caption);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == panel; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return FocusId() == kHardDisk; }, 5000)) << "focus on " << FocusId();
    DestroyWindow(other);
}

enum class CloseWay { Escape, AltF4, CloseBox };

class PanelClosingTest : public PanelTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(PanelClosingTest, EndsTheLauncherWithExitCodeZero)
{
    switch (GetParam()) {
    case CloseWay::Escape:
        ASSERT_TRUE(MakeForeground(panel));
        PressKey(VK_ESCAPE);
        break;
    case CloseWay::AltF4:
        ASSERT_TRUE(MakeForeground(panel));
        PressKey(VK_F4, kAlt);
        break;
    case CloseWay::CloseBox: {
        POINT closeBox;
        ASSERT_TRUE(FindHitPoint(panel, HTCLOSE, &closeBox)) << "no close box in the title bar";
        ClickAt(closeBox);
        break;
    }
    }
    DWORD exitCode = 0;
    ASSERT_TRUE(bench.Launcher().WaitForExit(&exitCode)) << "the launcher is still running";
    EXPECT_EQ(Hex(exitCode), Hex(0));
}

std::string CloseWayName(const testing::TestParamInfo<CloseWay>& info)
{
    switch (info.param) {
    case CloseWay::Escape: return "Escape";
    case CloseWay::AltF4: return "AltF4";
    case CloseWay::CloseBox: return "CloseBox";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Ways, PanelClosingTest,
                         testing::Values(CloseWay::Escape, CloseWay::AltF4, CloseWay::CloseBox), CloseWayName);

}  // namespace
