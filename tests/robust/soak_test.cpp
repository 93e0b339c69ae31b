// Long runs through real input: every launching button and both platform buttons in turn,
// and the platform selection window opened and closed every way there is. Each click must
// start exactly its tools, once, in click order; no window may be left behind; memory stays
// flat. VANTRELL_SOAK_LAUNCHES and VANTRELL_SOAK_CYCLES choose the length.
#include "robust.h"

#include <cstdio>
#include <set>

using namespace driver;

namespace {

// The system menu's Close by its mnemonic; Up, Enter in the open menu did not reach Close everywhere.
enum class CloseWay { Escape, AltF4, CloseBox, SystemMenu };
const char* const kCloseWayNames[] = {"Esc", "Alt+F4", "close box", "Alt+Space, C"};
constexpr int kCloseWays = 4;

// Growth after the warm-up that only a leak would reach.
constexpr SIZE_T kMemoryBound = 512 * 1024;

class Soak : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bench.Start());
        panel = bench.Panel();
    }

    // Only the panel, enabled, and the platform window when asked for.
    ::testing::AssertionResult OnlyThePanel()
    {
        if (!WaitFor([&] { return bench.PlatformWindow() == nullptr && IsWindowEnabled(panel); }, 10000))
            return ::testing::AssertionFailure() << "the platform window stayed or the panel is disabled";
        std::vector<HWND> visible = bench.Launcher().VisibleWindows();
        if (visible != std::vector<HWND>{panel})
            return ::testing::AssertionFailure() << visible.size() << " visible windows of the launcher";
        if (!bench.Launcher().Running())
            return ::testing::AssertionFailure() << "the launcher ended";
        return ::testing::AssertionSuccess();
    }

    HWND OpenPlatformWindow()
    {
        if (!ClickButton(bench.Button(kBurnInButtonId)))
            return nullptr;
        HWND platform = bench.WaitForPlatformWindow(15000);
        if (platform != nullptr)
            WaitFor([&] { return !IsWindowEnabled(panel); }, 10000);
        return platform;
    }

    // One launch: the button's tools, each once, after every earlier one.
    void Launch(std::size_t round)
    {
        const std::size_t kinds = kLaunchingButtons.size() + 2;
        const std::size_t kind = round % kinds;
        std::vector<std::string> programs;
        const std::size_t from = bench.Starts().size();
        if (kind < kLaunchingButtons.size()) {
            const Tool& tool = kLaunchingButtons[kind];
            programs = ToolsOfButton(bench, tool.buttonId, false);
            ASSERT_TRUE(ClickButton(bench.Button(tool.buttonId))) << tool.caption << " could not be clicked";
        } else {
            int id = kind == kLaunchingButtons.size() ? kCeleronButtonId : kAtomButtonId;
            programs = ToolsOfButton(bench, id, true);
            HWND platform = OpenPlatformWindow();
            ASSERT_NE(platform, nullptr) << "no platform selection window";
            ASSERT_TRUE(ClickButton(GetDlgItem(platform, id))) << "the platform button could not be clicked";
        }
        bench.WaitForStarts(from + programs.size());
        std::vector<ToolStart> starts = Since(bench.Starts(), from);
        std::multiset<std::string> expected, actual;
        for (const std::string& program : programs)
            expected.insert(LongPath(program));
        for (const ToolStart& start : starts)
            actual.insert(LongPath(start.program));
        ASSERT_EQ(actual, expected) << "launch " << round;
        // In click order: nothing of this click before the end of the last one.
        for (const ToolStart& start : starts)
            ASSERT_GT(start.stamp, lastStamp) << "launch " << round << " started before the one before it";
        for (const ToolStart& start : starts)
            lastStamp = std::max(lastStamp, start.stamp);
        ASSERT_TRUE(OnlyThePanel()) << "launch " << round;
    }

    void Cycle(std::size_t round)
    {
        const CloseWay way = static_cast<CloseWay>(round % kCloseWays);
        HWND platform = OpenPlatformWindow();
        ASSERT_NE(platform, nullptr) << "no platform selection window, cycle " << round;
        ASSERT_TRUE(SettleInFront(platform));
        switch (way) {
        case CloseWay::Escape:
            PressKey(VK_ESCAPE);
            break;
        case CloseWay::AltF4:
            PressKey(VK_F4, kAlt);
            break;
        case CloseWay::CloseBox: {
            POINT closeBox;
            ASSERT_TRUE(FindHitPoint(platform, HTCLOSE, &closeBox));
            ClickAt(closeBox);
            break;
        }
        case CloseWay::SystemMenu:
            PressKey(VK_SPACE, kAlt);
            // The menu is open once the thread is in its menu loop.
            ASSERT_TRUE(WaitFor([&] {
                GUITHREADINFO info = {};
                info.cbSize = sizeof info;
                return GetGUIThreadInfo(GetWindowThreadProcessId(platform, nullptr), &info) &&
                       (info.flags & GUI_INMENUMODE) != 0;
            }, 10000)) << "the system menu did not open";
            PressKey('C');
            break;
        }
        ASSERT_TRUE(bench.WaitForPlatformWindowToGo(15000)) << kCloseWayNames[static_cast<int>(way)]
                                                             << " did not close the platform window, cycle " << round;
        ASSERT_TRUE(OnlyThePanel()) << kCloseWayNames[static_cast<int>(way)] << ", cycle " << round;
    }

    MemoryFigures Memory()
    {
        MemoryFigures figures;
        if (!ReadMemory(bench.Launcher().Process(), &figures))
            ADD_FAILURE() << "the launcher's memory cannot be read (error " << GetLastError() << ")";
        return figures;
    }

    Bench bench;
    HWND panel = nullptr;
    long long lastStamp = 0;
};

TEST_F(Soak, LaunchesAndWindowCyclesLeaveNothingBehind)
{
    const std::size_t launches = EnvironmentNumber("VANTRELL_SOAK_LAUNCHES", 1000);
    const std::size_t cycles = EnvironmentNumber("VANTRELL_SOAK_CYCLES", 500);
    // The warm-up: one round of every launch and every way of closing.
    const std::size_t warmLaunches = std::min<std::size_t>(launches, kLaunchingButtons.size() + 2);
    const std::size_t warmCycles = std::min<std::size_t>(cycles, kCloseWays);

    const DWORD begin = GetTickCount();
    std::size_t launched = 0, cycled = 0;
    for (; launched < warmLaunches; ++launched) {
        ASSERT_NO_FATAL_FAILURE(Launch(launched));
    }
    for (; cycled < warmCycles; ++cycled) {
        ASSERT_NO_FATAL_FAILURE(Cycle(cycled));
    }
    const MemoryFigures warm = Memory();

    // Launches and cycles interleaved, so that each kind meets the state the other leaves.
    while (launched < launches || cycled < cycles) {
        for (int i = 0; i < 2 && launched < launches; ++i) {
            ASSERT_NO_FATAL_FAILURE(Launch(launched++));
        }
        if (cycled < cycles) {
            ASSERT_NO_FATAL_FAILURE(Cycle(cycled++));
        }
        if ((launched + cycled) % 150 == 0) {
            std::printf("soak: %zu launches, %zu cycles\n", launched, cycled);
            std::fflush(stdout);
        }
    }
    const MemoryFigures end = Memory();
    std::printf("soak: %zu launches and %zu cycles in %lu s; private bytes %zu -> %zu (%+lld), working set %zu -> %zu "
                "(%+lld)\n",
                launched, cycled, (GetTickCount() - begin) / 1000, static_cast<std::size_t>(warm.privateBytes),
                static_cast<std::size_t>(end.privateBytes),
                static_cast<long long>(end.privateBytes) - static_cast<long long>(warm.privateBytes),
                static_cast<std::size_t>(warm.workingSet), static_cast<std::size_t>(end.workingSet),
                static_cast<long long>(end.workingSet) - static_cast<long long>(warm.workingSet));
    EXPECT_EQ(bench.Starts().size(), [&] {
        std::size_t count = 0;
        for (std::size_t i = 0; i < launched; ++i)
            count += i % (kLaunchingButtons.size() + 2) == kLaunchingButtons.size() ? 2 : 1;
        return count;
    }()) << "starts in all";
    // Private bytes where the system reports them (some report 0), else the working set.
    if (warm.privateBytes != 0)
        EXPECT_LE(end.privateBytes, warm.privateBytes + kMemoryBound) << "private bytes grew";
    else
        EXPECT_LE(end.workingSet, warm.workingSet + kMemoryBound) << "the working set grew";

    // Still the launcher of the first minute: Esc ends it with 0.
    ASSERT_TRUE(MakeForeground(panel));
    PressKey(VK_ESCAPE);
    DWORD exitCode = 1;
    ASSERT_TRUE(bench.Launcher().WaitForExit(&exitCode));
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace
