// Programs a test starts, the launcher among them, and what can be read of them from outside.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace support {

// The class of both launcher windows, the panel and the platform selection window.
extern const wchar_t kLauncherWindowClass[];

// The processes a process starts after a point, given by the processes that ran then, and what
// those start in turn: such as the console window a batch tool's command processor opens, which
// outlives the processor a moment. (Their creation times cannot tell: a system may stamp a new
// process earlier than a time the test read just before.) A process whose parent has ended can
// only be known as ours from an earlier look, so a caller looks again and again while it waits.
class Descendants {
public:
    Descendants(DWORD root, std::vector<DWORD> runningBefore);
    ~Descendants();
    Descendants(const Descendants&) = delete;
    Descendants& operator=(const Descendants&) = delete;
    // Looks once more; the programs of those that still run.
    std::vector<std::wstring> StillRunning();

private:
    struct Known {
        std::wstring program;
        // Kept open, so that its number is not reused meanwhile. Null while it is being made and
        // cannot be opened yet.
        HANDLE handle;
        bool ended;
    };
    DWORD root_;
    std::vector<DWORD> before_;  // sorted
    std::map<DWORD, Known> ours_;
};

class JobWatch;

// A start that gives no show mode (no STARTF_USESHOWWINDOW).
constexpr int kNoShowMode = -1;

// A program this test started; terminated with the object if it still runs.
class Process {
public:
    // Starts the program with the given current directory (the test's own if empty). With a
    // library named, the library is loaded into it before its first instruction runs
    // (inject_recorder.exe, of the program's architecture, found where LauncherBuildPath looks);
    // if that fails, the program is ended and counts as not started. With a show mode (SW_...),
    // it is started as a shortcut or `start` starts it: STARTF_USESHOWWINDOW with that mode.
    explicit Process(const std::wstring& program, const std::wstring& currentDirectory = L"",
                     const std::wstring& injectedLibrary = L"", int show = kNoShowMode);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }
    DWORD MainThreadId() const { return process_.dwThreadId; }
    HANDLE Handle() const { return process_.hProcess; }
    bool Running() const;
    // Waits for the process to end; false if it is still running at the deadline.
    bool WaitForExit(DWORD* exitCode, DWORD timeoutMs = 60000) const;
    // Visible top-level windows of the process.
    std::vector<HWND> VisibleWindows() const;
    // Terminates it and waits until it is gone.
    void Terminate();
    // How many processes it and what it started have started so far, counted by a job object of
    // its own, even those that ended at once; -1 where the system keeps no such count.
    long ProcessesStarted() const;
    // The processes it started after the first `skip`, in the order they started, each with how it
    // ended: whether a start that never showed ran at all, and how it ended.
    std::wstring DescribeStartedAfter(long skip) const;

private:
    PROCESS_INFORMATION process_ = {};
    HANDLE job_ = nullptr;
    std::unique_ptr<JobWatch> watch_;
};

// The launcher: a process with the panel, the top-level window of class "VantrellWindow".
class Launcher : public Process {
public:
    using Process::Process;
    // The visible panel, once it shows (null if it never does).
    HWND WaitForPanel(DWORD timeoutMs = 60000) const;
    // Asks the panel to close (as the close box would), terminating if that does not end it.
    void End(bool gracefully);
};

// Whether any process but the given one runs a program stored in one of the folders.
bool ProgramsRunningFrom(const std::vector<std::wstring>& folders, DWORD except);

// The ids of the processes that run now, sorted.
std::vector<DWORD> RunningProcessIds();

// What another process holds of memory; zero where the system cannot tell.
struct MemoryFigures {
    SIZE_T workingSet = 0;
    // Committed memory private to it, summed over its address space: the process counters'
    // PrivateUsage is not filled in for another process everywhere.
    SIZE_T privateCommitted = 0;
};
// False when the figures cannot be read.
bool ReadMemory(HANDLE process, MemoryFigures* figures);

// What another process holds of the system's objects; -1 where the system keeps no count (a
// GetGuiResources that counts nothing says 0, which no process with a window has).
struct HeldObjects {
    long handles = -1;     // kernel handles, from the system's handle table
    long gdiObjects = -1;  // GetGuiResources
    long userObjects = -1;
    long windows = 0;      // its windows, top-level and child, counted one by one
};
HeldObjects CountHeldObjects(HANDLE process, DWORD processId);

}  // namespace support
