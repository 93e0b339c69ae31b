// The burn-in flow as a technician meets it: "拷机" opens the platform selection window over
// the disabled panel; a choice starts the burn-in tools and closes it, any other way of closing
// it starts nothing; either way the panel takes input again.
#include "bench.h"

#include <psapi.h>

#include <cstdio>
#include <iterator>

using namespace driver;

namespace {

constexpr int kKeyboardButtonId = 150;

std::string Hex(DWORD value)
{
    char text[16];
    wsprintfA(text, "0x%08lX", value);
    return text;
}

std::string Listed(const std::vector<ToolStart>& starts)
{
    std::string text;
    for (const ToolStart& start : starts)
        text += "\n  " + start.program + " in " + start.directory;
    return text.empty() ? " nothing" : text;
}

std::vector<std::string> ToolPathsOf(const Bench& bench, int platformButtonId)
{
    std::vector<std::string> paths;
    for (const Tool& tool : kBurnInTools)
        if (tool.buttonId == platformButtonId)
            paths.push_back(bench.ToolPath(tool));
    return paths;
}

// Every way the window can go: a choice, or closed without one.
enum class Ending { Celeron, Atom, Escape, AltF4, CloseBox, SystemMenuClose };

const char* NameOf(Ending ending)
{
    switch (ending) {
    case Ending::Celeron: return "Celeron";
    case Ending::Atom: return "Atom";
    case Ending::Escape: return "Escape";
    case Ending::AltF4: return "AltF4";
    case Ending::CloseBox: return "CloseBox";
    case Ending::SystemMenuClose: return "SystemMenuClose";
    }
    return "";
}

class PlatformWindowTest : public testing::Test {
protected:
    explicit PlatformWindowTest(const BenchOptions& options = {}) : bench(options) {}

    void SetUp() override
    {
        ASSERT_TRUE(bench.Start());
        panel = bench.Panel();
    }

    // Clicks "拷机" and waits for the window it opens.
    ::testing::AssertionResult Open()
    {
        if (!ClickButton(bench.Button(kBurnInButtonId)))
            return ::testing::AssertionFailure() << "the burn-in button could not be clicked";
        platform = bench.WaitForPlatformWindow();
        if (platform == nullptr)
            return ::testing::AssertionFailure() << "no platform selection window opened";
        // The window shows a moment before the panel is disabled for it.
        if (!WaitFor([&] { return !IsWindowEnabled(panel); }, 5000))
            return ::testing::AssertionFailure() << "the panel stayed enabled under the platform window";
        return ::testing::AssertionSuccess();
    }

    HWND PlatformButton(int id) const { return GetDlgItem(platform, id); }
    int FocusId() const { return GetDlgCtrlID(FocusedWindow(platform)); }

    ::testing::AssertionResult FocusBecomes(int id)
    {
        if (WaitFor([&] { return FocusId() == id; }, 5000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "focus on " << FocusId() << " instead of " << id;
    }

    // Ends the open window the given way, with real input.
    ::testing::AssertionResult End(Ending ending)
    {
        switch (ending) {
        case Ending::Celeron:
        case Ending::Atom:
            if (!ClickButton(PlatformButton(ending == Ending::Celeron ? kCeleronButtonId : kAtomButtonId)))
                return ::testing::AssertionFailure() << "the platform button could not be clicked";
            break;
        case Ending::Escape:
        case Ending::AltF4:
            if (!MakeForeground(platform))
                return ::testing::AssertionFailure() << "the platform window could not be brought forward";
            PressKey(ending == Ending::Escape ? VK_ESCAPE : VK_F4, ending == Ending::AltF4 ? kAlt : kNoModifier);
            break;
        case Ending::CloseBox: {
            POINT closeBox;
            if (!FindHitPoint(platform, HTCLOSE, &closeBox))
                return ::testing::AssertionFailure() << "no close box";
            ClickAt(closeBox);
            break;
        }
        case Ending::SystemMenuClose:
            if (!MakeForeground(platform))
                return ::testing::AssertionFailure() << "the platform window could not be brought forward";
            // Alt+Space opens the system menu; C is Close's mnemonic.
            PressKey(VK_SPACE, kAlt);
            if (!WaitFor([] { return FindWindowA("#32768", nullptr) != nullptr; }, 5000))
                return ::testing::AssertionFailure() << "Alt+Space opened no system menu";
            PressKey('C');
            break;
        }
        if (!bench.WaitForPlatformWindowToGo())
            return ::testing::AssertionFailure() << "the platform window is still open after " << NameOf(ending);
        return ::testing::AssertionSuccess();
    }

    Bench bench;
    HWND panel = nullptr;
    HWND platform = nullptr;
};

// ---- How it opens ----------------------------------------------------------------

TEST_F(PlatformWindowTest, OpensCentredWithItsOwnLookWhereverThePanelIs)
{
    const SIZE screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    POINT expected;
    ASSERT_TRUE(OriginOnThisScreen({{{1024, 768}, {416, 330}}, {{1920, 1080}, {864, 486}}}, &expected))
        << "no expected position for a " << screen.cx << "x" << screen.cy << " screen";

    // Opened with a click, or with Space while the burn-in button has the focus.
    const struct {
        POINT panelAt;
        bool bySpace;
    } kOpenings[] = {{{0, 0}, false}, {{screen.cx - 241, screen.cy - 157}, true}, {{-60, 200}, false}};
    for (const auto& opening : kOpenings) {
        SCOPED_TRACE(testing::Message() << "panel at " << opening.panelAt.x << "," << opening.panelAt.y);
        ASSERT_TRUE(SetWindowPos(panel, nullptr, opening.panelAt.x, opening.panelAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
        if (opening.bySpace) {
            ASSERT_TRUE(MakeForeground(panel));
            auto focusId = [&] { return GetDlgCtrlID(FocusedWindow(panel)); };
            for (int i = 0; i < 7 && focusId() != kBurnInButtonId; ++i) {
                int before = focusId();
                PressKey(VK_TAB);
                WaitFor([&] { return focusId() != before; }, 5000);
            }
            ASSERT_EQ(focusId(), kBurnInButtonId) << "Tab never reached the burn-in button";
            PressKey(VK_SPACE);
            platform = bench.WaitForPlatformWindow();
            ASSERT_NE(platform, nullptr) << "Space on the burn-in button opened nothing";
            ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(panel); }, 5000));
        } else {
            ASSERT_TRUE(Open());
        }

        RECT outer;
        GetWindowRect(platform, &outer);
        EXPECT_EQ(outer.left, expected.x);
        EXPECT_EQ(outer.top, expected.y);
        EXPECT_EQ(outer.right - outer.left, 192);
        EXPECT_EQ(outer.bottom - outer.top, 107);

        EXPECT_EQ(ClassOf(platform), "VantrellWindow");
        EXPECT_EQ(TextOf(platform), "CPU平台选择");
        EXPECT_EQ(Hex(GetWindowLongA(platform, GWL_STYLE)),
                  Hex(WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_VISIBLE | WS_CLIPSIBLINGS));
        EXPECT_EQ(Hex(GetWindowLongA(platform, GWL_EXSTYLE)), Hex(WS_EX_WINDOWEDGE));
        // Owned by the launcher's invisible window, so it gets no task-bar button of its own.
        HWND owner = GetWindow(platform, GW_OWNER);
        ASSERT_NE(owner, nullptr);
        EXPECT_NE(owner, panel);
        EXPECT_FALSE(IsWindowVisible(owner));
        DWORD ownerProcess = 0;
        GetWindowThreadProcessId(owner, &ownerProcess);
        EXPECT_EQ(ownerProcess, bench.Launcher().ProcessId());
        EXPECT_EQ(GetWindow(panel, GW_OWNER), nullptr);

        struct ButtonLayout {
            int id;
            const char* caption;
            RECT client;
        };
        const ButtonLayout kButtons[] = {
            {kCeleronButtonId, "Celeron CPU", {96, 24, 96 + 80, 24 + 32}},
            {kAtomButtonId, "Atom CPU", {8, 24, 8 + 80, 24 + 32}},
        };
        int children = 0;
        for (HWND child = GetWindow(platform, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            ++children;
        EXPECT_EQ(children, 2);
        for (const ButtonLayout& expectedButton : kButtons) {
            SCOPED_TRACE(expectedButton.caption);
            HWND button = PlatformButton(expectedButton.id);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(TextOf(button), expectedButton.caption);
            EXPECT_EQ(Hex(GetWindowLongA(button, GWL_STYLE)), Hex(0x44012F00 | WS_VISIBLE));
            RECT actual = RectInParent(button);
            EXPECT_EQ(actual.left, expectedButton.client.left);
            EXPECT_EQ(actual.top, expectedButton.client.top);
            EXPECT_EQ(actual.right - actual.left, 80);
            EXPECT_EQ(actual.bottom - actual.top, 32);
        }
        EXPECT_TRUE(FocusBecomes(kAtomButtonId));
        ASSERT_TRUE(End(Ending::Escape));
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 5000));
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
    ASSERT_TRUE(WaitFor(platformActive, 5000));

    // Every panel button, the burn-in button too: no tool, no second window, still in front.
    for (HWND button = GetWindow(panel, GW_CHILD); button != nullptr; button = GetWindow(button, GW_HWNDNEXT)) {
        SCOPED_TRACE(TextOf(button));
        ClickAt(CentreOf(button));
        Sleep(100);
        EXPECT_TRUE(WaitFor(platformActive, 5000)) << "a click on the panel took the activation";
        EXPECT_EQ(bench.PlatformWindow(), platform);
    }
    POINT caption;
    ASSERT_TRUE(FindHitPoint(panel, HTCAPTION, &caption));
    ClickAt(caption);
    Sleep(100);
    EXPECT_TRUE(WaitFor(platformActive, 5000)) << "a click on the panel's title bar took the activation";

    // Asked to activate the panel, the launcher activates its modal window instead.
    SetForegroundWindow(panel);
    Sleep(100);
    EXPECT_TRUE(WaitFor(platformActive, 5000)) << "the panel became active";

    std::vector<HWND> expected = {platform, panel};
    std::vector<HWND> shown = bench.Launcher().VisibleWindows();
    EXPECT_EQ(shown.size(), 2u);
    for (HWND window : expected)
        EXPECT_NE(std::find(shown.begin(), shown.end(), window), shown.end());
    EXPECT_FALSE(IsWindowEnabled(panel));
    bench.WaitForToolsToEnd();
    EXPECT_TRUE(bench.Starts().empty()) << "started:" << Listed(bench.Starts());
}

TEST_F(PlatformWindowTest, KeysMoveTheFocusBetweenTheTwoButtonsOnly)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(FocusBecomes(kAtomButtonId)) << "not on Atom CPU at open";
    ASSERT_TRUE(MakeForeground(platform));
    const struct {
        WORD key;
        unsigned modifiers;
        int focusAfter;
    } kSteps[] = {
        {VK_TAB, kNoModifier, kCeleronButtonId}, {VK_TAB, kNoModifier, kAtomButtonId},
        {VK_TAB, kShift, kCeleronButtonId},      {VK_TAB, kShift, kAtomButtonId},
        {VK_RETURN, kNoModifier, kAtomButtonId}, {VK_RIGHT, kNoModifier, kAtomButtonId},
        {VK_DOWN, kNoModifier, kAtomButtonId},   {VK_TAB, kNoModifier, kCeleronButtonId},
        {VK_RETURN, kNoModifier, kCeleronButtonId}, {VK_LEFT, kNoModifier, kCeleronButtonId},
        {VK_UP, kNoModifier, kCeleronButtonId},  {VK_TAB, kNoModifier, kAtomButtonId},
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << (step.modifiers ? " with Shift" : ""));
        PressKey(step.key, step.modifiers);
        // Each key that must change nothing is followed, sooner or later, by a Tab whose target
        // shows that the focus stayed where it was.
        ASSERT_TRUE(FocusBecomes(step.focusAfter));
    }
    Sleep(300);
    EXPECT_EQ(bench.PlatformWindow(), platform) << "a key closed the window";
    bench.WaitForToolsToEnd();
    EXPECT_TRUE(bench.Starts().empty()) << "started:" << Listed(bench.Starts());
}

// ---- How it ends ---------------------------------------------------------------

class PlatformEndingTest : public PlatformWindowTest, public testing::WithParamInterface<Ending> {};

TEST_P(PlatformEndingTest, StartsWhatTheChoiceAsksForAndGivesThePanelBack)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(End(GetParam()));

    std::vector<std::string> expected;
    if (GetParam() == Ending::Celeron)
        expected = ToolPathsOf(bench, kCeleronButtonId);
    if (GetParam() == Ending::Atom)
        expected = ToolPathsOf(bench, kAtomButtonId);
    bench.WaitForStarts(expected.size());
    Sleep(500);
    bench.WaitForToolsToEnd();
    // In the order the launcher created them: RealTemp before LinX.
    std::vector<ToolStart> starts = bench.Starts();
    ASSERT_EQ(starts.size(), expected.size()) << "started:" << Listed(starts);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(SamePath(starts[i].program, expected[i])) << "start " << i << ": " << starts[i].program;
        EXPECT_TRUE(SamePath(starts[i].directory, bench.RunDirectory())) << starts[i].directory;
    }

    // The panel takes clicks again, and still closes the launcher in order.
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 5000));
    EXPECT_EQ(bench.Launcher().VisibleWindows(), std::vector<HWND>{panel});
    ASSERT_TRUE(ClickButton(bench.Button(kKeyboardButtonId)));
    bench.WaitForStarts(expected.size() + 1);
    ASSERT_EQ(bench.Starts().size(), expected.size() + 1) << "started:" << Listed(bench.Starts());
    EXPECT_TRUE(SamePath(bench.Starts().back().program, bench.ToolPath(kLaunchingButtons[4])));

    ASSERT_TRUE(MakeForeground(panel));
    PressKey(VK_ESCAPE);
    DWORD exitCode = 1;
    ASSERT_TRUE(bench.Launcher().WaitForExit(&exitCode)) << "the launcher is still running";
    EXPECT_EQ(Hex(exitCode), Hex(0));
}

INSTANTIATE_TEST_SUITE_P(Ways, PlatformEndingTest,
                         testing::Values(Ending::Celeron, Ending::Atom, Ending::Escape, Ending::AltF4, Ending::CloseBox,
                                         Ending::SystemMenuClose),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(NameOf(info.param)); });

BenchOptions WithoutTools()
{
    BenchOptions options;
    options.withTools = false;
    return options;
}

class PlatformWithoutToolsTest : public PlatformWindowTest {
protected:
    PlatformWithoutToolsTest() : PlatformWindowTest(WithoutTools()) {}
};

TEST_F(PlatformWithoutToolsTest, EitherChoiceClosesTheWindowSilently)
{
    for (Ending choice : {Ending::Celeron, Ending::Atom}) {
        SCOPED_TRACE(NameOf(choice));
        ASSERT_TRUE(Open());
        ASSERT_TRUE(End(choice));
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 5000));
        Sleep(500);
        EXPECT_EQ(bench.Launcher().VisibleWindows(), std::vector<HWND>{panel}) << "a message or window showed";
    }
    EXPECT_TRUE(bench.Starts().empty()) << "started:" << Listed(bench.Starts());
}

// ---- Again and again -------------------------------------------------------------

SIZE_T ResidentBytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, &counters, sizeof counters);
    return counters.WorkingSetSize;
}

TEST_F(PlatformWindowTest, OpensAfreshTwoHundredTimesWithoutGrowing)
{
    constexpr int kCycles = 200, kWarmUp = 20;
    const Ending kRotation[] = {Ending::Escape, Ending::CloseBox, Ending::Celeron, Ending::Atom};
    std::size_t expectedStarts = 0;
    SIZE_T afterWarmUp = 0;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        Ending ending = kRotation[(cycle - 1) % std::size(kRotation)];
        ASSERT_TRUE(Open());
        ASSERT_TRUE(FocusBecomes(kAtomButtonId));
        ASSERT_TRUE(End(ending));
        ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 5000));
        if (ending == Ending::Celeron)
            expectedStarts += 2;
        if (ending == Ending::Atom)
            expectedStarts += 1;
        if (cycle == kWarmUp) {
            bench.WaitForStarts(expectedStarts);
            afterWarmUp = ResidentBytes(bench.Launcher().Process());
        }
    }
    bench.WaitForStarts(expectedStarts);
    EXPECT_EQ(bench.Starts().size(), expectedStarts);
    EXPECT_EQ(bench.Launcher().VisibleWindows(), std::vector<HWND>{panel});

    SIZE_T atEnd = ResidentBytes(bench.Launcher().Process());
    long long growth = static_cast<long long>(atEnd) - static_cast<long long>(afterWarmUp);
    std::printf("resident memory after %d cycles: %zu KB, after %d: %zu KB (growth %lld KB)\n", kWarmUp,
                afterWarmUp / 1024, kCycles, atEnd / 1024, growth / 1024);
    ASSERT_GT(afterWarmUp, 0u) << "no memory figures for the launcher";
    // Each window holds two 128x128 icons (64 KB of pixels apiece): leaking them, or the window,
    // over 180 cycles would add megabytes; allocator noise stays far below this bound.
    EXPECT_LT(growth, 1024 * 1024) << "memory grew with the number of cycles";
}

}  // namespace
