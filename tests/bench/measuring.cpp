/*
 * Helpers the benchmarks measure with. The readiness and cursor checks read a GUI thread's focus,
 * the cursor and which window lies under a point, then send WM_NULL to wait until the target
 * window's thread has answered. NewStamps reads the run folder's start log until the tools a click
 * should start have appeared and ended. The helpers that check a step put the step and a Described
 * or Scene snapshot into `why` through Failed. CpuMs walks the system's process list, read into a
 * buffer kept between calls.
 */
#include "measuring.h"

#include "buttons.h"
#include "input.h"
#include "paths.h"
#include "report.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

#include <winternl.h>

namespace {

// A process's entry in the system's process list, as the system lays it out from XP on.
struct ProcessEntry {
    // CpuMs adds this offset to the entry's address to reach the next entry; zero ends the walk.
    ULONG next;  // bytes to the next entry, 0 for the last
    ULONG threads;
    LARGE_INTEGER reserved[3];
    // CpuMs sums user and kernel and divides by 10000: 25 000 000 units give 2500 ms.
    LARGE_INTEGER created, user, kernel;  // in 100 ns units
    UNICODE_STRING name;
    LONG basePriority;
    // Compared with the process id after widening to ULONG_PTR.
    HANDLE id;
};

constexpr ULONG kProcessList = 5;  // SystemProcessInformation

}  // namespace

bool PanelReady(DWORD thread)
{
    // GUITHREADINFO needs cbSize set before GetGUIThreadInfo will fill it.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info) || info.hwndFocus == nullptr ||
        GetDlgCtrlID(info.hwndFocus) != support::kPanelStartFocusId)
        return false;
    // Checking the parent as well rules out a focus already placed while the panel is still hidden
    // or disabled.
    HWND panel = GetParent(info.hwndFocus);
    return panel != nullptr && IsWindowVisible(info.hwndFocus) && IsWindowVisible(panel) && IsWindowEnabled(panel);
}

bool Failed(std::string* why, const std::string& step, const std::string& saw)
{
    *why = step + ": " + saw;
    // Always false, so that callers can write `return Failed(...)`.
    return false;
}

std::string Described(HWND window)
{
    if (window == nullptr)
        return "no window";
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return Text("%s \"%s\" (id %d", support::Utf8(support::ClassOf(window)).c_str(),
                support::Utf8(support::TextOf(window)).c_str(), GetDlgCtrlID(window)) +
           Text(", process %lu)", process);
}

std::string Scene()
{
    POINT cursor = {};
    // If GetCursorPos fails, the cursor is reported as 0,0.
    GetCursorPos(&cursor);
    return "foreground " + Described(GetForegroundWindow()) + ", under the cursor " +
           Described(WindowFromPoint(cursor)) + Text(", cursor at %ld,%ld", cursor.x, cursor.y);
}

bool Idle(HWND window, DWORD timeoutMs)
{
    DWORD_PTR result = 0;
    // Zero covers both a timeout and a failed send, so false does not tell them apart.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

bool SettleInFront(HWND window, std::string* why)
{
    // Failed runs only when support::SettleInFront returns false.
    return support::SettleInFront(window) ||
           Failed(why, "bringing " + Described(window) + " to the front", "it did not stay active; " + Scene());
}

bool CursorOver(HWND button, POINT* at, std::string* why)
{
    *at = support::CentreOf(button);
    if (!support::MoveCursorTo(*at))
        return Failed(why, Text("moving the cursor to %ld,%ld", at->x, at->y), Scene());
    // Another window covering the centre would take the click instead of the button.
    if (WindowFromPoint(*at) != button)
        return Failed(why, "the cursor over " + Described(button), Scene());
    // Twice, as for the activation: the second answer comes after the moves were read.
    if (!Idle(button) || !Idle(button))
        return Failed(why, "the cursor over " + Described(button), "its window did not answer within 10 s");
    return true;
}

bool NewStamps(support::RunFolder& folder, HWND window, std::size_t before,
               const std::vector<const support::Tool*>& expected, std::vector<long long>* stamps, std::string* why)
{
    std::vector<support::ToolStart> starts;
    // Generous: a busy machine can hold a process start up for seconds.
    const bool came = support::WaitFor([&] {
        starts = folder.Starts();
        return starts.size() >= before + expected.size();
    }, 30000);
    auto listed = [&] { return support::Utf8(support::Listed(support::Since(starts, before))); };
    if (!came)
        return Failed(why, Text("the tool's start (%zu expected)", expected.size()),
                      "after 30 s the log held" + listed() + "; the focus of " + Described(window) + " on " +
                          Described(support::FocusedWindow(window)) + " (a button takes it on the press), " + Scene());
    // After the tools end, the log is read again: a stray extra start is caught by the exact
    // count. For example, with before 3 and two expected, the wait stops at 5 entries, and a sixth
    // makes the step fail.
    folder.WaitForToolsToEnd();
    starts = folder.Starts();
    if (starts.size() != before + expected.size())
        return Failed(why, Text("the tool's start (%zu expected)", expected.size()), "the log held" + listed());
    stamps->clear();
    // Order matters: entry before + i is checked against expected[i].
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!support::SamePath(starts[before + i].program, folder.ToolPath(*expected[i])))
            return Failed(why, "the tool's start",
                          "expected " + support::Utf8(folder.ToolPath(*expected[i])) + ", the log held" + listed());
        stamps->push_back(starts[before + i].stamp);
    }
    return true;
}

// From the system's process list rather than GetProcessTimes: on some systems that returned the
// calling process's own times for another process's handle.
bool CpuMs(DWORD processId, double* ms)
{
    // Static and only ever grown: it starts at 262144 bytes and doubles on each length mismatch.
    static std::vector<char> buffer(1 << 18);
    ULONG length = 0;
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(static_cast<SYSTEM_INFORMATION_CLASS>(kProcessList), buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &length)) ==
           static_cast<NTSTATUS>(0xC0000004L))  // STATUS_INFO_LENGTH_MISMATCH: the list grew
        buffer.resize(buffer.size() * 2);
    // Any other failure leaves *ms untouched.
    if (status != 0)
        return false;
    for (const char* at = buffer.data();;) {
        const auto* entry = reinterpret_cast<const ProcessEntry*>(at);
        if (reinterpret_cast<ULONG_PTR>(entry->id) == processId) {
            *ms = static_cast<double>(entry->user.QuadPart + entry->kernel.QuadPart) / 10000;
            return true;
        }
        // A process that has already ended is not in the list, so the result is false.
        if (entry->next == 0)
            return false;
        at += entry->next;
    }
}
