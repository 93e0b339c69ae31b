// Clicking the panel's buttons with the mouse starts the POS test tools found beside the
// launcher and nothing else; the odd places the launcher may be put in are tried in tests/robust.
#include "buttons.h"
#include "input.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "wait.h"

#include <algorithm>

using namespace support;

namespace {

// ---- Without the tools ---------------------------------------------------------------

TEST(MissingToolsTest, EveryButtonLeavesThePanelUsableAndSaysNothing)
{
    RunFolderOptions options;
    options.withTools = false;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    HWND panel = folder.Panel();
    const StartMark mark = folder.Mark();

    // Clicking a button gives it the focus; Tab then goes on to the next one in the cycle.
    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(button.caption);
        const int next = NextInTabCycle(button.id, +1);
        ASSERT_TRUE(ClickButton(folder.PanelButton(button.id)));
        ASSERT_TRUE(WaitFor([&] { return folder.Focus() == folder.PanelButton(button.id); }, 20000))
            << "the click gave no focus";
        ASSERT_TRUE(MakeForeground(panel));
        PressKey(VK_TAB);
        ASSERT_TRUE(WaitFor([&] { return folder.Focus() == folder.PanelButton(next); }, 20000)) << "Tab went nowhere";

        EXPECT_TRUE(IsWindowEnabled(panel));
        EXPECT_TRUE(IsWindowEnabled(folder.PanelButton(button.id)));
        EXPECT_EQ(folder.Launcher().VisibleWindows(), std::vector<HWND>{panel}) << "another window showed";
    }
    // Each Tab was taken after its click.
    EXPECT_TRUE(folder.StartedSince(mark, {}));
}

// ---- Clicks in quick succession ----------------------------------------------------

TEST(QuickClicksTest, TwoQuickClicksOnAButtonStartItsToolTwice)
{
    RunFolder folder;
    ASSERT_TRUE(folder.Start());
    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(button.caption);
        const StartMark mark = folder.Mark();
        ASSERT_TRUE(ClickButton(folder.PanelButton(button.id), 2));
        const std::wstring tool = folder.ToolPaths(button).front();
        EXPECT_TRUE(folder.StartedSince(mark, {tool, tool}));
    }
}

TEST(QuickClicksTest, AClickOnThePanelBehindAnotherWindowStartsTheTool)
{
    // As after a tool's own window closes: something else is active, the panel is not.
    RunFolder folder;
    ASSERT_TRUE(folder.Start());
    HWND other = CreateWindowExW(0, L"STATIC", L"a tool's window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(MakeForeground(other));
        HWND button = folder.PanelButton(kKeyboardId);
        ASSERT_EQ(WindowFromPoint(CentreOf(button)), button) << "the button is covered";
        const StartMark mark = folder.Mark();
        ClickAt(CentreOf(button));
        EXPECT_TRUE(folder.StartedSince(mark, folder.ToolPaths(ButtonOf(kPanelButtons, kKeyboardId))));
    }
    DestroyWindow(other);
}

// The keyboard tool is started directly, and the launcher waits for it to be ready for input,
// for at most kInputIdleBoundMs, before it takes the next click.
struct WaitedTool {
    const char* name;
    const wchar_t* stub;  // the build at the keyboard tool's path
    bool readies;         // whether it becomes ready for input (its log line says when)
};

const WaitedTool kWaitedTools[] = {
    {"NeverReady", L"stub_busy_tool.exe", false},       // takes no input until the test releases it
    {"ReadyLate", L"stub_late_ready_tool.exe", true},   // ready half a second after its start
};

void PrintTo(const WaitedTool& tool, std::ostream* out)
{
    *out << tool.name;
}

class ClickWhileAStartWaitsTest : public testing::TestWithParam<WaitedTool> {};

TEST_P(ClickWhileAStartWaitsTest, IsHandledOnceTheWaitEnds)
{
    const Tool& keyboard = ButtonOf(kPanelButtons, kKeyboardId).tools.front();
    const Tool& customerDisplay = ButtonOf(kPanelButtons, kCustomerDisplayId).tools.front();
    RunFolderOptions options;
    options.busyTool = keyboard.relativePath;
    options.busyStub = GetParam().stub;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    ASSERT_TRUE(MakeForeground(folder.Panel()));

    // One burst: the click on 客显测试 is queued before the launcher has taken the first.
    const StartMark mark = folder.Mark();
    ClickEach({CentreOf(folder.PanelButton(kKeyboardId)), CentreOf(folder.PanelButton(kCustomerDisplayId))});
    if (!GetParam().readies) {
        // The wait is bounded: a tool that never takes input must not hold the next click for
        // ever. The busy stub is held until StartedSince releases it, so the second tool can only
        // start before then once the wait has given up on the first.
        ASSERT_TRUE(WaitFor([&] { return folder.Starts().size() >= mark.logged + 2; }, 30000))
            << "the click on 客显测试 was not taken within 30 s while the keyboard tool ran without taking input;"
            << " started:" << Listed(Since(folder.Starts(), mark.logged));
    }
    ASSERT_TRUE(folder.StartedSince(mark, {folder.ToolPath(keyboard), folder.ToolPath(customerDisplay)}));
    const std::vector<ToolStart> starts = folder.Starts();
    const ToolStart &first = starts[0], &second = starts[1];
    ASSERT_EQ(first.ready != 0, GetParam().readies)
        << "the keyboard tool's log line " << (first.ready != 0 ? "says" : "does not say") << " when it was ready";

    // Creation times and the moment of readiness are the system's FILETIMEs (100 ns units).
    auto ms = [&](long long time) { return (time - first.created) / 10000; };
    testing::Message seen;
    seen << "the customer display tool's process was created " << ms(second.created) << " ms after the keyboard tool's";
    if (first.ready != 0) {
        seen << ", which was ready for input at " << ms(first.ready) << " ms";
        // The launcher waits for the tool to take input, for at most kInputIdleBoundMs (a slow
        // start can reach the bound): only then is the second click taken.
        EXPECT_LE(std::min(first.ready, first.created + kInputIdleBoundMs * 10000LL), second.created) << seen;
    } else {
        // And the second click was taken only after the first.
        EXPECT_LT(first.stamp, second.stamp) << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(SlowToSettleTools, ClickWhileAStartWaitsTest, testing::ValuesIn(kWaitedTools),
                         [](const testing::TestParamInfo<WaitedTool>& info) { return std::string(info.param.name); });

}  // namespace
