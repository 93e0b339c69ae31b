// Clicking the panel's buttons with the mouse starts the POS test tools found beside the
// launcher and nothing else; the odd places the launcher may be put in are tried in tests/robust.
#include "bench.h"

#include <stdexcept>

using namespace driver;

namespace {

std::string Listed(const std::vector<ToolStart>& starts)
{
    std::string text;
    for (const ToolStart& start : starts)
        text += "\n  " + start.program + " in " + start.directory;
    return text.empty() ? " nothing" : text;
}

std::vector<ToolStart> Since(const std::vector<ToolStart>& starts, std::size_t from)
{
    return std::vector<ToolStart>(starts.begin() + std::min(from, starts.size()), starts.end());
}

const Tool& ToolOf(int buttonId)
{
    for (const Tool& tool : kLaunchingButtons)
        if (tool.buttonId == buttonId)
            return tool;
    throw std::out_of_range("no such launching button");
}

// ---- Without the tools ---------------------------------------------------------------

TEST(MissingToolsTest, EveryButtonLeavesThePanelUsableAndSaysNothing)
{
    BenchOptions options;
    options.withTools = false;
    Bench bench(options);
    ASSERT_TRUE(bench.Start());
    HWND panel = bench.Panel();

    // Clicking a button gives it the focus; Tab then goes on to the next one in the cycle.
    const std::pair<int, int> kTabFrom[] = {{110, 100}, {120, 110}, {130, 120}, {140, 130}, {150, 140}, {160, 150}};
    for (auto [id, next] : kTabFrom) {
        const Tool& tool = ToolOf(id);
        SCOPED_TRACE(tool.caption);
        ASSERT_TRUE(ClickButton(bench.Button(id)));
        ASSERT_TRUE(WaitFor([&] { return bench.Focus() == bench.Button(id); }, 5000)) << "the click gave no focus";
        ASSERT_TRUE(MakeForeground(panel));
        PressKey(VK_TAB);
        ASSERT_TRUE(WaitFor([&] { return bench.Focus() == bench.Button(next); }, 5000)) << "Tab went nowhere";

        EXPECT_TRUE(IsWindowEnabled(panel));
        EXPECT_TRUE(IsWindowEnabled(bench.Button(id)));
        EXPECT_EQ(bench.Launcher().VisibleWindows(), std::vector<HWND>{panel}) << "another window showed";
    }
    bench.WaitForToolsToEnd();
    EXPECT_TRUE(bench.Starts().empty()) << "started:" << Listed(bench.Starts());
}

// ---- Clicks in quick succession ----------------------------------------------------

TEST(QuickClicksTest, TwoQuickClicksOnAButtonStartItsToolTwice)
{
    Bench bench;
    ASSERT_TRUE(bench.Start());
    for (const Tool& tool : kLaunchingButtons) {
        SCOPED_TRACE(tool.caption);
        std::size_t before = bench.Starts().size();
        ASSERT_TRUE(ClickButton(bench.Button(tool.buttonId), 2));
        bench.WaitForStarts(before + 2);
        std::vector<ToolStart> starts = Since(bench.Starts(), before);
        ASSERT_EQ(starts.size(), 2u) << "started:" << Listed(starts);
        for (const ToolStart& start : starts) {
            EXPECT_TRUE(SamePath(start.program, bench.ToolPath(tool))) << start.program;
            EXPECT_TRUE(SamePath(start.directory, bench.RunDirectory())) << start.directory;
        }
    }
}

TEST(QuickClicksTest, AClickOnThePanelBehindAnotherWindowStartsTheTool)
{
    // As after a tool's own window closes: something else is active, the panel is not.
    Bench bench;
    ASSERT_TRUE(bench.Start());
    HWND other = CreateWindowExA(0, "STATIC", "a tool's window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    const Tool& keyboard = ToolOf(150);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(MakeForeground(other));
        HWND button = bench.Button(keyboard.buttonId);
        ASSERT_EQ(WindowFromPoint(CentreOf(button)), button) << "the button is covered";
        ClickAt(CentreOf(button));
        bench.WaitForStarts(round);
        EXPECT_EQ(bench.Starts().size(), static_cast<std::size_t>(round)) << "started:" << Listed(bench.Starts());
    }
    DestroyWindow(other);
}

TEST(QuickClicksTest, AClickWhileAStartWaitsIsHandledAfterIt)
{
    // The keyboard tool never goes idle, so the launcher waits on it when starting it.
    const Tool& keyboard = ToolOf(150);
    const Tool& customerDisplay = ToolOf(160);
    BenchOptions options;
    options.busyTool = keyboard.relativePath;
    Bench bench(options);
    ASSERT_TRUE(bench.Start());
    ASSERT_TRUE(MakeForeground(bench.Panel()));

    ClickEach({CentreOf(bench.Button(keyboard.buttonId)), CentreOf(bench.Button(customerDisplay.buttonId))});
    bench.WaitForStarts(2);

    std::vector<ToolStart> starts = bench.Starts();
    ASSERT_EQ(starts.size(), 2u) << "started:" << Listed(starts);
    EXPECT_TRUE(SamePath(starts[0].program, bench.ToolPath(keyboard))) << "first: " << starts[0].program;
    EXPECT_TRUE(SamePath(starts[1].program, bench.ToolPath(customerDisplay))) << "second: " << starts[1].program;
    EXPECT_LT(starts[0].stamp, starts[1].stamp);
}

}  // namespace
