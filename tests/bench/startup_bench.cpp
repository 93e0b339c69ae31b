// Start-up to a ready panel, and the memory the panel then holds, against the minimal program
// bare and with the launcher's libraries and icons added.
#include "benchmarks.h"
#include "buttons.h"
#include "figures.h"
#include "measuring.h"
#include "paths.h"
#include "process.h"
#include "report.h"
#include "text.h"

#include <string>
#include <vector>

using namespace support;

namespace {

// Long enough for a window that has just shown to finish painting before its memory is read.
constexpr DWORD kSettleMs = 300;

struct StartUp {
    double ms = 0;
    double cpuMs = 0;  // processor time, user and kernel
    double workingSetKb = 0, privateKb = 0;
};

// What a program that showed no ready panel did show: its focus and whether it still runs.
std::string Seen(const Process& process)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(process.MainThreadId(), &info);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Handle(), &exitCode);
    return "the focus on " + Described(info.hwndFocus) + ", the active window " + Described(info.hwndActive) +
           (process.Running() ? ", still running" : Text(", ended with exit code %lu", exitCode));
}

bool MeasureStartUp(const std::wstring& program, StartUp* result, std::string* why)
{
    const long long begin = Now();
    Process process(program);
    if (!process.Started())
        return Failed(why, "starting it", Text("error %lu", GetLastError()));
    bool ready = false;
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < 30000) {
        if (PanelReady(process.MainThreadId())) {
            result->ms = Milliseconds(Now() - begin);
            ready = true;
            break;
        }
        if (WaitForSingleObject(process.Handle(), 1) != WAIT_TIMEOUT)
            break;  // it ended
    }
    if (!ready)
        return Failed(why, "its ready window", "none within 30 s; " + Seen(process));
    if (!CpuMs(process.Id(), &result->cpuMs))
        return Failed(why, "reading its processor time", "it is not in the process list; " + Seen(process));
    Sleep(kSettleMs);
    MemoryFigures memory;
    if (!ReadMemory(process.Handle(), &memory))
        return Failed(why, "reading its memory", Text("error %lu", GetLastError()));
    result->workingSetKb = static_cast<double>(memory.workingSet) / 1024;
    result->privateKb = static_cast<double>(memory.privateCommitted) / 1024;
    process.Terminate();
    Sleep(100);  // let the server tidy up after it before the next start
    return true;
}

}  // namespace

bool BenchStartUp(const BenchSettings& settings)
{
    // The launcher, then the minimal program bare, with the launcher's libraries, and with its icons too.
    struct Program {
        std::wstring path;
        const char* label;
    };
    const Program programs[] = {
        {LauncherBuildPath(L"Vantrell.exe"), ""},
        {Join(BuildDirectory(), L"minimal_window.exe"), ""},
        {Join(BuildDirectory(), L"minimal_window_libraries.exe"), "minimal + ole32, shell32, OleInitialize"},
        {Join(BuildDirectory(), L"minimal_window_icon.exe"),
         "minimal + ole32, shell32, OleInitialize, the two window icons (the design's own work)"},
    };
    constexpr int kPrograms = 4;
    // The goals stand against the program that also does the design's own work (OLE for the
    // shell start, both window icons); the rows against less show what that work costs.
    constexpr int kGoalReference = kPrograms - 1;
    std::vector<double> ms[kPrograms], cpu[kPrograms], workingSet[kPrograms], privateBytes[kPrograms];
    // Each goal's ratio, against the program that does the design's own work.
    struct Goal {
        std::vector<double>* values;
        double goal;
    };
    const Goal goals[] = {{ms, 1.05}, {workingSet, 1.05}, {privateBytes, 1.05}};
    auto decided = [&] {
        for (const Goal& g : goals)
            if (Judge(Ratios(g.values[0], g.values[kGoalReference]), g.goal) == Verdict::Undecided)
                return false;
        return true;
    };
    for (int i = -1;; ++i) {  // round -1 warms the caches and is not counted
        StartUp results[kPrograms];
        for (int p = 0; p < kPrograms; ++p) {
            std::string why;
            if (!MeasureStartUp(programs[p].path, &results[p], &why)) {
                Progress("start-up, pair %d of %d to %d, %s: %s", i + 1, settings.pairs, settings.maxPairs,
                         Utf8(programs[p].path).c_str(),
                         why.c_str());
                return false;
            }
        }
        if (i < 0)
            continue;
        for (int p = 0; p < kPrograms; ++p) {
            ms[p].push_back(results[p].ms);
            cpu[p].push_back(results[p].cpuMs);
            workingSet[p].push_back(results[p].workingSetKb);
            privateBytes[p].push_back(results[p].privateKb);
        }
        Progress("start-up %d: %.1f / %.1f / %.1f / %.1f ms, processor %.0f / %.0f / %.0f / %.0f ms, "
                 "working set %.0f / %.0f / %.0f / %.0f KB",
                 i + 1, results[0].ms, results[1].ms, results[2].ms, results[3].ms, results[0].cpuMs, results[1].cpuMs,
                 results[2].cpuMs, results[3].cpuMs, results[0].workingSetKb,
                 results[1].workingSetKb, results[2].workingSetKb, results[3].workingSetKb);
        const int counted = i + 1;
        if (counted >= settings.pairs && (counted >= settings.maxPairs || decided()))
            break;
    }
    struct Figure {
        std::string name;
        std::vector<double>* values;
        std::string (*format)(const std::vector<double>&);
        double goal;  // 0: none
    };
    const std::string startFocus = Utf8(ButtonOf(kPanelButtons, kPanelStartFocusId).caption);
    const Figure figures[] = {
        {"Start-up to a ready panel (shown, enabled, focus on " + startFocus + ")", ms, Ms, 1.05},
        {"Processor time (user + kernel) of the start-up to a ready panel", cpu, Ms, 0},
        {"Working set after start-up", workingSet, Kb, 1.05},
        {"Private committed memory after start-up", privateBytes, Kb, 1.05},
    };
    for (const Figure& f : figures) {
        const std::vector<double>& ours = f.values[0];
        Row(f.name, f.format(ours), f.format(f.values[1]), RatioText(Ratios(ours, f.values[1])), "-", ours.size());
        for (int p = 2; p < kPrograms; ++p) {
            const std::string name = std::string("&nbsp;&nbsp;against ") + programs[p].label;
            if (p == kGoalReference && f.goal > 0)
                GoalRow(name, f.format(ours), f.format(f.values[p]), "", Ratios(ours, f.values[p]), f.goal);
            else
                Row(name, f.format(ours), f.format(f.values[p]), RatioText(Ratios(ours, f.values[p])), "-", ours.size());
        }
    }
    return true;
}
