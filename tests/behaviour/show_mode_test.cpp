// The launcher started as a shortcut or `start` starts it, with a show mode of its own
// (STARTF_USESHOWWINDOW), and the call recorder applying Windows' rules for such a start
// (fault::kStartShowRules; docs/testing.md, "A start with a show mode"): the panel's first show
// takes that mode; whatever it is, the platform window opens normal, active and in front of the
// panel, the panel brought back from the task bar has its start focus, and every button starts
// its tools asked to show normally.
#include "buttons.h"
#include "closing.h"
#include "input.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

using namespace support;

namespace {

struct ShowMode {
    const char* name;
    int show;
    // How the panel first shows under that mode.
    bool minimised, maximised, active;
};

// Each show mode a shortcut's "Run" setting or `start` gives.
const ShowMode kShowModes[] = {{"Normal", SW_SHOWNORMAL, false, false, true},
                               {"Minimised", SW_SHOWMINIMIZED, true, false, true},
                               {"Maximised", SW_SHOWMAXIMIZED, false, true, true},
                               {"MinimisedNotActive", SW_SHOWMINNOACTIVE, true, false, false},
                               {"NotActive", SW_SHOWNOACTIVATE, false, false, false},
                               {"ShownNotActive", SW_SHOWNA, false, false, false}};

void PrintTo(const ShowMode& mode, std::ostream* out)
{
    *out << mode.name;
}

std::string StateOf(HWND window)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    RECT outer;
    GetWindowRect(window, &outer);
    return std::string(IsWindowVisible(window) ? "visible" : "hidden") + (IsIconic(window) ? ", minimised" : "") +
           (IsZoomed(window) ? ", maximised" : "") + (GetForegroundWindow() == window ? ", in front" : ", not in front") +
           ", showCmd " + std::to_string(placement.showCmd) + ", at " + Describe(outer);
}

// Whether the first window lies above the second in the z-order.
bool IsAbove(HWND upper, HWND lower)
{
    for (HWND next = GetWindow(upper, GW_HWNDNEXT); next != nullptr; next = GetWindow(next, GW_HWNDNEXT))
        if (next == lower)
            return true;
    return false;
}

class LauncherShowModeTest : public testing::TestWithParam<ShowMode> {
protected:
    LauncherShowModeTest() : folder(Options()) {}

    static RunFolderOptions Options()
    {
        RunFolderOptions options;
        options.launcherShow = GetParam().show;
        options.faults = fault::kStartShowRules;
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(folder.Start());
        panel = folder.Panel();
    }

    // Restores the panel as the task bar does when its button is clicked, if it is minimised,
    // and brings it to the front: a minimised panel's buttons cannot be clicked.
    ::testing::AssertionResult RestoreFromTheTaskBar()
    {
        if (IsIconic(panel) && !support::RestoreFromTheTaskBar(panel))
            return ::testing::AssertionFailure() << "the panel stayed minimised: " << StateOf(panel);
        if (!SettleInFront(panel))
            return ::testing::AssertionFailure() << "the panel could not be brought to the front: " << StateOf(panel);
        return ::testing::AssertionSuccess();
    }

    RunFolder folder;
    HWND panel = nullptr;
};

// The panel's first show takes the start's mode: minimised, maximised or neither, active or not.
TEST_P(LauncherShowModeTest, ThePanelFirstShowsAsTheStartSays)
{
    const ShowMode& mode = GetParam();
    EXPECT_TRUE(WaitFor([&] { return (IsIconic(panel) != FALSE) == mode.minimised; }, 20000)) << StateOf(panel);
    EXPECT_TRUE(WaitFor([&] { return (IsZoomed(panel) != FALSE) == mode.maximised; }, 20000)) << StateOf(panel);
    EXPECT_TRUE(IsWindowVisible(panel)) << StateOf(panel);
    if (mode.active)
        EXPECT_TRUE(WaitFor([&] { return ActiveWindowOf(panel) == panel; }, 20000)) << StateOf(panel);
    else
        EXPECT_NE(ActiveWindowOf(panel), panel) << StateOf(panel);
}

// Brought to the front, from the task bar where it started minimised, the panel has its focus
// where a first show puts it: on the start focus.
TEST_P(LauncherShowModeTest, BroughtToTheFrontThePanelHasItsStartFocus)
{
    ASSERT_TRUE(RestoreFromTheTaskBar());
    HWND focus = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (focus = folder.Focus()) == folder.PanelButton(kPanelStartFocusId); }, 20000))
        << "the focus is on \"" << Utf8(TextOf(focus)) << "\"; the panel: " << StateOf(panel);
}

// The panel, restored from whatever the mode made of it, stands centred on the main screen; the
// platform window then opens normal, active and in front of it, for each way of ending it.
TEST_P(LauncherShowModeTest, ThePlatformWindowOpensNormalActiveAndInFrontOfThePanel)
{
    Desktop desktop;
    ASSERT_TRUE(DesktopAsMade(&desktop));
    POINT centred;
    ASSERT_TRUE(OriginOnThisScreen(desktop, kPanelCentring, &centred));
    // Restored, as the task bar or the window menu does, where the start made it minimised or
    // maximised.
    if (IsIconic(panel) || IsZoomed(panel)) {
        ASSERT_TRUE(MakeForeground(panel));
        SendMessageW(panel, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    RECT outer = {};
    const std::string expected =
        Describe({centred.x, centred.y, centred.x + kPanelSize.cx, centred.y + kPanelSize.cy});
    EXPECT_TRUE(WaitFor([&] { return GetWindowRect(panel, &outer) && Describe(outer) == expected; }, 20000))
        << "the panel, restored: " << StateOf(panel) << "; expected at " << expected;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;

    for (CloseWay way : {CloseWay::Escape, CloseWay::CloseBox}) {
        SCOPED_TRACE(testing::Message() << "closed by " << NameOf(way));
        ASSERT_TRUE(RestoreFromTheTaskBar());
        HWND platform = nullptr;
        ASSERT_TRUE(folder.OpenPlatformWindow(&platform)) << "the panel: " << StateOf(panel);
        EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == platform; }, 20000))
            << "the platform window: " << StateOf(platform);
        EXPECT_FALSE(IsIconic(platform)) << StateOf(platform);
        EXPECT_FALSE(IsZoomed(platform)) << StateOf(platform);
        EXPECT_TRUE(IsAbove(platform, panel)) << "the platform window is behind the panel";
        ASSERT_TRUE(GetWindowPlacement(platform, &placement));
        EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL)) << StateOf(platform);
        ASSERT_TRUE(folder.ClosePlatformWindow(way));
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 20000));
    }
}

// Each button of both windows starts its tools as the table says, each asked to show normally,
// whatever the launcher's own mode.
TEST_P(LauncherShowModeTest, EveryToolStartsAsTheTableSays)
{
    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(testing::Message() << "panel button " << button.id);
        ASSERT_TRUE(RestoreFromTheTaskBar());
        const StartMark mark = folder.Mark();
        ASSERT_TRUE(ClickButtonTaken(folder.PanelButton(button.id)));
        ASSERT_TRUE(folder.StartedSince(mark, folder.ToolPaths(button)));
    }
    for (const Button& button : kPlatformButtons) {
        SCOPED_TRACE(testing::Message() << "platform button " << button.id);
        ASSERT_TRUE(RestoreFromTheTaskBar());
        HWND platform = nullptr;
        ASSERT_TRUE(folder.OpenPlatformWindow(&platform));
        const StartMark mark = folder.Mark();
        ASSERT_TRUE(ClickButton(GetDlgItem(platform, button.id)));
        ASSERT_TRUE(folder.WaitForPlatformWindowToGo());
        ASSERT_TRUE(folder.StartedSince(mark, folder.ToolPaths(button)));
    }
}

INSTANTIATE_TEST_SUITE_P(StartedWithAShowMode, LauncherShowModeTest, testing::ValuesIn(kShowModes),
                         [](const testing::TestParamInfo<ShowMode>& info) { return std::string(info.param.name); });

}  // namespace
