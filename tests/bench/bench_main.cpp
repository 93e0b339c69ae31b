// Benchmarks of the launcher against the least a program could do in its place. The two run
// alternately (A, B, A, B ...) so that a busy machine slows both alike, and every figure is
// the median of the per-pair ratios with their range. Results go to standard output as
// Markdown table rows, progress to standard error.
//   vantrell_bench [--pairs N] [--launches N] [--cycles N]
#include "bench.h"

#include <ole2.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace driver;

namespace {

constexpr int kCustomerDisplay = 160, kKeyboard = 150, kHardDisk = 140;
// Long enough for a window that has just shown to finish painting before its memory is read.
constexpr DWORD kSettleMs = 300;

int pairs = 20;
int launches = 1000;
int cycles = 500;

// ---- Figures -----------------------------------------------------------------------

long long Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Milliseconds(long long ticks)
{
    static const long long frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

struct Summary {
    double median = 0, low = 0, high = 0;
};

Summary Summarise(std::vector<double> values)
{
    Summary summary;
    if (values.empty())
        return summary;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    summary.median = n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    summary.low = values.front();
    summary.high = values.back();
    return summary;
}

std::vector<double> Ratios(const std::vector<double>& ours, const std::vector<double>& reference, double offset = 0)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < reference.size(); ++i)
        ratios.push_back((ours[i] - offset) / reference[i]);
    return ratios;
}

std::string Text(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string Ms(const std::vector<double>& values)
{
    return Text("%.1f ms", Summarise(values).median);
}

std::string Kb(const std::vector<double>& values)
{
    return Text("%.0f KB", Summarise(values).median);
}

void Row(const std::string& name, const std::string& ours, const std::string& reference, const std::string& figure,
         const std::string& goal, const std::string& count)
{
    std::printf("| %s | %s | %s | %s | %s | %s |\n", name.c_str(), ours.c_str(), reference.c_str(), figure.c_str(),
                goal.c_str(), count.c_str());
    std::fflush(stdout);
}

void Row(const std::string& name, const std::string& ours, const std::string& reference, const std::string& figure,
         const std::string& goal, std::size_t count)
{
    Row(name, ours, reference, figure, goal, std::to_string(count));
}

std::string RatioText(const std::vector<double>& ratios)
{
    Summary s = Summarise(ratios);
    return Text("**%.3f** (%.3f to %.3f)", s.median, s.low, s.high);
}

void Progress(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}

// ---- Memory --------------------------------------------------------------------------

struct Memory {
    double workingSetKb = 0, privateKb = 0;
};

// Committed memory private to the process, from its address space: the counters' PrivateUsage
// is not filled in for another process everywhere.
SIZE_T PrivateCommitted(HANDLE process)
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
    }
    return total;
}

bool Sample(HANDLE process, Memory* memory)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
        return false;
    memory->workingSetKb = static_cast<double>(counters.WorkingSetSize) / 1024;
    memory->privateKb = static_cast<double>(PrivateCommitted(process)) / 1024;
    return counters.WorkingSetSize != 0;
}

// ---- Start-up ------------------------------------------------------------------------

// Shown, enabled and the focus on 客显测试: what a technician sees as ready.
bool PanelReady(DWORD thread)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info) || info.hwndFocus == nullptr ||
        GetDlgCtrlID(info.hwndFocus) != kCustomerDisplay)
        return false;
    HWND panel = GetParent(info.hwndFocus);
    return panel != nullptr && IsWindowVisible(info.hwndFocus) && IsWindowVisible(panel) && IsWindowEnabled(panel);
}

struct StartUp {
    double ms = 0;
    Memory memory;
};

bool MeasureStartUp(const std::string& program, StartUp* result)
{
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const long long begin = Now();
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    bool ready = false;
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < 15000) {
        if (PanelReady(process.dwThreadId)) {
            result->ms = Milliseconds(Now() - begin);
            ready = true;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 1) != WAIT_TIMEOUT)
            break;  // it ended
    }
    if (ready) {
        Sleep(kSettleMs);
        ready = Sample(process.hProcess, &result->memory);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Sleep(100);  // let the server tidy up after it before the next start
    return ready;
}

bool BenchStartUp()
{
    // The launcher, then the minimal program bare, with the launcher's libraries, and with its icons too.
    struct Program {
        const char* file;
        const char* label;
    };
    const Program programs[] = {
        {"Vantrell.exe", ""},
        {"minimal_window.exe", ""},
        {"minimal_window_libraries.exe", "minimal + ole32, shell32, OleInitialize"},
        {"minimal_window_icon.exe", "minimal + ole32, shell32, OleInitialize, the two window icons"},
    };
    constexpr int kPrograms = 4;
    std::vector<double> ms[kPrograms], workingSet[kPrograms], privateBytes[kPrograms];
    for (int i = -1; i < pairs; ++i) {  // round -1 warms the caches and is not counted
        StartUp results[kPrograms];
        for (int p = 0; p < kPrograms; ++p)
            if (!MeasureStartUp(Join(BuildDirectory(), programs[p].file), &results[p])) {
                Progress("start-up: %s showed no ready window", programs[p].file);
                return false;
            }
        if (i < 0)
            continue;
        for (int p = 0; p < kPrograms; ++p) {
            ms[p].push_back(results[p].ms);
            workingSet[p].push_back(results[p].memory.workingSetKb);
            privateBytes[p].push_back(results[p].memory.privateKb);
        }
        Progress("start-up %d: %.1f / %.1f / %.1f / %.1f ms, working set %.0f / %.0f / %.0f / %.0f KB", i + 1,
                 results[0].ms, results[1].ms, results[2].ms, results[3].ms, results[0].memory.workingSetKb,
                 results[1].memory.workingSetKb, results[2].memory.workingSetKb, results[3].memory.workingSetKb);
    }
    struct Figure {
        const char* name;
        std::vector<double>* values;
        std::string (*format)(const std::vector<double>&);
    };
    const Figure figures[] = {
        {"Start-up to a ready panel (shown, enabled, focus on 客显测试)", ms, Ms},
        {"Working set after start-up", workingSet, Kb},
        {"Private committed memory after start-up", privateBytes, Kb},
    };
    for (const Figure& f : figures) {
        const std::vector<double>& ours = f.values[0];
        Row(f.name, f.format(ours), f.format(f.values[1]), RatioText(Ratios(ours, f.values[1])), "&le; 1.05",
            ours.size());
        for (int p = 2; p < kPrograms; ++p)
            Row(std::string("&nbsp;&nbsp;against ") + programs[p].label, f.format(ours), f.format(f.values[p]),
                RatioText(Ratios(ours, f.values[p])), "-", ours.size());
    }
    return true;
}

// ---- Clicks and tool starts ------------------------------------------------------------

const Tool& ToolOf(int buttonId)
{
    for (const Tool& tool : kLaunchingButtons)
        if (tool.buttonId == buttonId)
            return tool;
    std::abort();
}

// Lets a window that was just brought forward, or had the cursor moved over it, finish the
// work that brings, so that a timed click does not wait behind it.
void Settle()
{
    Sleep(100);
}

// Puts the cursor on the point beforehand, so that the timed input is the click alone.
bool CursorTo(POINT at)
{
    return WaitFor([&] {
        POINT cursor;
        GetCursorPos(&cursor);
        if (cursor.x == at.x && cursor.y == at.y)
            return true;
        SetCursorPos(at.x, at.y);
        return false;
    }, 3000);
}

// The stamps of the starts recorded after the first `before`, once `count` more have come
// and every tool has ended.
bool NewStamps(Bench& bench, std::size_t before, const std::vector<const Tool*>& expected, std::vector<long long>* stamps)
{
    bench.WaitForStarts(before + expected.size());
    std::vector<ToolStart> starts = bench.Starts();
    if (starts.size() != before + expected.size())
        return false;
    stamps->clear();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!SamePath(starts[before + i].program, bench.ToolPath(*expected[i])))
            return false;
        stamps->push_back(starts[before + i].stamp);
    }
    return true;
}

// From the mouse input on the button to the tool's first instruction.
bool ClickToStart(Bench& bench, int buttonId, double* ms)
{
    if (!MakeForeground(bench.Panel()))
        return false;
    POINT at = CentreOf(bench.Button(buttonId));
    if (!CursorTo(at) || WindowFromPoint(at) != bench.Button(buttonId))
        return false;
    Settle();
    std::size_t before = bench.Starts().size();
    const long long begin = Now();
    ClickAt(at);
    std::vector<long long> stamps;
    if (!NewStamps(bench, before, {&ToolOf(buttonId)}, &stamps))
        return false;
    *ms = Milliseconds(stamps[0] - begin);
    return true;
}

// The same tool started by this program itself, the way the launcher does it.
bool StartItself(Bench& bench, const Tool& tool, double* ms)
{
    const std::string path = bench.ToolPath(tool);
    Settle();
    std::size_t before = bench.Starts().size();
    const long long begin = Now();
    if (tool.kind == StartKind::Shell) {
        if (reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", path.c_str(), nullptr, "", SW_SHOWNORMAL)) <= 32)
            return false;
    } else {
        std::string commandLine = "\"" + path + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return false;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    std::vector<long long> stamps;
    if (!NewStamps(bench, before, {&tool}, &stamps))
        return false;
    *ms = Milliseconds(stamps[0] - begin);
    return true;
}

// The minimal program kept running, to time how long a click takes to reach a window at all.
class Minimal {
public:
    Minimal()
    {
        const std::string program = Join(BuildDirectory(), "minimal_window.exe");
        std::string commandLine = "\"" + program + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_)) {
            process_ = {};
            return;
        }
        if (WaitFor([&] { return PanelReady(process_.dwThreadId); }, 15000))
            window_ = GetParent(Focus());
        // Out of the panel's way: both are centred.
        SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Minimal(const Minimal&) = delete;
    Minimal& operator=(const Minimal&) = delete;
    ~Minimal()
    {
        if (process_.hProcess == nullptr)
            return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    HWND Window() const { return window_; }
    HWND Focus() const
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
    }

private:
    PROCESS_INFORMATION process_ = {};
    HWND window_ = nullptr;
};

// From the mouse input on one of the minimal program's buttons to that button having the
// focus, which it takes on the press.
bool InputDelay(const Minimal& minimal, double* ms)
{
    HWND window = minimal.Window();
    HWND target = GetDlgItem(window, minimal.Focus() == GetDlgItem(window, kKeyboard) ? kCustomerDisplay : kKeyboard);
    if (window == nullptr || !MakeForeground(window))
        return false;
    POINT at = CentreOf(target);
    if (!CursorTo(at) || WindowFromPoint(at) != target)
        return false;
    Settle();
    const long long begin = Now();
    ClickAt(at);
    for (DWORD started = GetTickCount(); GetTickCount() - started < 5000; Sleep(1))
        if (minimal.Focus() == target) {
            *ms = Milliseconds(Now() - begin);
            return true;
        }
    return false;
}

bool BenchClickToStart()
{
    Bench bench;
    if (!bench.Start())
        return false;
    Minimal minimal;
    struct Case {
        int buttonId;
        const char* name;
        const char* reference;
    };
    const Case cases[] = {
        {kKeyboard, "Click on 键盘测试 to its tool running (direct start)", "CreateProcessA"},
        {kHardDisk, "Click on 硬盘测试 to its tool running (shell start)", "ShellExecuteA"},
    };
    for (const Case& c : cases) {
        std::vector<double> ours, reference, input, oursLessInput;
        for (int i = -1; i < pairs; ++i) {
            double a = 0, b = 0, d = 0;
            if (!ClickToStart(bench, c.buttonId, &a) || !StartItself(bench, ToolOf(c.buttonId), &b)) {
                Progress("click to start: button %d did not start its tool as expected", c.buttonId);
                return false;
            }
            if (!InputDelay(minimal, &d)) {
                Progress("click to start: the minimal program did not take the click");
                return false;
            }
            if (i < 0)
                continue;
            ours.push_back(a);
            reference.push_back(b);
            input.push_back(d);
            oursLessInput.push_back(a - d);
            Progress("click %d on %d: %.1f ms / %.1f ms, input to a minimal window %.1f ms", i + 1, c.buttonId, a, b,
                     d);
        }
        Row(c.name, Ms(ours), Ms(reference) + " (" + c.reference + ")", RatioText(Ratios(ours, reference)),
            "&le; 1.10", ours.size());
        Row("&nbsp;&nbsp;the same less the click's way to a window (to the focus in the minimal program: " +
                Ms(input) + ")",
            Ms(oursLessInput), Ms(reference) + " (" + c.reference + ")", RatioText(Ratios(oursLessInput, reference)),
            "-", ours.size());
    }
    return true;
}

// ---- Responsiveness after a direct start ----------------------------------------------

// Clicks 键盘测试 and at once 客显测试: the time from the input to the second tool's start is
// how long the panel kept the next click waiting.
bool NextClickDelay(Bench& bench, bool busy, double* ms)
{
    const Tool& keyboard = ToolOf(kKeyboard);
    const Tool& display = ToolOf(kCustomerDisplay);
    const std::string stub = Join(BuildDirectory(), busy ? "stub_busy_tool.exe" : "stub_tool.exe");
    if (!CopyFileA(stub.c_str(), bench.ToolPath(keyboard).c_str(), FALSE))
        return false;
    if (!MakeForeground(bench.Panel()))
        return false;
    POINT first = CentreOf(bench.Button(kKeyboard)), second = CentreOf(bench.Button(kCustomerDisplay));
    if (!CursorTo(first))
        return false;
    std::size_t before = bench.Starts().size();
    const long long begin = Now();
    ClickEach({first, second});
    std::vector<long long> stamps;
    if (!NewStamps(bench, before, {&keyboard, &display}, &stamps))
        return false;
    *ms = Milliseconds(stamps[1] - begin);
    return true;
}

bool BenchResponsiveness()
{
    Bench bench;
    if (!bench.Start())
        return false;
    std::vector<double> idle, busy;
    for (int i = -1; i < pairs; ++i) {
        double a = 0, b = 0;
        if (!NextClickDelay(bench, false, &a) || !NextClickDelay(bench, true, &b)) {
            Progress("responsiveness: the two tools did not start in order");
            return false;
        }
        if (i < 0)
            continue;
        idle.push_back(a);
        busy.push_back(b);
        Progress("next click %d: idle tool %.1f ms, busy tool %.1f ms", i + 1, a, b);
    }
    Row("Next click handled after a direct start, tool idle at once", Ms(idle), "-", "-", "-", idle.size());
    std::vector<double> busyLessBound;
    for (double b : busy)
        busyLessBound.push_back(b - 1000);
    Row("Next click handled after a direct start, tool never idle (the wait is bounded at 1000 ms)", Ms(busy),
        Ms(idle) + " (tool idle at once)", "(busy &minus; 1000 ms) / idle: " + RatioText(Ratios(busy, idle, 1000)),
        "&le; 1.00", busy.size());
    std::vector<double> extra;
    for (std::size_t i = 0; i < busy.size(); ++i)
        extra.push_back(busy[i] - idle[i]);
    Summary e = Summarise(extra);
    Row("Added by a never-idle tool (busy &minus; idle, per pair)", Text("%.1f ms", e.median), "1000 ms (the bound)",
        RatioText(Ratios(extra, std::vector<double>(extra.size(), 1000.0))), "&le; 1.00", extra.size());
    return true;
}

// ---- Memory growth --------------------------------------------------------------------

// Several samples a little apart: their spread is the noise a growth is judged against.
std::vector<Memory> Samples(HANDLE process)
{
    std::vector<Memory> samples;
    for (int i = 0; i < 10; ++i) {
        Memory memory;
        if (Sample(process, &memory))
            samples.push_back(memory);
        Sleep(100);
    }
    return samples;
}

bool Launches(Bench& bench, int count)
{
    const int ids[] = {110, 120, 140, 150, 160};  // 网卡测试 is left out: its console window takes the foreground
    std::vector<POINT> points;
    for (int id : ids)
        points.push_back(CentreOf(bench.Button(id)));
    while (count > 0) {
        std::vector<POINT> burst;
        for (std::size_t i = 0; i < 10 && static_cast<int>(burst.size()) < count; ++i)
            burst.push_back(points[i % points.size()]);
        if (!MakeForeground(bench.Panel()))
            return false;
        // Counted from the raw log: Starts() looks up every path, too slow for a thousand.
        auto recorded = [&] { return ReadStubLog(bench.StubLogPath()).size(); };
        const std::size_t before = recorded();
        ClickEach(burst);
        if (!WaitFor([&] { return recorded() >= before + burst.size(); }, 15000))
            return false;
        bench.WaitForToolsToEnd();
        if (recorded() != before + burst.size())
            return false;
        count -= static_cast<int>(burst.size());
    }
    return true;
}

bool BurnInCycles(Bench& bench, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!ClickButton(bench.Button(kBurnInButtonId)))
            return false;
        HWND platform = bench.WaitForPlatformWindow();
        if (platform == nullptr || !MakeForeground(platform))
            return false;
        PressKey(VK_ESCAPE);
        if (!bench.WaitForPlatformWindowToGo())
            return false;
    }
    return true;
}

bool BenchGrowth()
{
    Bench bench;
    if (!bench.Start())
        return false;
    HANDLE process = bench.Launcher().Process();
    // A first round of each allocates what is made once on first use.
    if (!Launches(bench, 10) || !BurnInCycles(bench, 5))
        return false;
    std::vector<Memory> before = Samples(process), between;
    const int rounds = 10;
    const DWORD began = GetTickCount();
    for (int round = 0; round < rounds; ++round) {
        if (!Launches(bench, launches / rounds) || !BurnInCycles(bench, cycles / rounds)) {
            Progress("growth: a launch or a burn-in window cycle failed");
            return false;
        }
        Memory now;
        Sample(process, &now);
        between.push_back(now);
        Progress("growth round %d (%lu s): working set %.0f KB, private %.0f KB", round + 1,
                 (GetTickCount() - began) / 1000, now.workingSetKb, now.privateKb);
    }
    std::vector<Memory> after = Samples(process);
    if (before.empty() || after.empty())
        return false;

    struct Measure {
        const char* name;
        double Memory::*field;
    };
    const Measure measures[] = {{"working set", &Memory::workingSetKb},
                                {"private committed memory", &Memory::privateKb}};
    for (const Measure& m : measures) {
        auto values = [&](const std::vector<Memory>& samples) {
            std::vector<double> v;
            for (const Memory& sample : samples)
                v.push_back(sample.*m.field);
            return v;
        };
        const std::vector<double> early = values(before), late = values(after);
        const Summary first = Summarise(early), last = Summarise(late);
        const double growth = last.median - first.median;
        const double noise = std::max(first.high - first.low, last.high - last.low);
        // A leak rises with the work done, so in every round; a page now and then is not one.
        int roundsRisen = 0;
        double previous = first.median;
        for (const Memory& sample : between) {
            roundsRisen += sample.*m.field > previous;
            previous = sample.*m.field;
        }
        const int operations = launches + cycles;
        std::string verdict = std::abs(growth) <= noise ? "**within the noise** of repeated samples"
                                                        : "**beyond the noise** of repeated samples";
        verdict += Text("; rose in %d of %d rounds", roundsRisen, rounds);
        Row(Text("Growth of the %s after %d launches and %d burn-in window cycles", m.name, launches, cycles),
            Text("%+.0f KB (%.0f to %.0f KB), %.1f bytes per launch or cycle", growth, first.median, last.median,
                 operations > 0 ? growth * 1024 / operations : 0.0),
            Text("%zu repeated samples before and after, spread over %.0f KB", early.size() + late.size(), noise),
            verdict, "0 KB", "-");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--pairs") == 0)
            pairs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--launches") == 0)
            launches = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--cycles") == 0)
            cycles = std::atoi(argv[i + 1]);
    }
    // As the launcher does: the shell start is measured under the same conditions.
    OleInitialize(nullptr);
    bool ok = BenchStartUp();
    ok = BenchClickToStart() && ok;
    ok = BenchResponsiveness() && ok;
    ok = BenchGrowth() && ok;
    OleUninitialize();
    return ok ? 0 : 1;
}
