// Long runs through real input: every launching button and both platform buttons in turn,
// and the platform selection window opened and closed every way there is. Each click must
// start exactly its tools, once, in click order; no window may be left behind; what the launcher
// keeps after the warm-up does not grow: its private committed memory, its kernel handles, its
// windows, and its GDI and USER objects where the system counts them; every block it allocates
// after the warm-up is released again, two for each tool it starts; no handle a start returned
// is still open when the launcher ends (the call recorder in the launcher keeps count of both).
// VANTRELL_SOAK_LAUNCHES and VANTRELL_SOAK_CYCLES choose the length (scripts/long-run sets both).
#include "buttons.h"
#include "closing.h"
#include "input.h"
#include "process.h"
#include "test_settings.h"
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
// the record below); a cycle's window, buttons, icons and font go with the window. Committed
// memory grew by 0 bytes after the warm-up, measured at 40 launches and 20 cycles and again at
// 1,000 and 500 (commit 36aaa2e); the bound allows a little for the system's own lazy work, and
// no more for a longer run: a leak of 64 bytes an operation goes past it within the 1,500
// operations of a full soak, a handle or an object an operation within the 40 of a short one.
// The working set is only reported: it counts the pages first touched after the warm-up, which
// differ from machine to machine (286,720 bytes on one fresh machine, 144 KB on another), not
// what the launcher keeps.
constexpr SIZE_T kCommittedSlack = 64 * 1024;
constexpr long kObjectSlack = 8;
// A shell start may leave the system's shell one kernel handle in the caller: an unnamed event
// for each, measured on the host (docs/testing.md, "Long runs"). The launcher's own code makes
// no event, and the handles its starts return are counted by the recorder.
constexpr long kHandlesPerShellStart = 1;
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

    HeldObjects Held() { return CountHeldObjects(folder.Launcher().Handle(), folder.Launcher().Id()); }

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
    unsigned long launchesSet = 0, cyclesSet = 0;
    ASSERT_TRUE(LongRunSetting(L"VANTRELL_SOAK_LAUNCHES", &launchesSet));
    ASSERT_TRUE(LongRunSetting(L"VANTRELL_SOAK_CYCLES", &cyclesSet));
    const std::size_t launchCount = launchesSet, cycleCount = cyclesSet;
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
    const HeldObjects warmHeld = Held();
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
    const HeldObjects endHeld = Held();
    std::printf("soak: %zu launches and %zu cycles in %lu s; private committed %zu -> %zu (%+lld), working set "
                "%zu -> %zu (%+lld, not bounded)\n",
                launched, cycled, (GetTickCount() - begin) / 1000, static_cast<std::size_t>(warm.privateCommitted),
                static_cast<std::size_t>(end.privateCommitted), Growth(warm.privateCommitted, end.privateCommitted),
                static_cast<std::size_t>(warm.workingSet), static_cast<std::size_t>(end.workingSet),
                Growth(warm.workingSet, end.workingSet));
    EXPECT_EQ(folder.Starts().size(), startsExpected) << "starts in all";
    const std::size_t operations = launched + cycled - warmLaunches - warmCycles;
    EXPECT_LE(end.privateCommitted, warm.privateCommitted + kCommittedSlack)
        << "private committed memory grew " << Growth(warm.privateCommitted, end.privateCommitted) << " bytes over "
        << operations << " launches and cycles after the warm-up";
    const long shellStarts = static_cast<long>(CallsNamed(CallsSince(folder.Calls(), warmCalls), {L"ShellExecuteW"}).size());
    const struct {
        const char* what;
        long HeldObjects::*count;
        long allowed;
    } kHeld[] = {{"kernel handles", &HeldObjects::handles, kObjectSlack + kHandlesPerShellStart * shellStarts},
                 {"GDI objects", &HeldObjects::gdiObjects, kObjectSlack},
                 {"USER objects", &HeldObjects::userObjects, kObjectSlack},
                 {"windows", &HeldObjects::windows, 0}};
    for (const auto& held : kHeld) {
        const long from = warmHeld.*held.count, to = endHeld.*held.count;
        if (from < 0 || to < 0) {
            std::printf("soak: %s: not counted by this system\n", held.what);
            continue;
        }
        std::printf("soak: %s %ld -> %ld (%+ld, at most %+ld)\n", held.what, from, to, to - from, held.allowed);
        EXPECT_LE(to, from + held.allowed) << "the launcher's " << held.what << " grew from " << from << " to " << to
                                           << " over " << operations << " launches and cycles after the warm-up";
    }
    ASSERT_GE(warmHeld.handles, 1) << "the launcher's kernel handles cannot be counted here";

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
