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

bool Launches(RunFolder& folder, int count, std::string* why)
{
    // 网卡测试 is left out: its console window takes the foreground.
    const int ids[] = {kMonitorId, kReceiptPrinterId, kHardDiskId, kKeyboardId, kCustomerDisplayId};
    std::vector<POINT> points;
    for (int id : ids)
        points.push_back(CentreOf(folder.PanelButton(id)));
    while (count > 0) {
        std::vector<POINT> burst;
        for (std::size_t i = 0; i < 10 && static_cast<int>(burst.size()) < count; ++i)
            burst.push_back(points[i % points.size()]);
        POINT first;
        if (!SettledInFront(folder.Panel(), why) || !CursorOver(folder.PanelButton(ids[0]), &first, why))
            return false;
        // Counted from the raw log: Starts() looks up every path, too slow for a thousand.
        auto recorded = [&] { return ReadStubLog(folder.StubLogPath()).size(); };
        const std::size_t before = recorded();
        ClickEach(burst);
        if (!WaitFor([&] { return recorded() >= before + burst.size(); }, 30000))
            return Failed(why, Text("the starts of a burst of %zu clicks", burst.size()),
                          Text("after 30 s the log held %zu of them; ", recorded() - before) + Scene());
        folder.WaitForToolsToEnd();
        if (recorded() != before + burst.size())
            return Failed(why, Text("the starts of a burst of %zu clicks", burst.size()),
                          Text("the log held %zu", recorded() - before));
        count -= static_cast<int>(burst.size());
    }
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
        if (platform == nullptr || !SettledInFront(platform, why))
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
    if (!Launches(folder, 10, &why) || !BurnInCycles(folder, 5, &why)) {
        Progress("growth, first use: %s", why.c_str());
        return false;
    }
    std::vector<MemoryFigures> before = Samples(process), between;
    const int rounds = 10;
    const DWORD began = GetTickCount();
    for (int round = 0; round < rounds; ++round) {
        if (!Launches(folder, settings.launches / rounds, &why) ||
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
        std::string verdict = std::abs(growth) <= noise ? "**within the noise** of repeated samples"
                                                        : "**beyond the noise** of repeated samples";
        verdict += Text("; rose in %d of %d rounds", roundsRisen, rounds);
        Row(Text("Growth of the %s after %d launches and %d burn-in window cycles", m.name, settings.launches,
                 settings.cycles),
            Text("%+.0f KB (%.0f to %.0f KB), %.1f bytes per launch or cycle", growth, first.median, last.median,
                 operations > 0 ? growth * 1024 / operations : 0.0),
            Text("%zu repeated samples before and after, spread over %.0f KB", early.size() + late.size(), noise),
            verdict, "0 KB", "-");
    }
    return true;
}
