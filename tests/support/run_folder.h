// The test fixture every suite that drives the real launcher stands on: a run folder with a
// copy of the launcher, stub tools at the tool paths and decoys where a badly quoted start
// would land, the launcher running in it, and the stub log to see what started.
#pragma once

#include "buttons.h"
#include "call_log.h"
#include "closing.h"
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace support {

// What stands at each tool path.
enum class ToolForm { Stub, Missing, EmptyFile, Folder };

struct RunFolderOptions {
    // Where the launcher goes: a folder name under the test's temp folder, or, when
    // onDrive is set, the root of that drive (L"R:").
    std::wstring runFolderName = L"run dir";
    std::wstring onDrive;
    // Non-zero: runFolderName is lengthened with further folders until the launcher's full path
    // (as GetModuleFileNameW gives it) has exactly this many UTF-16 units.
    std::size_t launcherPathLength = 0;
    bool withTools = true;                          // false: no "POS Test Tools" folder at all
    std::wstring busyTool;                          // a tool path that gets the busy stub below
    std::wstring busyStub = L"stub_busy_tool.exe";  // never idle until released, or stub_late_ready_tool.exe
    ToolForm toolForm = ToolForm::Stub;             // with the tool folders in place
    bool readOnly = false;  // the run directory, tool folders and tools marked read-only
    // The call recorder loaded into the launcher: its calls recorded (Calls), and these faults
    // (fault::..., separated by ';') injected. Without it the launcher runs as it ships, alone.
    bool recordCalls = false;
    std::wstring faults;
    // The launcher's own show mode, as a shortcut ("Minimized", "Maximized") or `start /min` gives
    // it (Process); kNoShowMode: none.
    int launcherShow = kNoShowMode;
};

// What one start of a tool left in the log.
struct ToolStart {
    std::wstring program;    // the tool's path (for the batch file: the batch file)
    std::wstring directory;  // its current directory
    long long stamp;         // when it ran its first instruction (QueryPerformanceCounter)
    long long created;       // when the system created its process (FILETIME)
    int show;                // the show mode it was started with (STARTUPINFO.wShowWindow): -1 none,
                             // kShowOfCmd for the batch tool, whose recorder cmd.exe started
    long long ready;         // when it began to take input (FILETIME); 0: not said
};

// The show mode of a batch tool's start: cmd.exe's choice, not the launcher's.
constexpr int kShowOfCmd = -2;

// A point in a run, from which to check what the launcher started.
struct StartMark {
    std::size_t logged;          // starts in the log by then
    std::vector<DWORD> running;  // the processes that ran then (RunningProcessIds)
    long processes;              // processes the launcher had started by then (-1: not counted)
};

// How the tools of a check must have started: in the order listed, or in any order.
enum class StartOrder { AsListed, AnyOrder };

class RunFolder {
public:
    explicit RunFolder(const RunFolderOptions& options = {});
    ~RunFolder();

    // Starts the launcher and waits for its panel; false (with the reason recorded) if none shows.
    bool Start();
    // Starts the launcher only; false (with the reason recorded) if it could not be started.
    bool Launch();

    const std::wstring& RunDirectory() const { return runDirectory_; }
    std::wstring ToolPath(const Tool& tool) const;
    // The paths of the tools the button starts, in the order it starts them.
    std::vector<std::wstring> ToolPaths(const Button& button) const;
    const std::vector<std::wstring>& Decoys() const { return decoys_; }
    const std::wstring& StubLogPath() const { return log_; }
    // What the recorder has recorded so far, with recordCalls or faults set.
    std::vector<Call> Calls() const { return ReadCalls(callLog_); }

    support::Launcher& Launcher() { return *launcher_; }
    HWND Panel() const { return panel_; }
    HWND PanelButton(int id) const { return GetDlgItem(panel_, id); }
    HWND Focus() const;

    // The launcher's visible "VantrellWindow" other than the panel: the platform selection
    // window while it is open, else null.
    HWND PlatformWindow() const;
    HWND WaitForPlatformWindow(DWORD timeoutMs = 30000) const;
    bool WaitForPlatformWindowToGo(DWORD timeoutMs = 30000) const;
    // Clicks 拷机 and waits for the platform selection window and the panel disabled under it.
    ::testing::AssertionResult OpenPlatformWindow(HWND* platform = nullptr, DWORD timeoutMs = 30000);
    // Closes the open platform selection window the given way and waits until it is gone.
    ::testing::AssertionResult ClosePlatformWindow(CloseWay way, DWORD timeoutMs = 30000);

    // Starts recorded so far, in the order the processes were created.
    std::vector<ToolStart> Starts() const;
    // Waits until at least count starts were recorded and no started program still runs.
    void WaitForStarts(std::size_t count);
    // Lets the busy stub (stub_busy_tool.exe) go: it never takes input until then.
    void ReleaseBusyTools();
    // Releases the busy stub, then waits until every program the launcher started has ended, so
    // the log is complete; a busy stub started after that is held again.
    void WaitForToolsToEnd();

    StartMark Mark() const;
    // The check every suite makes after giving the launcher input: the starts since the mark
    // were these tools, each as often as listed, in the run directory, asked to show normally
    // (SW_SHOWNORMAL; not checked for the batch tool, which cmd.exe starts), and no decoy. It releases the busy stub and first
    // lets the launcher finish: its window thread answers a message (so the handler of input
    // it has taken has returned, the processes it created exist), the new processes it and they
    // started end (cmd.exe starts the batch tool's recorder and opens a console window, which
    // could otherwise take the front from the next click), and every program from the test's folders
    // ends (each has logged by then). That a click was taken at all is the caller's to show
    // (ClickButtonTaken, a window that goes, a focus that moves).
    ::testing::AssertionResult StartedSince(const StartMark& mark, const std::vector<std::wstring>& tools,
                                            StartOrder order = StartOrder::AsListed);
    // Closes the panel the given way; success once the launcher has ended with exit code 0.
    ::testing::AssertionResult EndsWhenClosed(CloseWay way);

private:
    void Install(const RunFolderOptions& options);
    // The batch tool's text: it has the recorder log the batch file's own full path.
    std::string BatchRecorderText() const;

    Scratch scratch_;
    bool recordCalls_;
    std::wstring faults_;
    int launcherShow_;
    std::wstring folder_, runDirectory_, log_, callLog_, recorder_, releaseName_;
    HANDLE release_;  // set: the busy stub ends
    std::vector<std::wstring> decoys_;
    mutable std::map<std::wstring, bool> isRecorder_;  // module -> whether it is the batch's recorder
    std::unique_ptr<support::Launcher> launcher_;
    HWND panel_ = nullptr;
};

// The starts from the given index on.
std::vector<ToolStart> Since(const std::vector<ToolStart>& starts, std::size_t from);
// One line per start, for failure messages.
std::wstring Listed(const std::vector<ToolStart>& starts);

}  // namespace support
