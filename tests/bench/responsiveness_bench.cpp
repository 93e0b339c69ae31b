// How long the panel keeps the next click waiting after a direct start, with a tool that goes
// idle at once and with one that never does (the launcher's wait for it is bounded).
#include "benchmarks.h"
#include "figures.h"
#include "measuring.h"
#include "input.h"
#include "paths.h"
#include "report.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"

using namespace support;

namespace {

// Clicks 键盘测试 and at once 客显测试: the time from the input to the second tool's start is
// how long the panel kept the next click waiting.
bool NextClickDelay(RunFolder& folder, bool busy, double* ms, std::string* why)
{
    const Tool& keyboard = ButtonOf(kPanelButtons, kKeyboardId).tools.front();
    const Tool& display = ButtonOf(kPanelButtons, kCustomerDisplayId).tools.front();
    const std::wstring stub = Join(BuildDirectory(), busy ? L"stub_busy_tool.exe" : L"stub_tool.exe");
    if (!CopyFileW(stub.c_str(), folder.ToolPath(keyboard).c_str(), FALSE))
        return Failed(why, "putting the stub in place", Text("error %lu", GetLastError()));
    POINT first, second = CentreOf(folder.PanelButton(kCustomerDisplayId));
    if (!SettleInFront(folder.Panel(), why) || !CursorOver(folder.PanelButton(kKeyboardId), &first, why))
        return false;
    std::size_t before = folder.Starts().size();
    const long long begin = Now();
    ClickEach({first, second});
    std::vector<long long> stamps;
    if (!NewStamps(folder, folder.Panel(), before, {&keyboard, &display}, &stamps, why))
        return false;
    *ms = Milliseconds(stamps[1] - begin);
    return true;
}

}  // namespace

bool BenchResponsiveness(const BenchSettings& settings)
{
    RunFolder folder;
    if (!folder.Start()) {
        Progress("responsiveness: the launcher showed no panel; %s", Scene().c_str());
        return false;
    }
    std::vector<double> idle, busy;
    const double bound = support::kInputIdleBoundMs;
    // Both goals: the next click waits no longer than the bound beyond an idle tool's, and the
    // never-idle tool adds no more than the bound.
    auto added = [&] {
        std::vector<double> extra;
        for (std::size_t i = 0; i < busy.size(); ++i)
            extra.push_back(busy[i] - idle[i]);
        return extra;
    };
    auto decided = [&] {
        const std::vector<double> extra = added();
        return Judge(Ratios(busy, idle, bound), 1.00) != Verdict::Undecided &&
               Judge(Ratios(extra, std::vector<double>(extra.size(), bound)), 1.00) != Verdict::Undecided;
    };
    for (int i = -1;; ++i) {
        double a = 0, b = 0;
        std::string why;
        const char* tool = "idle";
        bool ok = NextClickDelay(folder, false, &a, &why);
        if (ok) {
            tool = "never idle";
            ok = NextClickDelay(folder, true, &b, &why);
        }
        if (!ok) {
            Progress("responsiveness, pair %d of %d to %d, the tool %s: %s", i + 1, settings.pairs, settings.maxPairs,
                     tool, why.c_str());
            return false;
        }
        if (i < 0)
            continue;
        idle.push_back(a);
        busy.push_back(b);
        Progress("next click %d: idle tool %.1f ms, busy tool %.1f ms", i + 1, a, b);
        const int counted = i + 1;
        if (counted >= settings.pairs && (counted >= settings.maxPairs || decided()))
            break;
    }
    Row("Next click handled after a direct start, tool idle at once", Ms(idle), "-", "-", "-", idle.size());
    GoalRow(Text("Next click handled after a direct start, tool never idle (the wait is bounded at %.0f ms)", bound),
            Ms(busy), Ms(idle) + " (tool idle at once)", Text("(busy &minus; %.0f ms) / idle: ", bound),
            Ratios(busy, idle, bound), 1.00);
    const std::vector<double> extra = added();
    Summary e = Summarise(extra);
    GoalRow("Added by a never-idle tool (busy &minus; idle, per pair)", Text("%.1f ms", e.median),
            Text("%.0f ms (the bound)", bound), "", Ratios(extra, std::vector<double>(extra.size(), bound)), 1.00);
    return true;
}
