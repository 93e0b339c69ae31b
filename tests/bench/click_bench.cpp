// A click on a panel button to its tool's first instruction, against this program starting
// the same tool the way the launcher does; and how long a click takes to reach a window at all.
#include "benchmarks.h"
#include "figures.h"
#include "measuring.h"
#include "input.h"
#include "paths.h"
#include "process.h"
#include "report.h"
#include "run_folder.h"
#include "screen.h"
#include "wait.h"

#include <shellapi.h>

using namespace support;

namespace {

// From the mouse input on the button to the tool's first instruction.
bool ClickToStart(RunFolder& folder, const Button& button, double* ms)
{
    if (!MakeForeground(folder.Panel()))
        return false;
    // The cursor is there beforehand, so that the timed input is the click alone.
    POINT at = CentreOf(folder.PanelButton(button.id));
    if (!MoveCursorTo(at) || WindowFromPoint(at) != folder.PanelButton(button.id))
        return false;
    Settle();
    std::size_t before = folder.Starts().size();
    const long long begin = Now();
    ClickAt(at);
    std::vector<long long> stamps;
    if (!NewStamps(folder, before, {&button.tools.front()}, &stamps))
        return false;
    *ms = Milliseconds(stamps[0] - begin);
    return true;
}

// The same tool started by this program itself, the way the launcher does it.
bool StartItself(RunFolder& folder, const Tool& tool, double* ms)
{
    const std::wstring path = folder.ToolPath(tool);
    Settle();
    std::size_t before = folder.Starts().size();
    const long long begin = Now();
    if (tool.kind == StartKind::Shell) {
        if (reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, L"", SW_SHOWNORMAL)) <= 32)
            return false;
    } else {
        std::wstring commandLine = L"\"" + path + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return false;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    std::vector<long long> stamps;
    if (!NewStamps(folder, before, {&tool}, &stamps))
        return false;
    *ms = Milliseconds(stamps[0] - begin);
    return true;
}

// The minimal program kept running, to time how long a click takes to reach a window at all.
class Minimal {
public:
    Minimal() : process_(Join(BuildDirectory(), L"minimal_window.exe"))
    {
        if (WaitFor([&] { return PanelReady(process_.MainThreadId()); }, 15000))
            window_ = GetParent(Focus());
        // Out of the panel's way: both are centred.
        SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND Window() const { return window_; }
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
// focus, which it takes on the press.
bool InputDelay(const Minimal& minimal, double* ms)
{
    HWND window = minimal.Window();
    HWND target = GetDlgItem(window, minimal.Focus() == GetDlgItem(window, kKeyboardId) ? kCustomerDisplayId
                                                                                         : kKeyboardId);
    if (window == nullptr || !MakeForeground(window))
        return false;
    POINT at = CentreOf(target);
    if (!MoveCursorTo(at) || WindowFromPoint(at) != target)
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

}  // namespace

bool BenchClickToStart(const BenchSettings& settings)
{
    RunFolder folder;
    if (!folder.Start())
        return false;
    Minimal minimal;
    struct Case {
        int buttonId;
        const char* name;
        const char* reference;
    };
    const Case cases[] = {
        {kKeyboardId, "Click on 键盘测试 to its tool running (direct start)", "CreateProcessW"},
        {kHardDiskId, "Click on 硬盘测试 to its tool running (shell start)", "ShellExecuteW"},
    };
    for (const Case& c : cases) {
        const Button& button = ButtonOf(kPanelButtons, c.buttonId);
        std::vector<double> ours, reference, input, oursLessInput;
        for (int i = -1; i < settings.pairs; ++i) {
            double a = 0, b = 0, d = 0;
            if (!ClickToStart(folder, button, &a) || !StartItself(folder, button.tools.front(), &b)) {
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
