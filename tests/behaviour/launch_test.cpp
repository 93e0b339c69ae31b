// Clicking the panel's buttons with the mouse starts the POS test tools found beside the
// launcher and nothing else; the odd places the launcher may be put in are tried in tests/robust.
#include "buttons.h"
#include "input.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "wait.h"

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

    // Clicking a button gives it the focus; Tab then goes on to the next one in the cycle.
    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(button.caption);
        const int next = NextInTabCycle(button.id, +1);
        ASSERT_TRUE(ClickButton(folder.PanelButton(button.id)));
        ASSERT_TRUE(WaitFor([&] { return folder.Focus() == folder.PanelButton(button.id); }, 5000))
            << "the click gave no focus";
        ASSERT_TRUE(MakeForeground(panel));
        PressKey(VK_TAB);
        ASSERT_TRUE(WaitFor([&] { return folder.Focus() == folder.PanelButton(next); }, 5000)) << "Tab went nowhere";

        EXPECT_TRUE(IsWindowEnabled(panel));
        EXPECT_TRUE(IsWindowEnabled(folder.PanelButton(button.id)));
        EXPECT_EQ(folder.Launcher().VisibleWindows(), std::vector<HWND>{panel}) << "another window showed";
    }
    folder.WaitForToolsToEnd();
    EXPECT_TRUE(folder.Starts().empty()) << "started:" << Listed(folder.Starts());
}

// ---- Clicks in quick succession ----------------------------------------------------

TEST(QuickClicksTest, TwoQuickClicksOnAButtonStartItsToolTwice)
{
    RunFolder folder;
    ASSERT_TRUE(folder.Start());
    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(button.caption);
        std::size_t before = folder.Starts().size();
        ASSERT_TRUE(ClickButton(folder.PanelButton(button.id), 2));
        folder.WaitForStarts(before + 2);
        std::vector<ToolStart> starts = Since(folder.Starts(), before);
        ASSERT_EQ(starts.size(), 2u) << "started:" << Listed(starts);
        for (const ToolStart& start : starts) {
            EXPECT_TRUE(SamePath(start.program, folder.ToolPaths(button).front())) << start.program;
            EXPECT_TRUE(SamePath(start.directory, folder.RunDirectory())) << start.directory;
        }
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
        ClickAt(CentreOf(button));
        folder.WaitForStarts(round);
        EXPECT_EQ(folder.Starts().size(), static_cast<std::size_t>(round)) << "started:" << Listed(folder.Starts());
    }
    DestroyWindow(other);
}

TEST(QuickClicksTest, AClickWhileAStartWaitsIsHandledAfterIt)
{
    // The keyboard tool never goes idle, so the launcher waits on it when starting it.
    const Tool& keyboard = ButtonOf(kPanelButtons, kKeyboardId).tools.front();
    const Tool& customerDisplay = ButtonOf(kPanelButtons, kCustomerDisplayId).tools.front();
    RunFolderOptions options;
    options.busyTool = keyboard.relativePath;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    ASSERT_TRUE(MakeForeground(folder.Panel()));

    ClickEach({CentreOf(folder.PanelButton(kKeyboardId)), CentreOf(folder.PanelButton(kCustomerDisplayId))});
    folder.WaitForStarts(2);

    std::vector<ToolStart> starts = folder.Starts();
    ASSERT_EQ(starts.size(), 2u) << "started:" << Listed(starts);
    EXPECT_TRUE(SamePath(starts[0].program, folder.ToolPath(keyboard))) << "first: " << starts[0].program;
    EXPECT_TRUE(SamePath(starts[1].program, folder.ToolPath(customerDisplay))) << "second: " << starts[1].program;
    EXPECT_LT(starts[0].stamp, starts[1].stamp);
}

}  // namespace
