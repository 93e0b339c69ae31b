// Long runs through real input: every launching button and both platform buttons in turn,
// and the platform selection window opened and closed every way there is. Each click must
// start exactly its tools, once, in click order; no window may be left behind; every block the
// launcher allocates after the warm-up is released again, two for each tool it starts, and its
// memory keeps no more than the pages it first touches after the warm-up; no handle a start
// returned is still open when the launcher ends (the call recorder in the launcher keeps count
// of both). VANTRELL_SOAK_LAUNCHES and VANTRELL_SOAK_CYCLES choose the length.
#include "buttons.h"
#include "closing.h"
#include "input.h"
#include "process.h"
#include "robust.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace support;

namespace {

// What a launch or a window cycle may keep: nothing. A launch's texts are released (counted from
// the record below); a cycle's window, buttons, icons and font go with the window. What grows
// after the warm-up, whatever the length, is the pages the process first touches then: 0 bytes
// committed and 144 KB of working set, measured at 40 launches and 20 cycles and again at 1,000
// and 500 (commit 36aaa2e). The bounds allow that much and a little more, and no more for a
// longer run: a leak of 64 bytes an operation goes past the committed one within the 1,500
// operations of a full soak.
constexpr SIZE_T kKeptPerOperation = 0;
constexpr SIZE_T kCommittedSlack = 64 * 1024;
constexpr SIZE_T kWorkingSetSlack = 256 * 1024;
// The blocks a tool's start makes: the run directory's copy and the tool's path.
constexpr std::size_t kBlocksPerToolStart = 2;

// What one launch clicks: a panel button, or 拷机 and then a platform button.
struct Launch {
    const Button* button;
    bool onPlatform;
};

std::vector<Launch> EveryLaunch()
{
    std::vector<Launch> launches;
    for (const Button& button : kLaunchingButtons)
        launches.push_back({&button, false});
    for (const Button& button : kPlatformButtons)
        launches.push_back({&button, true});
    return launches;
}

class Soak : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Start());
        panel = folder.Panel();
    }

    // Only the panel, enabled, and the platform window when asked for.
    ::testing::AssertionResult OnlyThePanel()
    {
        if (!WaitFor([&] { return folder.PlatformWindow() == nullptr && IsWindowEnabled(panel); }, 10000))
            return ::testing::AssertionFailure() << "the platform window stayed or the panel is disabled";
        std::vector<HWND> visible = folder.Launcher().VisibleWindows();
        if (visible != std::vector<HWND>{panel})
            return ::testing::AssertionFailure() << visible.size() << " visible windows of the launcher";
        if (!folder.Launcher().Running())
            return ::testing::AssertionFailure() << "the launcher ended";
        return ::testing::AssertionSuccess();
    }

    // One launch: the button's tools, each once, after every earlier one.
    void DoLaunch(std::size_t round)
    {
        const Launch& launch = launches[round % launches.size()];
        const StartMark mark = folder.Mark();
        if (launch.onPlatform) {
            HWND platform = nullptr;
            ASSERT_TRUE(folder.OpenPlatformWindow(&platform, 15000)) << "launch " << round;
            ASSERT_TRUE(ClickButton(GetDlgItem(platform, launch.button->id)))
                << launch.button->caption << " could not be clicked";
        } else {
            ASSERT_TRUE(ClickButton(folder.PanelButton(launch.button->id)))
                << launch.button->caption << " could not be clicked";
        }
        const std::vector<std::wstring> programs = folder.ToolPaths(*launch.button);
        ASSERT_TRUE(folder.StartedSince(mark, programs, StartOrder::AnyOrder)) << "launch " << round;
        // In click order: nothing of this click before the end of the last one.
        const std::vector<ToolStart> starts = Since(folder.Starts(), mark.logged);
        for (const ToolStart& start : starts)
            ASSERT_GT(start.stamp, lastStamp) << "launch " << round << " started before the one before it";
        for (const ToolStart& start : starts)
            lastStamp = std::max(lastStamp, start.stamp);
        startsExpected += programs.size();
        ASSERT_TRUE(OnlyThePanel()) << "launch " << round;
    }

    void Cycle(std::size_t round)
    {
        const CloseWay way = kCloseWays[round % std::size(kCloseWays)];
        HWND platform = nullptr;
        ASSERT_TRUE(folder.OpenPlatformWindow(&platform, 15000)) << "cycle " << round;
        ASSERT_TRUE(SettleInFront(platform));
        ASSERT_TRUE(folder.ClosePlatformWindow(way, 15000)) << "cycle " << round;
        ASSERT_TRUE(OnlyThePanel()) << NameOf(way) << ", cycle " << round;
    }

    MemoryFigures Memory()
    {
        MemoryFigures figures;
        if (!ReadMemory(folder.Launcher().Handle(), &figures))
            ADD_FAILURE() << "the launcher's memory cannot be read (error " << GetLastError() << ")";
        return figures;
    }

    static RunFolderOptions Recorded()
    {
        RunFolderOptions options;
        options.recordCalls = true;
        return options;
    }

    const std::vector<Launch> launches = EveryLaunch();
    RunFolder folder{Recorded()};
    HWND panel = nullptr;
    long long lastStamp = 0;
    std::size_t startsExpected = 0;
};

long long Growth(SIZE_T from, SIZE_T to)
{
    return static_cast<long long>(to) - static_cast<long long>(from);
}

TEST_F(Soak, LaunchesAndWindowCyclesLeaveNothingBehind)
{
    const std::size_t launchCount = EnvironmentNumber(L"VANTRELL_SOAK_LAUNCHES", 1000);
    const std::size_t cycleCount = EnvironmentNumber(L"VANTRELL_SOAK_CYCLES", 500);
    // The warm-up: one round of every launch and every way of closing.
    const std::size_t warmLaunches = std::min(launchCount, launches.size());
    const std::size_t warmCycles = std::min(cycleCount, std::size(kCloseWays));

    const DWORD begin = GetTickCount();
    std::size_t launched = 0, cycled = 0;
    for (; launched < warmLaunches; ++launched) {
        ASSERT_NO_FATAL_FAILURE(DoLaunch(launched));
    }
    for (; cycled < warmCycles; ++cycled) {
        ASSERT_NO_FATAL_FAILURE(Cycle(cycled));
    }
    const MemoryFigures warm = Memory();
    const std::size_t warmCalls = folder.Calls().size();
    const std::size_t warmStarts = folder.Starts().size();

    // Launches and cycles interleaved, so that each kind meets the state the other leaves.
    while (launched < launchCount || cycled < cycleCount) {
        for (int i = 0; i < 2 && launched < launchCount; ++i) {
            ASSERT_NO_FATAL_FAILURE(DoLaunch(launched++));
        }
        if (cycled < cycleCount) {
            ASSERT_NO_FATAL_FAILURE(Cycle(cycled++));
        }
        if ((launched + cycled) % 150 == 0) {
            std::printf("soak: %zu launches, %zu cycles\n", launched, cycled);
            std::fflush(stdout);
        }
    }
    const MemoryFigures end = Memory();
    std::printf("soak: %zu launches and %zu cycles in %lu s; private committed %zu -> %zu (%+lld), working set "
                "%zu -> %zu (%+lld)\n",
                launched, cycled, (GetTickCount() - begin) / 1000, static_cast<std::size_t>(warm.privateCommitted),
                static_cast<std::size_t>(end.privateCommitted), Growth(warm.privateCommitted, end.privateCommitted),
                static_cast<std::size_t>(warm.workingSet), static_cast<std::size_t>(end.workingSet),
                Growth(warm.workingSet, end.workingSet));
    EXPECT_EQ(folder.Starts().size(), startsExpected) << "starts in all";
    const std::size_t operations = launched + cycled - warmLaunches - warmCycles;
    EXPECT_LE(end.privateCommitted, warm.privateCommitted + kCommittedSlack + operations * kKeptPerOperation)
        << "private committed memory grew " << Growth(warm.privateCommitted, end.privateCommitted) << " bytes over "
        << operations << " launches and cycles after the warm-up";
    EXPECT_LE(end.workingSet, warm.workingSet + kWorkingSetSlack + operations * kKeptPerOperation)
        << "the working set grew " << Growth(warm.workingSet, end.workingSet) << " bytes over " << operations
        << " launches and cycles after the warm-up";

    const std::vector<Call> sinceWarm = CallsSince(folder.Calls(), warmCalls);
    const std::size_t allocated = CallsNamed(sinceWarm, {L"HeapAlloc"}).size();
    const std::size_t toolStarts = folder.Starts().size() - warmStarts;
    const std::vector<std::wstring> kept = UnreleasedBlocks(sinceWarm);
    std::printf("soak: %zu blocks allocated after the warm-up for %zu tool starts, %zu not released\n", allocated,
                toolStarts, kept.size());
    EXPECT_EQ(allocated, kBlocksPerToolStart * toolStarts) << "blocks allocated after the warm-up";
    EXPECT_TRUE(kept.empty()) << kept.size() << " blocks allocated after the warm-up were never released, the first "
                              << (kept.empty() ? std::string() : Utf8(kept.front()));

    // Still the launcher of the first minute: Esc ends it with 0.
    ASSERT_TRUE(folder.EndsWhenClosed(CloseWay::Escape));
    const std::vector<Call> exits = CallsNamed(folder.Calls(), {L"Exit"});
    ASSERT_EQ(exits.size(), 1u) << "the recorder saw the launcher end " << exits.size() << " times";
    EXPECT_EQ(exits[0][L"openStartHandles"], L"0") << "still open when the launcher ended: " << exits[0][L"open"];
}

}  // namespace
