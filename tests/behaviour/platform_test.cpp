// The burn-in flow as a technician meets it: "拷机" opens the platform selection window over
// the disabled panel; a choice starts the burn-in tools and closes it, any other way of closing
// it starts nothing; either way the panel takes input again.
#include "button_layout.h"
#include "buttons.h"
#include "closing.h"
#include "input.h"
#include "keys.h"
#include "paths.h"
#include "process.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

using namespace support;

namespace {

// Every way the window can go: a choice (the id of its button), or closed without one.
struct Ending {
    const char* name;
    int choice;  // 0: closed without a choice, the given way
    CloseWay way;
};

const Ending kCeleron = {"Celeron", kCeleronId, {}}, kAtom = {"Atom", kAtomId, {}},
             kEscape = {"Escape", 0, CloseWay::Escape}, kAltF4 = {"AltF4", 0, CloseWay::AltF4},
             kCloseBox = {"CloseBox", 0, CloseWay::CloseBox}, kSystemMenu = {"SystemMenuClose", 0, CloseWay::SystemMenu};

// Named in test lists by its name alone.
void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class PlatformWindowTest : public testing::Test {
protected:
    explicit PlatformWindowTest(const RunFolderOptions& options = {}) : folder(options) {}

    void SetUp() override
    {
        ASSERT_TRUE(folder.Start());
        panel = folder.Panel();
    }

    ::testing::AssertionResult Open() { return folder.OpenPlatformWindow(&platform); }

    HWND PlatformButton(int id) const { return GetDlgItem(platform, id); }
    int FocusId() const { return GetDlgCtrlID(FocusedWindow(platform)); }

    ::testing::AssertionResult FocusBecomes(int id)
    {
        if (WaitFor([&] { return FocusId() == id; }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "focus on " << FocusId() << " instead of " << id;
    }

    // Ends the open window the given way, with real input.
    ::testing::AssertionResult End(const Ending& ending)
    {
        if (ending.choice == 0)
            return folder.ClosePlatformWindow(ending.way);
        if (!ClickButton(PlatformButton(ending.choice)))
            return ::testing::AssertionFailure() << "the platform button could not be clicked";
        if (!folder.WaitForPlatformWindowToGo())
            return ::testing::AssertionFailure() << "the platform window is still open after " << ending.name;
        return ::testing::AssertionSuccess();
    }

    // The tools the ending starts, in order.
    std::vector<std::wstring> ToolPathsOf(const Ending& ending) const
    {
        return ending.choice == 0 ? std::vector<std::wstring>()
                                  : folder.ToolPaths(ButtonOf(kPlatformButtons, ending.choice));
    }

    RunFolder folder;
    HWND panel = nullptr;
    HWND platform = nullptr;
};

// ---- How it opens ----------------------------------------------------------------

// On the main screen (the primary monitor), whole, wherever the panel was moved: a customer
// display's included.
TEST_F(PlatformWindowTest, OpensCentredWithItsOwnLookWhereverThePanelIs)
{
    Desktop desktop;
    ASSERT_TRUE(DesktopAsMade(&desktop));
    const RECT& primary = desktop.primary;
    POINT expected;
    ASSERT_TRUE(OriginOnThisScreen(desktop, kPlatformCentring, &expected))
        << "no expected position on a primary monitor of " << Describe(primary);

    // Opened with a click, or with Space while the burn-in button has the focus.
    struct Opening {
        POINT panelAt;
        bool bySpace;
    };
    std::vector<Opening> openings = {{{primary.left, primary.top}, false},
                                     {{primary.right - kPanelSize.cx, primary.bottom - kPanelSize.cy}, true},
                                     {{primary.left - 60, primary.top + 200}, false}};
    // The panel in the middle of each other monitor.
    for (const RECT& other : desktop.others)
        openings.push_back({{(other.left + other.right - kPanelSize.cx) / 2, (other.top + other.bottom - kPanelSize.cy) / 2},
                            false});
    for (const Opening& opening : openings) {
        SCOPED_TRACE(testing::Message() << "panel at " << opening.panelAt.x << "," << opening.panelAt.y);
        ASSERT_TRUE(SetWindowPos(panel, nullptr, opening.panelAt.x, opening.panelAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
        if (opening.bySpace) {
            ASSERT_TRUE(MakeForeground(panel));
            auto focusId = [&] { return GetDlgCtrlID(FocusedWindow(panel)); };
            for (std::size_t i = 0; i < kTabCycle.size() && focusId() != kBurnInId; ++i) {
                int before = focusId();
                PressKey(VK_TAB);
                WaitFor([&] { return focusId() != before; }, 20000);
            }
            ASSERT_EQ(focusId(), kBurnInId) << "Tab never reached the burn-in button";
            PressKey(VK_SPACE);
            platform = folder.WaitForPlatformWindow();
            ASSERT_NE(platform, nullptr) << "Space on the burn-in button opened nothing";
            ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(panel); }, 20000));
        } else {
            ASSERT_TRUE(Open());
        }

        RECT outer;
        GetWindowRect(platform, &outer);
        EXPECT_EQ(outer.left, expected.x);
        EXPECT_EQ(outer.top, expected.y);
        EXPECT_EQ(outer.right - outer.left, kPlatformWindowSize.cx);
        EXPECT_EQ(outer.bottom - outer.top, kPlatformWindowSize.cy);
        EXPECT_TRUE(IsInside(outer, primary)) << "at " << Describe(outer) << ", the primary monitor " << Describe(primary);

        EXPECT_EQ(ClassOf(platform), L"VantrellWindow");
        EXPECT_EQ(TextOf(platform), kPlatformCaption);
        EXPECT_EQ(Hex(GetWindowLongW(platform, GWL_STYLE)), Hex(kWindowStyle | WS_VISIBLE | WS_CLIPSIBLINGS));
        EXPECT_EQ(Hex(GetWindowLongW(platform, GWL_EXSTYLE)), Hex(WS_EX_WINDOWEDGE));
        // Owned by the launcher's invisible window, so it gets no task-bar button of its own.
        HWND owner = GetWindow(platform, GW_OWNER);
        ASSERT_NE(owner, nullptr);
        EXPECT_NE(owner, panel);
        EXPECT_FALSE(IsWindowVisible(owner));
        DWORD ownerProcess = 0;
        GetWindowThreadProcessId(owner, &ownerProcess);
        EXPECT_EQ(ownerProcess, folder.Launcher().Id());
        EXPECT_EQ(GetWindow(panel, GW_OWNER), nullptr);

        ExpectButtonsAsDefined(platform, kPlatformButtons);
        EXPECT_TRUE(FocusBecomes(kPlatformStartFocusId));
        ASSERT_TRUE(End(kEscape));
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 20000));
    }
}

// ---- While it is open ----------------------------------------------------------

TEST_F(PlatformWindowTest, KeepsThePanelOutOfReachWhileOpen)
{
    // Out from under the centred window, so that the panel's buttons can be aimed at.
    ASSERT_TRUE(SetWindowPos(panel, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    ASSERT_TRUE(Open());
    EXPECT_TRUE(IsWindowVisible(panel));
    auto platformActive = [&] { return GetForegroundWindow() == platform; };
    ASSERT_TRUE(WaitFor(platformActive, 20000));

    // The launcher takes input in the order given, after what it was asked before: once a Tab
    // given after the click (or the request) has moved the platform window's focus, the click was
    // taken; had it activated the panel, the Tab would have gone there.
    auto takenBeforeATab = [&](const std::function<void()>& give) -> ::testing::AssertionResult {
        const HWND focusBefore = FocusedWindow(platform);
        give();
        PressKey(VK_TAB);
        if (!WaitFor([&] {
                HWND focus = FocusedWindow(platform);
                return focus != focusBefore && GetParent(focus) == platform;
            }, 20000))
            return ::testing::AssertionFailure() << "a Tab given after it did not move the platform window's focus; the "
                                                 << "front window is \"" << TextOf(GetForegroundWindow()) << "\"";
        return ::testing::AssertionSuccess();
    };
    const StartMark mark = folder.Mark();
    // Every panel button, the burn-in button too: no tool, no second window, still in front.
    for (HWND button : ChildrenOf(panel)) {
        SCOPED_TRACE(TextOf(button));
        EXPECT_TRUE(takenBeforeATab([&] { ClickAt(CentreOf(button)); }));
        EXPECT_TRUE(platformActive()) << "a click on the panel took the activation";
        EXPECT_EQ(folder.PlatformWindow(), platform);
    }
    POINT caption;
    ASSERT_TRUE(FindHitPoint(panel, HTCAPTION, &caption));
    EXPECT_TRUE(takenBeforeATab([&] { ClickAt(caption); }));
    EXPECT_TRUE(platformActive()) << "a click on the panel's title bar took the activation";

    // Asked to activate the panel, the launcher activates its modal window instead.
    EXPECT_TRUE(takenBeforeATab([&] { SetForegroundWindow(panel); }));
    EXPECT_TRUE(platformActive()) << "the panel became active";

    std::vector<HWND> expected = {platform, panel};
    std::vector<HWND> shown = folder.Launcher().VisibleWindows();
    EXPECT_EQ(shown.size(), 2u);
    for (HWND window : expected)
        EXPECT_NE(std::find(shown.begin(), shown.end(), window), shown.end());
    EXPECT_FALSE(IsWindowEnabled(panel));
    EXPECT_TRUE(folder.StartedSince(mark, {}));
}

TEST_F(PlatformWindowTest, KeysMoveTheFocusBetweenTheTwoButtonsOnly)
{
    ASSERT_TRUE(Open());
    const StartMark mark = folder.Mark();
    ASSERT_TRUE(FocusBecomes(kPlatformStartFocusId)) << "not on Atom CPU at open";
    ASSERT_TRUE(MakeForeground(platform));
    const struct {
        WORD key;
        unsigned modifiers;
        int focusAfter;
    } kSteps[] = {
        {VK_TAB, kNoModifier, kCeleronId},    {VK_TAB, kNoModifier, kAtomId},    {VK_TAB, kShift, kCeleronId},
        {VK_TAB, kShift, kAtomId},            {VK_RETURN, kNoModifier, kAtomId}, {VK_RIGHT, kNoModifier, kAtomId},
        {VK_DOWN, kNoModifier, kAtomId},      {VK_TAB, kNoModifier, kCeleronId}, {VK_RETURN, kNoModifier, kCeleronId},
        {VK_LEFT, kNoModifier, kCeleronId},   {VK_UP, kNoModifier, kCeleronId},  {VK_TAB, kNoModifier, kAtomId},
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << (step.modifiers ? " with Shift" : ""));
        PressKey(step.key, step.modifiers);
        // Each key that must change nothing is followed, sooner or later, by a Tab whose target
        // shows that the focus stayed where it was.
        ASSERT_TRUE(FocusBecomes(step.focusAfter));
    }
    // The last Tab was taken after every key before it.
    EXPECT_EQ(folder.PlatformWindow(), platform) << "a key closed the window";
    EXPECT_TRUE(folder.StartedSince(mark, {}));
}

// Each key of the table with the left and with the right Shift (keys.h). With two buttons, Tab
// and Shift+Tab both go to the other one; a key that changes nothing is followed by a Tab whose
// target shows the focus stayed and the window is still there. A click closes the window: the
// next key opens it again.
TEST_F(PlatformWindowTest, EachKeyWithEitherShiftDoesWhatTheKeyTableSays)
{
    auto other = [](int id) { return id == kAtomId ? kCeleronId : kAtomId; };
    int at = 0;
    for (const ShiftedKey& shifted : kShiftedKeys) {
        SCOPED_TRACE(shifted.name);
        if (folder.PlatformWindow() == nullptr) {
            ASSERT_TRUE(Open());
            ASSERT_TRUE(FocusBecomes(kPlatformStartFocusId));
            at = kPlatformStartFocusId;
        }
        const StartMark mark = folder.Mark();
        ASSERT_TRUE(MakeForeground(platform));
        PressKey(shifted.key, shifted.shift);
        switch (shifted.outcome) {
        case WithShift::FocusBack:
            ASSERT_TRUE(FocusBecomes(other(at)));
            at = other(at);
            break;
        case WithShift::Nothing:
            PressKey(VK_TAB);
            ASSERT_TRUE(FocusBecomes(other(at)))
                << "the Tab after it" << (folder.PlatformWindow() == platform ? "" : "; the key closed the window");
            at = other(at);
            EXPECT_TRUE(folder.StartedSince(mark, {}));
            break;
        case WithShift::Click:
            ASSERT_TRUE(folder.WaitForPlatformWindowToGo()) << "the window is still open";
            EXPECT_TRUE(folder.StartedSince(mark, folder.ToolPaths(ButtonOf(kPlatformButtons, at))));
            ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 20000));
            break;
        }
    }
}

// ---- How it ends ---------------------------------------------------------------

class PlatformEndingTest : public PlatformWindowTest, public testing::WithParamInterface<Ending> {};

TEST_P(PlatformEndingTest, StartsWhatTheChoiceAsksForAndGivesThePanelBack)
{
    ASSERT_TRUE(Open());
    const StartMark mark = folder.Mark();
    ASSERT_TRUE(End(GetParam()));
    // In the order the launcher created them: RealTemp before LinX.
    EXPECT_TRUE(folder.StartedSince(mark, ToolPathsOf(GetParam())));

    // The panel takes clicks again, and still closes the launcher in order.
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 20000));
    EXPECT_EQ(folder.Launcher().VisibleWindows(), std::vector<HWND>{panel});
    // Active again, the panel gives the focus back to 拷机, the button that had it.
    EXPECT_TRUE(WaitFor([&] { return GetDlgCtrlID(folder.Focus()) == kBurnInId; }, 20000))
        << "the panel's focus is on control " << GetDlgCtrlID(folder.Focus());
    const StartMark again = folder.Mark();
    ASSERT_TRUE(ClickButtonTaken(folder.PanelButton(kKeyboardId)));
    EXPECT_TRUE(folder.StartedSince(again, folder.ToolPaths(ButtonOf(kPanelButtons, kKeyboardId))));

    EXPECT_TRUE(folder.EndsWhenClosed(CloseWay::Escape));
}

INSTANTIATE_TEST_SUITE_P(PlatformWindowEndings, PlatformEndingTest,
                         testing::Values(kCeleron, kAtom, kEscape, kAltF4, kCloseBox, kSystemMenu),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// A quit posted to the launcher's thread while the window's modal loop waits for messages ends
// that loop and then the launcher: the panel's loop must see the quit too.
TEST_F(PlatformWindowTest, AQuitWhileItIsOpenEndsTheLauncher)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(FocusBecomes(kPlatformStartFocusId));
    // The quit must come while the modal loop waits for a message: one that comes while the loop
    // handles a message is seen by the loop's own check before its next wait, another way out.
    // The window's first messages (drawing, the mouse) are taken once the launcher wakes, as for a
    // message it answers; with all drawn, one more answer comes after the last drawing, and the
    // launcher waits.
    auto answers = [&] {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(platform, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer) != 0;
    };
    auto drawn = [&] {
        for (HWND window : {panel, platform, PlatformButton(kAtomId), PlatformButton(kCeleronId)})
            if (GetUpdateRect(window, nullptr, FALSE))
                return false;
        return true;
    };
    ASSERT_TRUE(WaitFor([&] { return answers() && drawn(); }, 60000)) << "the launcher never drew its windows";
    ASSERT_TRUE(answers()) << "the launcher does not answer";

    ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(platform, nullptr), WM_QUIT, 0, 0));
    DWORD exitCode = 0;
    ASSERT_TRUE(folder.Launcher().WaitForExit(&exitCode))
        << "the launcher still runs after the quit; the platform window is "
        << (IsWindow(platform) ? "still open" : "gone") << ", the panel " << (IsWindowEnabled(panel) ? "enabled" : "disabled");
    EXPECT_EQ(Hex(exitCode), Hex(DWORD(0)));
}

RunFolderOptions WithoutTools()
{
    RunFolderOptions options;
    options.withTools = false;
    return options;
}

class PlatformWithoutToolsTest : public PlatformWindowTest {
protected:
    PlatformWithoutToolsTest() : PlatformWindowTest(WithoutTools()) {}
};

TEST_F(PlatformWithoutToolsTest, EitherChoiceClosesTheWindowSilently)
{
    for (const Ending& choice : {kCeleron, kAtom}) {
        SCOPED_TRACE(choice.name);
        ASSERT_TRUE(Open());
        const StartMark mark = folder.Mark();
        // A message box would be up by the time the launcher answers again.
        ASSERT_TRUE(End(choice));
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 20000));
        EXPECT_TRUE(folder.StartedSince(mark, {}));
        EXPECT_EQ(folder.Launcher().VisibleWindows(), std::vector<HWND>{panel}) << "a message or window showed";
    }
}

// ---- Again and again -------------------------------------------------------------

TEST_F(PlatformWindowTest, OpensAfreshTwoHundredTimesWithoutGrowing)
{
    constexpr int kCycles = 200, kWarmUp = 20;
    const Ending kRotation[] = {kEscape, kCloseBox, kCeleron, kAtom};
    const StartMark mark = folder.Mark();
    std::vector<std::wstring> expectedStarts;
    MemoryFigures afterWarmUp;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        const Ending& ending = kRotation[(cycle - 1) % std::size(kRotation)];
        ASSERT_TRUE(Open());
        ASSERT_TRUE(FocusBecomes(kPlatformStartFocusId));
        ASSERT_TRUE(End(ending));
        ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 20000));
        for (const std::wstring& tool : ToolPathsOf(ending))
            expectedStarts.push_back(tool);
        if (cycle == kWarmUp) {
            ASSERT_TRUE(folder.StartedSince(mark, expectedStarts, StartOrder::AnyOrder));
            ASSERT_TRUE(ReadMemory(folder.Launcher().Handle(), &afterWarmUp)) << "no memory figures for the launcher";
        }
    }
    EXPECT_TRUE(folder.StartedSince(mark, expectedStarts, StartOrder::AnyOrder));
    EXPECT_EQ(folder.Launcher().VisibleWindows(), std::vector<HWND>{panel});

    MemoryFigures atEnd;
    ASSERT_TRUE(ReadMemory(folder.Launcher().Handle(), &atEnd)) << "no memory figures for the launcher";
    long long growth = static_cast<long long>(atEnd.workingSet) - static_cast<long long>(afterWarmUp.workingSet);
    std::printf("resident memory after %d cycles: %zu KB, after %d: %zu KB (growth %lld KB)\n", kWarmUp,
                static_cast<std::size_t>(afterWarmUp.workingSet / 1024), kCycles,
                static_cast<std::size_t>(atEnd.workingSet / 1024), growth / 1024);
    // Each window holds two 128x128 icons (64 KB of pixels apiece): leaking them, or the window,
    // over 180 cycles would add megabytes; allocator noise stays far below this bound.
    EXPECT_LT(growth, 1024 * 1024) << "memory grew with the number of cycles";
}

}  // namespace
