// A click on a panel button to its tool's first instruction, against the same click on the
// minimal program that starts the same tool the same way, and against this program making that
// start itself; how long a click takes to reach a window at all; and the processor time the
// launcher spends on such a click, against the minimal program's.
#include "benchmarks.h"
#include "figures.h"
#include "measuring.h"
#include "input.h"
#include "paths.h"
#include "process.h"
#include "report.h"
#include "run_folder.h"
#include "screen.h"
#include "stub_log.h"
#include "text.h"
#include "wait.h"

#include <shellapi.h>

using namespace support;

namespace {

// Clicks per figure of processor time: the system counts it in ticks of 10 to 16 ms, much
// more than one click takes.
constexpr int kClicksPerCpuFigure = 10;

// From the mouse input on the window's button to the tool's first instruction; the window is
// the launcher's panel or the minimal program's, timed alike.
bool ClickToStart(RunFolder& folder, HWND window, const Button& button, double* ms, std::string* why)
{
    POINT at;
    if (!SettleInFront(window, why) || !CursorOver(GetDlgItem(window, button.id), &at, why))
        return false;
    std::size_t before = folder.Starts().size();
    const long long begin = Now();
    ClickAt(at);
    std::vector<long long> stamps;
    if (!NewStamps(folder, window, before, {&button.tools.front()}, &stamps, why))
        return false;
    *ms = Milliseconds(stamps[0] - begin);
    return true;
}

// The same tool started by this program itself, the way the launcher does it.
bool StartItself(RunFolder& folder, const Tool& tool, double* ms, std::string* why)
{
    const std::wstring path = folder.ToolPath(tool);
    std::size_t before = folder.Starts().size();
    const long long begin = Now();
    if (tool.kind == StartKind::Shell) {
        INT_PTR result = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, L"", SW_SHOWNORMAL));
        if (result <= 32)
            return Failed(why, "the reference start (ShellExecuteW)", Text("it returned %d", static_cast<int>(result)));
    } else {
        std::wstring commandLine = L"\"" + path + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return Failed(why, "the reference start (CreateProcessW)", Text("error %lu", GetLastError()));
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    std::vector<long long> stamps;
    if (!NewStamps(folder, folder.Panel(), before, {&tool}, &stamps, why))
        return false;
    *ms = Milliseconds(stamps[0] - begin);
    return true;
}

// The minimal program kept running in the run folder, starting the tools from there: the
// reference for a click, its time and its processor time, and to time how long a click takes to
// reach a window at all.
class Minimal {
public:
    explicit Minimal(const RunFolder& folder)
        : process_(Join(BuildDirectory(), L"minimal_window_tools.exe"), folder.RunDirectory())
    {
        if (WaitFor([&] { return PanelReady(process_.MainThreadId()); }, 15000))
            window_ = GetParent(Focus());
        // Out of the panel's way: both are centred.
        SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND Window() const { return window_; }
    DWORD Id() const { return process_.Id(); }
    HWND Focus() const
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(process_.MainThreadId(), &info) ? info.hwndFocus : nullptr;
    }

private:
    Process process_;
    HWND window_ = nullptr;
};

// From the mouse input on one of the minimal program's buttons to that button having the
// focus, which it takes on the press. The two buttons start nothing.
bool InputDelay(const Minimal& minimal, double* ms, std::string* why)
{
    HWND window = minimal.Window();
    HWND target = GetDlgItem(window, minimal.Focus() == GetDlgItem(window, kMonitorId) ? kCustomerDisplayId
                                                                                        : kMonitorId);
    POINT at;
    if (!SettleInFront(window, why) || !CursorOver(target, &at, why))
        return false;
    const long long begin = Now();
    ClickAt(at);
    if (!WaitFor([&] { return minimal.Focus() == target; }, 10000))
        return Failed(why, "the click on the minimal program",
                      "after 10 s the focus was on " + Described(minimal.Focus()) + "; " + Scene());
    *ms = Milliseconds(Now() - begin);
    return true;
}

// The processor time the process of the window spends per click on the button, over a run of
// clicks, each taken by the button and waited for until its tool has started and the window has
// handled all it was sent.
bool CpuPerClick(RunFolder& folder, HWND window, DWORD processId, const Button& button, double* ms, std::string* why)
{
    POINT at;
    if (!SettleInFront(window, why) || !CursorOver(GetDlgItem(window, button.id), &at, why))
        return false;
    // Counted from the raw log: Starts() looks up every path, too slow to run after each click.
    auto recorded = [&] { return ReadStubLog(folder.StubLogPath()).size(); };
    const std::size_t before = folder.Starts().size();
    double first = 0, last = 0;
    if (!CpuMs(processId, &first))
        return Failed(why, "reading the processor time", Text("process %lu is not in the process list", processId));
    for (int i = 0; i < kClicksPerCpuFigure; ++i) {
        // Untimed, so each click can be one the button is seen to take: a press lost on its way
        // is sent again rather than waited for in vain.
        if (::testing::AssertionResult clicked = ClickButtonTaken(GetDlgItem(window, button.id)); !clicked)
            return Failed(why, Text("click %d of %d", i + 1, kClicksPerCpuFigure), clicked.message());
        if (!WaitFor([&] { return recorded() >= before + i + 1; }, 30000))
            return Failed(why, Text("the tool's start after click %d of %d", i + 1, kClicksPerCpuFigure),
                          Text("after 30 s the log held %zu starts since the first click; ", recorded() - before) +
                              Scene());
        if (!Idle(window))
            return Failed(why, Text("the window after click %d of %d", i + 1, kClicksPerCpuFigure),
                          Described(window) + " did not answer within 10 s");
    }
    if (!CpuMs(processId, &last))
        return Failed(why, "reading the processor time", Text("process %lu is not in the process list", processId));
    *ms = (last - first) / kClicksPerCpuFigure;
    folder.WaitForToolsToEnd();
    const std::vector<ToolStart> starts = Since(folder.Starts(), before);
    for (const ToolStart& start : starts)
        if (!SamePath(start.program, folder.ToolPath(button.tools.front())))
            return Failed(why, "the tools the clicks started", "the log held" + Utf8(Listed(starts)));
    if (starts.size() != kClicksPerCpuFigure)
        return Failed(why, Text("the tools %d clicks started", kClicksPerCpuFigure), "the log held" + Utf8(Listed(starts)));
    return true;
}

}  // namespace

bool BenchClickToStart(const BenchSettings& settings)
{
    RunFolder folder;
    if (!folder.Start()) {
        Progress("click to start: the launcher showed no panel; %s", Scene().c_str());
        return false;
    }
    Minimal minimal(folder);
    if (minimal.Window() == nullptr) {
        Progress("click to start: the minimal program showed no ready window; %s", Scene().c_str());
        return false;
    }
    struct Case {
        int buttonId;
        const char* name;
        const char* reference;
    };
    const Case cases[] = {
        {kKeyboardId, "键盘测试", "CreateProcessW"},
        {kHardDiskId, "硬盘测试", "ShellExecuteW"},
    };
    const char* const kinds[] = {"direct start", "shell start"};
    for (std::size_t k = 0; k < 2; ++k) {
        const Case& c = cases[k];
        const Button& button = ButtonOf(kPanelButtons, c.buttonId);
        std::vector<double> ours, minimalClick, reference, input, oursLessInput, ourCpu, minimalCpu;
        constexpr double kGoal = 1.10;
        for (int i = -1;; ++i) {
            double a = 0, m = 0, b = 0, d = 0, cpuA = 0, cpuB = 0;
            std::string why;
            const char* part = "the launcher's click";
            bool ok = ClickToStart(folder, folder.Panel(), button, &a, &why);
            if (ok) {
                part = "the minimal program's click";
                ok = ClickToStart(folder, minimal.Window(), button, &m, &why);
            }
            if (ok) {
                part = "the reference start";
                ok = StartItself(folder, button.tools.front(), &b, &why);
            }
            if (ok) {
                part = "the click on the minimal program";
                ok = InputDelay(minimal, &d, &why);
            }
            // Not in the warm-up round, which would only cost time.
            if (ok && i >= 0) {
                part = "the processor time of the launcher's clicks";
                ok = CpuPerClick(folder, folder.Panel(), folder.Launcher().Id(), button, &cpuA, &why);
            }
            if (ok && i >= 0) {
                part = "the processor time of the minimal program's clicks";
                ok = CpuPerClick(folder, minimal.Window(), minimal.Id(), button, &cpuB, &why);
            }
            if (!ok) {
                Progress("click to start, button %d, pair %d of %d to %d, %s: %s", c.buttonId, i + 1, settings.pairs,
                         settings.maxPairs, part, why.c_str());
                return false;
            }
            if (i < 0)
                continue;
            ours.push_back(a);
            minimalClick.push_back(m);
            reference.push_back(b);
            input.push_back(d);
            oursLessInput.push_back(a - d);
            ourCpu.push_back(cpuA);
            minimalCpu.push_back(cpuB);
            Progress("click %d on %d: %.1f ms / %.1f ms minimal / %.1f ms %s, input to a minimal window %.1f ms, "
                     "processor %.1f ms / %.1f ms",
                     i + 1, c.buttonId, a, m, b, c.reference, d, cpuA, cpuB);
            const int counted = i + 1;
            if (counted >= settings.pairs &&
                (counted >= settings.maxPairs || Judge(Ratios(ours, minimalClick), kGoal) != Verdict::Undecided))
                break;
        }
        const std::string name = std::string("Click on ") + c.name + " to its tool running (" + kinds[k] + ")";
        const std::string onTheClick = std::string(" (minimal program, ") + c.reference + " on the click)";
        GoalRow(name, Ms(ours), Ms(minimalClick) + onTheClick, "", Ratios(ours, minimalClick), kGoal);
        Row(std::string("&nbsp;&nbsp;against ") + c.reference + " made by the benchmark itself, with no click",
            Ms(ours), Ms(reference) + " (" + c.reference + ")", RatioText(Ratios(ours, reference)), "-", ours.size());
        Row("&nbsp;&nbsp;the same less the click's way to a window (to the focus in the minimal program: " +
                Ms(input) + ")",
            Ms(oursLessInput), Ms(reference) + " (" + c.reference + ")", RatioText(Ratios(oursLessInput, reference)),
            "-", ours.size());
        Row(Text("&nbsp;&nbsp;processor time (user + kernel) of the launcher per click, over %d clicks",
                 kClicksPerCpuFigure),
            Ms(ourCpu), Ms(minimalCpu) + onTheClick,
            RatioText(Ratios(ourCpu, minimalCpu)), "-", ourCpu.size());
    }
    return true;
}
