// A test bench: a run directory with a copy of the launcher, stub tools at the tool
// paths and decoys where a badly quoted start would land, the launcher running in it,
// and the stub log to see what started.
#pragma once

#include "driver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

enum class StartKind { Direct, Shell, Batch };

struct Tool {
    int buttonId;
    const char* caption;       // the button's text
    const char* relativePath;  // below the run directory
    StartKind kind;
};

// The six buttons that start a tool. The burn-in button (id 100) opens a window instead.
extern const std::vector<Tool> kLaunchingButtons;
constexpr int kBurnInButtonId = 100;

// The platform selection window's buttons and the tools they start through the shell, in
// the order they start (Celeron starts two).
constexpr int kCeleronButtonId = 100, kAtomButtonId = 110;
extern const std::vector<Tool> kBurnInTools;

// What stands at each tool path.
enum class ToolForm { Stub, Missing, EmptyFile, Folder };

struct BenchOptions {
    // Where the launcher goes: a folder name under the test's temp folder, or, when
    // onDrive is set, the root of that drive ("R:").
    std::string runFolderName = "run dir";
    std::string onDrive;
    bool withTools = true;                // false: no "POS Test Tools" folder at all
    std::string busyTool;                 // a tool path that gets the never-idle stub
    std::string launcherBuild = "Vantrell.exe";  // which build of the launcher to copy
    ToolForm toolForm = ToolForm::Stub;   // with the tool folders in place
    bool readOnly = false;                // the run directory, tool folders and tools marked read-only
};

// What one start of a tool left in the log.
struct ToolStart {
    std::string program;    // the tool's path (for the batch file: the batch file)
    std::string directory;  // its current directory
    long long stamp;        // when it ran its first instruction (QueryPerformanceCounter)
    long long created;      // when the system created its process (FILETIME)
};

class Bench {
public:
    explicit Bench(const BenchOptions& options = {});
    ~Bench();

    // Starts the launcher and waits for its panel; false (with the reason recorded) if none shows.
    bool Start();

    const std::string& RunDirectory() const { return runDirectory_; }
    std::string ToolPath(const Tool& tool) const;
    const std::vector<std::string>& Decoys() const { return decoys_; }
    // The batch tool's text: it has the recorder log the batch file's own full path.
    std::string BatchRecorderText() const;
    // A folder of this bench's own, outside the run directory, removed with the bench.
    const std::string& Folder() const { return folder_; }
    std::string StubLogPath() const;
    driver::Scratch& Files() { return scratch_; }

    driver::Launcher& Launcher() { return *launcher_; }
    HWND Panel() const { return panel_; }
    HWND Button(int id) const { return GetDlgItem(panel_, id); }
    HWND Focus() const { return driver::FocusedWindow(panel_); }
    // The launcher's visible "VantrellWindow" other than the panel: the platform selection
    // window while it is open, else null.
    HWND PlatformWindow() const;
    HWND WaitForPlatformWindow(DWORD timeoutMs = 10000) const;
    bool WaitForPlatformWindowToGo(DWORD timeoutMs = 10000) const;

    // Starts recorded so far, in the order the processes were created.
    std::vector<ToolStart> Starts() const;
    // Waits until at least count starts were recorded and no started program still runs.
    void WaitForStarts(std::size_t count);
    // Waits until every program the launcher started has ended, so the log is complete.
    void WaitForToolsToEnd();

private:
    void Install(const BenchOptions& options);

    driver::Scratch scratch_;
    std::string folder_, runDirectory_, log_, recorder_;
    std::vector<std::string> decoys_;
    mutable std::map<std::string, bool> isRecorder_;  // module text -> whether it is the batch's recorder
    std::unique_ptr<driver::Launcher> launcher_;
    HWND panel_ = nullptr;
};

// Every start recorded was the tool, exactly once, in the run directory.
::testing::AssertionResult StartedOnceInRunDirectory(const std::vector<ToolStart>& starts, const std::string& program,
                                                     const std::string& runDirectory);
