// Whether the launcher's memory grows with use: many launches and burn-in window cycles, the
// memory sampled before and after and between rounds, judged against the noise of samples.
#include "benchmarks.h"
#include "figures.h"
#include "input.h"
#include "measuring.h"
#include "process.h"
#include "report.h"
#include "run_folder.h"
#include "screen.h"
#include "stub_log.h"
#include "wait.h"

#include <algorithm>
#include <cmath>

using namespace support;

namespace {

double WorkingSetKb(const MemoryFigures& figures) { return static_cast<double>(figures.workingSet) / 1024; }
double PrivateKb(const MemoryFigures& figures) { return static_cast<double>(figures.privateCommitted) / 1024; }

// Several samples a little apart: their spread is the noise a growth is judged against.
std::vector<MemoryFigures> Samples(HANDLE process)
{
    std::vector<MemoryFigures> samples;
    for (int i = 0; i < 10; ++i) {
        MemoryFigures memory;
        if (ReadMemory(process, &memory))
            samples.push_back(memory);
        Sleep(100);
    }
    return samples;
}

// What the button's thread shows after a click whose tool did not start: where the focus and
// the mouse capture are, and whether the button still shows pressed.
std::string AfterLostStart(HWND button)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(button, nullptr), &info);
    DWORD_PTR state = 0;
    SendMessageTimeoutW(button, BM_GETSTATE, 0, 0, SMTO_NORMAL, 5000, &state);
    return "the focus on " + Described(info.hwndFocus) + " (a button takes it on the press), the capture with " +
           Described(info.hwndCapture) + ((state & BST_PUSHED) ? ", the button pressed, " : ", the button up, ") +
           Scene();
}

// One click at a time, each waited for until its tool has started and the panel has handled
// it: a click is then never queued behind another's start, and one whose tool does not start
// is known by its button. Such a click is counted and described, not fatal: the memory after
// the rest still tells whether the launcher grows.
bool Launches(RunFolder& folder, int count, int* lost, std::string* why)
{
    // 网卡测试 is left out: its console window takes the foreground.
    std::vector<int> ids;
    for (const Button& button : kLaunchingButtons)
        if (button.tools.front().kind != StartKind::Batch)
            ids.push_back(button.id);
    // Counted from the raw log: Starts() looks up every path, too slow for a thousand.
    auto recorded = [&] { return ReadStubLog(folder.StubLogPath()).size(); };
    const std::size_t before = recorded();
    int lostHere = 0;
    for (int i = 0; i < count; ++i) {
        HWND button = folder.PanelButton(ids[i % ids.size()]);
        POINT at;
        if (i % 10 == 0 && (!SettleInFront(folder.Panel(), why) || !CursorOver(button, &at, why)))
            return false;
        ClickAt(CentreOf(button));
        if (!WaitFor([&] { return recorded() > before + i - lostHere; }, 30000)) {
            ++lostHere;
            Progress("growth: the click on %s started no tool within 30 s; %s", Described(button).c_str(),
                     AfterLostStart(button).c_str());
        }
        if (!Idle(folder.Panel()))
            return Failed(why, "the panel after a click on " + Described(button), "it did not answer within 10 s");
        if (i % 10 == 9)
            folder.WaitForToolsToEnd();
    }
    folder.WaitForToolsToEnd();
    *lost += lostHere;
    if (recorded() != before + count - lostHere)
        return Failed(why, Text("the starts of %d clicks", count),
                      Text("the log held %zu, %d of them missed", recorded() - before, lostHere));
    return true;
}

bool BurnInCycles(RunFolder& folder, int count, std::string* why)
{
    for (int i = 0; i < count; ++i) {
        ::testing::AssertionResult opened = folder.OpenPlatformWindow();
        if (!opened)
            return Failed(why, "opening the burn-in window", std::string(opened.message()) + "; " + Scene());
        // Esc goes to the active window: it must be the new one in its thread and have handled
        // the focus events, or the key can be dropped.
        HWND platform = folder.PlatformWindow();
        if (platform == nullptr || !SettleInFront(platform, why))
            return Failed(why, "the burn-in window in front", platform == nullptr ? "it was gone; " + Scene() : *why);
        ::testing::AssertionResult closed = folder.ClosePlatformWindow(CloseWay::Escape);
        if (!closed)
            return Failed(why, "closing the burn-in window with Esc", std::string(closed.message()) + "; " + Scene());
    }
    return true;
}

}  // namespace

bool BenchGrowth(const BenchSettings& settings)
{
    RunFolder folder;
    if (!folder.Start()) {
        Progress("growth: the launcher showed no panel; %s", Scene().c_str());
        return false;
    }
    HANDLE process = folder.Launcher().Handle();
    // A first round of each allocates what is made once on first use.
    std::string why;
    int lost = 0;
    if (!Launches(folder, 10, &lost, &why) || !BurnInCycles(folder, 5, &why)) {
        Progress("growth, first use: %s", why.c_str());
        return false;
    }
    std::vector<MemoryFigures> before = Samples(process), between;
    const int rounds = 10;
    const DWORD began = GetTickCount();
    for (int round = 0; round < rounds; ++round) {
        if (!Launches(folder, settings.launches / rounds, &lost, &why) ||
            !BurnInCycles(folder, settings.cycles / rounds, &why)) {
            Progress("growth, round %d of %d: %s", round + 1, rounds, why.c_str());
            return false;
        }
        MemoryFigures now;
        ReadMemory(process, &now);
        between.push_back(now);
        Progress("growth round %d (%lu s): working set %.0f KB, private %.0f KB", round + 1,
                 (GetTickCount() - began) / 1000, WorkingSetKb(now), PrivateKb(now));
    }
    std::vector<MemoryFigures> after = Samples(process);
    if (before.empty() || after.empty()) {
        Progress("growth: the launcher's memory could not be read (error %lu)", GetLastError());
        return false;
    }

    struct Measure {
        const char* name;
        double (*kilobytes)(const MemoryFigures&);
    };
    const Measure measures[] = {{"working set", WorkingSetKb}, {"private committed memory", PrivateKb}};
    for (const Measure& m : measures) {
        auto values = [&](const std::vector<MemoryFigures>& samples) {
            std::vector<double> v;
            for (const MemoryFigures& sample : samples)
                v.push_back(m.kilobytes(sample));
            return v;
        };
        const std::vector<double> early = values(before), late = values(after);
        const Summary first = Summarise(early), last = Summarise(late);
        const double growth = last.median - first.median;
        const double noise = std::max(first.high - first.low, last.high - last.low);
        // A leak rises with the work done, so in every round; a page now and then is not one.
        int roundsRisen = 0;
        double previous = first.median;
        for (const MemoryFigures& sample : between) {
            roundsRisen += m.kilobytes(sample) > previous;
            previous = m.kilobytes(sample);
        }
        const int operations = settings.launches + settings.cycles;
        // No growth: met within the noise of repeated samples, missed beyond it.
        const bool withinNoise = std::abs(growth) <= noise;
        std::string figure = withinNoise ? "**within the noise** of repeated samples"
                                         : "**beyond the noise** of repeated samples";
        figure += Text("; rose in %d of %d rounds", roundsRisen, rounds);
        JudgedRow(Text("Growth of the %s after %d launches and %d burn-in window cycles", m.name, settings.launches,
                 settings.cycles) +
                (lost > 0 ? Text(" (%d of the clicks started no tool; see the progress output)", lost) : ""),
            Text("%+.0f KB (%.0f to %.0f KB), %.1f bytes per launch or cycle", growth, first.median, last.median,
                 operations > 0 ? growth * 1024 / operations : 0.0),
            Text("%zu repeated samples before and after, spread over %.0f KB", early.size() + late.size(), noise),
            figure, "0 KB", withinNoise ? Verdict::Met : Verdict::Missed);
    }
    return true;
}
