// The test panel as a technician meets it: where it is, what it shows, how the keyboard
// moves through it and the ways to close it.
#include "button_layout.h"
#include "buttons.h"
#include "closing.h"
#include "input.h"
#include "keys.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

using namespace support;

namespace {

class PanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Start());
        panel = folder.Panel();
    }

    int FocusId() const { return GetDlgCtrlID(folder.Focus()); }

    // A window of another program, which takes the front as it opens.
    static HWND OpenAnotherProgramsWindow()
    {
        return CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 20, 300, 200,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    // Presses a key with the panel in front and waits until the focus is on the given button.
    ::testing::AssertionResult PressAndExpectFocus(WORD key, unsigned modifiers, int expectedId)
    {
        if (!MakeForeground(panel))
            return ::testing::AssertionFailure() << "the panel could not be brought to the front";
        PressKey(key, modifiers);
        if (WaitFor([&] { return FocusId() == expectedId; }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "focus on " << FocusId() << " instead of " << expectedId;
    }

    RunFolder folder;
    HWND panel = nullptr;
};

TEST_F(PanelTest, IsAPlainCaptionedTopLevelWindow)
{
    EXPECT_EQ(ClassOf(panel), L"VantrellWindow");
    EXPECT_EQ(TextOf(panel), kPanelCaption);
    // The system itself adds clipped siblings to every top-level window and the window edge to
    // every dialog-frame window.
    EXPECT_EQ(Hex(GetWindowLongW(panel, GWL_STYLE)), Hex(kWindowStyle | WS_VISIBLE | WS_CLIPSIBLINGS));
    EXPECT_EQ(Hex(GetWindowLongW(panel, GWL_EXSTYLE)), Hex(WS_EX_WINDOWEDGE));
    EXPECT_EQ(GetWindow(panel, GW_OWNER), nullptr);
    EXPECT_EQ(GetAncestor(panel, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsWindowEnabled(panel));

    RECT outer;
    GetWindowRect(panel, &outer);
    EXPECT_EQ(outer.right - outer.left, kPanelSize.cx);
    EXPECT_EQ(outer.bottom - outer.top, kPanelSize.cy);
}

// On the main screen, the primary monitor, whole, even with a customer display beside it.
TEST_F(PanelTest, IsCentredOnTheScreen)
{
    Desktop desktop;
    ASSERT_TRUE(DesktopAsMade(&desktop));
    POINT expected;
    ASSERT_TRUE(OriginOnThisScreen(desktop, kPanelCentring, &expected))
        << "no expected position on a primary monitor of " << Describe(desktop.primary);

    RECT outer;
    GetWindowRect(panel, &outer);
    EXPECT_EQ(outer.left, expected.x);
    EXPECT_EQ(outer.top, expected.y);
    EXPECT_TRUE(IsInside(outer, desktop.primary))
        << "the panel at " << Describe(outer) << ", the primary monitor " << Describe(desktop.primary);
}

TEST_F(PanelTest, ShowsItsButtonsAsDefined)
{
    ExpectButtonsAsDefined(panel, kPanelButtons);
}

TEST_F(PanelTest, TabAndShiftTabCycleThroughAllButtons)
{
    ASSERT_TRUE(WaitFor([&] { return FocusId() == kPanelStartFocusId; }, 20000))
        << "focus at start on " << FocusId() << ", not on " << kPanelStartFocusId;

    for (int step : {+1, -1}) {
        int at = kPanelStartFocusId;
        for (std::size_t i = 0; i < kTabCycle.size(); ++i) {
            int next = NextInTabCycle(at, step);
            ASSERT_TRUE(PressAndExpectFocus(VK_TAB, step > 0 ? kNoModifier : kShift, next))
                << (step > 0 ? "Tab" : "Shift+Tab") << " from " << at;
            at = next;
        }
    }
}

TEST_F(PanelTest, EnterAndArrowKeysNeitherMoveTheFocusNorStartAnything)
{
    ASSERT_TRUE(WaitFor([&] { return FocusId() == kPanelStartFocusId; }, 20000));
    const StartMark mark = folder.Mark();
    // On every button of the cycle: each key, then Tab and Shift+Tab to prove the focus stayed.
    for (int at : kTabCycle) {
        for (WORD key : {VK_RETURN, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
            SCOPED_TRACE(testing::Message() << "key " << key << " on button " << at);
            ASSERT_TRUE(MakeForeground(panel));
            PressKey(key);
            ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, NextInTabCycle(at, +1)));
            ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kShift, at));
        }
        ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, NextInTabCycle(at, +1)));
    }
    // Each key was taken before the Tab after it.
    EXPECT_TRUE(folder.StartedSince(mark, {}));
    EXPECT_EQ(folder.Launcher().VisibleWindows(), std::vector<HWND>{panel}) << "another window opened";
}

// Each key of the table with the left and with the right Shift (keys.h). A key that changes
// nothing is followed by a Tab whose target shows the focus stayed and the panel is still there.
TEST_F(PanelTest, EachKeyWithEitherShiftDoesWhatTheKeyTableSays)
{
    ASSERT_TRUE(WaitFor([&] { return FocusId() == kPanelStartFocusId; }, 20000));
    int at = kPanelStartFocusId;
    for (const ShiftedKey& shifted : kShiftedKeys) {
        SCOPED_TRACE(shifted.name);
        switch (shifted.outcome) {
        case WithShift::FocusBack:
            ASSERT_TRUE(PressAndExpectFocus(shifted.key, shifted.shift, NextInTabCycle(at, -1))) << "from " << at;
            at = NextInTabCycle(at, -1);
            break;
        case WithShift::Nothing: {
            const StartMark mark = folder.Mark();
            ASSERT_TRUE(MakeForeground(panel));
            PressKey(shifted.key, shifted.shift);
            ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, NextInTabCycle(at, +1)))
                << "the Tab after it, from " << at << (IsWindow(panel) ? "" : "; the key closed the panel");
            at = NextInTabCycle(at, +1);
            EXPECT_TRUE(folder.StartedSince(mark, {}));
            EXPECT_EQ(folder.Launcher().VisibleWindows(), std::vector<HWND>{panel}) << "another window opened";
            break;
        }
        case WithShift::Click: {
            // On 键盘测试, whose tool starts directly.
            while (at != kKeyboardId) {
                ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, NextInTabCycle(at, +1)));
                at = NextInTabCycle(at, +1);
            }
            const StartMark mark = folder.Mark();
            ASSERT_TRUE(MakeForeground(panel));
            PressKey(shifted.key, shifted.shift);
            EXPECT_TRUE(folder.StartedSince(mark, folder.ToolPaths(ButtonOf(kPanelButtons, kKeyboardId))));
            break;
        }
        }
    }
}

TEST_F(PanelTest, ReactivatedTheFocusReturnsToTheButtonThatHadIt)
{
    // Two Tabs from the start, so that the focus is on neither the start button nor the first Tab's.
    const int second = NextInTabCycle(kPanelStartFocusId, +1), third = NextInTabCycle(second, +1);
    ASSERT_TRUE(WaitFor([&] { return FocusId() == kPanelStartFocusId; }, 20000));
    ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, second));
    ASSERT_TRUE(PressAndExpectFocus(VK_TAB, kNoModifier, third));

    // Another program's window comes to the front, then a click on the panel's title bar.
    HWND other = OpenAnotherProgramsWindow();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(MakeForeground(other));
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 20000));
    POINT caption;
    ASSERT_TRUE(FindHitPoint(panel, HTCAPTION, &caption));
    ClickAt(caption);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == panel; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return FocusId() == third; }, 20000)) << "focus on " << FocusId();
    DestroyWindow(other);
}

// The panel has no minimise box, but another program or the shell can minimise it (ShowWindow)
// or send it the window menu's command. Another window maybe in front meanwhile, then brought
// back by its task-bar button or by the shell, it gives the focus back to the button that had
// it.
TEST_F(PanelTest, MinimisedAndBroughtBackTheFocusReturnsToTheButtonThatHadIt)
{
    struct Way {
        const char* name;
        void (*act)(HWND);
    };
    const Way minimisings[] = {
        {"minimised from outside", [](HWND window) { ShowWindow(window, SW_MINIMIZE); }},
        {"minimised by the window menu's command",
         [](HWND window) { SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); }}};
    const Way restorings[] = {{"restored by its task-bar button", [](HWND window) { RestoreFromTheTaskBar(window); }},
                              {"restored from outside", [](HWND window) { ShowWindow(window, SW_RESTORE); }}};
    ASSERT_TRUE(WaitFor([&] { return FocusId() == kPanelStartFocusId; }, 20000)) << "focus at start on " << FocusId();
    HWND other = OpenAnotherProgramsWindow();
    ASSERT_NE(other, nullptr);
    // Tabs on to the button after the one of the last case, past the start button, where a lost
    // focus lands too; from wherever a failed case left the focus (none: the cycle's start).
    int at = kPanelStartFocusId;
    auto tabOnFromTheLastCase = [&]() -> testing::AssertionResult {
        do
            at = NextInTabCycle(at, +1);
        while (at == kPanelStartFocusId);
        for (std::size_t press = 0; press <= kTabCycle.size(); ++press) {
            const int focus = FocusId();
            if (focus == at)
                return testing::AssertionSuccess();
            if (!PressAndExpectFocus(VK_TAB, kNoModifier, focus == 0 ? kTabCycle[0] : NextInTabCycle(focus, +1)))
                break;
        }
        return testing::AssertionFailure() << "Tab did not bring the focus to " << at << "; it is on " << FocusId();
    };
    for (const Way& minimising : minimisings)
        for (bool otherInFront : {false, true})
            for (const Way& restoring : restorings) {
                SCOPED_TRACE(testing::Message() << minimising.name << (otherInFront ? ", another window in front, " : ", ")
                                                << restoring.name);
                ASSERT_TRUE(SettleInFront(panel));
                ASSERT_TRUE(tabOnFromTheLastCase());
                minimising.act(panel);
                ASSERT_TRUE(WaitFor([&] { return IsIconic(panel) != FALSE; }, 20000)) << "the panel stayed shown";
                if (otherInFront) {
                    ASSERT_TRUE(SettleInFront(other));
                }
                restoring.act(panel);
                ASSERT_TRUE(WaitFor([&] { return !IsIconic(panel); }, 20000)) << "the panel stayed minimised";
                ASSERT_TRUE(SettleInFront(panel));
                EXPECT_TRUE(WaitFor([&] { return FocusId() == at; }, 20000))
                    << "focus on " << FocusId() << " instead of " << at;
            }
    DestroyWindow(other);
}

class PanelClosingTest : public PanelTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(PanelClosingTest, EndsTheLauncherWithExitCodeZero)
{
    EXPECT_TRUE(folder.EndsWhenClosed(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(PanelCloseWays, PanelClosingTest, testing::ValuesIn(kCloseWays),
                         [](const testing::TestParamInfo<CloseWay>& info) { return std::string(NameOf(info.param)); });

}  // namespace
