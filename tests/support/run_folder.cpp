#include "run_folder.h"

#include "paths.h"
#include "screen.h"
#include "stub_log.h"
#include "text.h"
#include "wait.h"

#include "input.h"

#include <algorithm>

namespace support {

namespace {

const wchar_t kLauncherName[] = L"Vantrell.exe";

// The name, lengthened so that folder\name\Vantrell.exe has the given length: a folder's own
// name holds at most 255 characters, so the length goes into folders of 100 at most.
std::wstring Deepened(const std::wstring& folder, std::wstring name, std::size_t launcherPathLength)
{
    const std::size_t around = folder.size() + 2 + std::wstring(kLauncherName).size();  // both separators
    if (launcherPathLength < around + name.size())
        return name;  // already longer: the caller's check of the length says so
    const std::size_t wanted = launcherPathLength - around;
    while (wanted - name.size() > 100)
        name += L"\\" + std::wstring(99, L'd');
    name.append(wanted - name.size(), L'd');
    return name;
}

}  // namespace

RunFolder::RunFolder(const RunFolderOptions& options)
    : releaseName_(L"VantrellStubRelease-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(GetTickCount())),
      release_(CreateEventW(nullptr, TRUE, FALSE, releaseName_.c_str())),
      recordCalls_(options.recordCalls || !options.faults.empty()),
      faults_(options.faults),
      launcherShow_(options.launcherShow)
{
    folder_ = scratch_.NewTempFolder();
    log_ = Join(folder_, L"stub.log");
    callLog_ = Join(folder_, L"calls.log");
    const std::wstring name = options.launcherPathLength == 0
                                  ? options.runFolderName
                                  : Deepened(folder_, options.runFolderName, options.launcherPathLength);
    runDirectory_ = options.onDrive.empty() ? Join(folder_, name) : options.onDrive + L"\\";
    Install(options);
}

RunFolder::~RunFolder()
{
    bool failed = ::testing::Test::HasFailure();
    ReleaseBusyTools();
    if (launcher_) {
        if (!failed)
            WaitForToolsToEnd();
        // The panel closes only once a platform selection window left open is gone.
        if (HWND platform = launcher_->Running() ? PlatformWindow() : nullptr) {
            PostMessageW(platform, WM_CLOSE, 0, 0);
            WaitForPlatformWindowToGo(20000);
        }
        launcher_->End(!failed);
        launcher_.reset();
    }
    CloseHandle(release_);
}

void RunFolder::Install(const RunFolderOptions& options)
{
    const std::wstring build = BuildDirectory(), stub = Join(build, L"stub_tool.exe");
    const std::wstring launcher = Join(runDirectory_, kLauncherName);
    scratch_.MakeFolder(runDirectory_);
    scratch_.Copy(LauncherBuildPath(L"Vantrell.exe"), launcher);

    // The batch tool records itself through a stub kept outside the run directory.
    recorder_ = Join(folder_, L"recorder\\stub_tool.exe");
    scratch_.MakeFolder(FolderOf(recorder_));
    scratch_.Copy(stub, recorder_);

    const std::vector<Tool> tools = AllTools();
    std::vector<std::wstring> targets = {launcher};
    for (const Tool& tool : tools) {
        std::wstring path = ToolPath(tool);
        targets.push_back(path);
        if (!options.withTools)
            continue;
        scratch_.MakeFolder(FolderOf(path));
        if (options.toolForm == ToolForm::EmptyFile)
            scratch_.Write(path, "");
        else if (options.toolForm == ToolForm::Folder)
            scratch_.MakeFolder(path);
        else if (options.toolForm == ToolForm::Missing)
            continue;
        else if (tool.kind == StartKind::Batch)
            scratch_.Write(path, BatchRecorderText());
        else
            scratch_.Copy(tool.relativePath == options.busyTool ? Join(build, options.busyStub) : stub, path);
    }

    // A start whose path is not quoted tries each prefix ending at a blank: put a recording
    // stub at every such place that lies in folders this test owns.
    const std::size_t owned = options.onDrive.empty() ? folder_.size() : runDirectory_.size();
    for (const std::wstring& target : targets)
        for (std::size_t blank = target.find(L' ', owned); blank != std::wstring::npos;
             blank = target.find(L' ', blank + 1)) {
            std::wstring decoy = target.substr(0, blank) + L".exe";
            if (std::find(decoys_.begin(), decoys_.end(), decoy) != decoys_.end())
                continue;
            decoys_.push_back(decoy);
            scratch_.Copy(stub, decoy);
        }

    if (options.readOnly) {
        std::vector<std::wstring> marked = {runDirectory_};
        for (const Tool& tool : tools)
            for (const std::wstring& path : {FolderOf(ToolPath(tool)), ToolPath(tool)})
                if (std::find(marked.begin(), marked.end(), path) == marked.end())
                    marked.push_back(path);
        for (const std::wstring& path : marked) {
            DWORD attributes = GetFileAttributesW(ForFileFunctions(path).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesW(ForFileFunctions(path).c_str(), attributes | FILE_ATTRIBUTE_READONLY);
        }
    }
}

std::string RunFolder::BatchRecorderText() const
{
    // cmd.exe reads a batch file in its console's active code page, which the new console of a
    // start from a window program takes from the OEM code page (Microsoft's chcp and console
    // pages); the recorder lies in the test's own temp folder, whose name is plain ASCII.
    return "@echo off\r\n\"" + InCodePage(recorder_, CP_OEMCP) + "\" \"%~f0\"\r\n";
}

bool RunFolder::Launch()
{
    SetEnvironmentVariableW(kStubLogVariable, log_.c_str());
    SetEnvironmentVariableW(L"VANTRELL_STUB_RELEASE", releaseName_.c_str());
    if (recordCalls_) {
        SetEnvironmentVariableW(L"VANTRELL_CALL_LOG", callLog_.c_str());
        SetEnvironmentVariableW(L"VANTRELL_FAULTS", faults_.empty() ? nullptr : faults_.c_str());
    }
    // Started from elsewhere, so that the run directory must come from the launcher itself.
    const std::wstring program = Join(runDirectory_, kLauncherName);
    const std::wstring recorder = recordCalls_ ? LauncherBuildPath(L"call_recorder.dll") : L"";
    launcher_ = std::make_unique<support::Launcher>(program, folder_, recorder, launcherShow_);
    const DWORD error = GetLastError();
    SetEnvironmentVariableW(L"VANTRELL_CALL_LOG", nullptr);
    SetEnvironmentVariableW(L"VANTRELL_FAULTS", nullptr);
    if (!launcher_->Started()) {
        const std::wstring refusal = RefusalIn(Calls());
        ADD_FAILURE() << "could not start " << program
                      << (recordCalls_ ? " with the call recorder, faults \"" + Utf8(faults_) + "\"" : "")
                      << " (error " << error << ")"
                      << (refusal.empty() ? "" : "; the recorder refused: " + Utf8(refusal));
        return false;
    }
    return true;
}

bool RunFolder::Start()
{
    if (!Launch())
        return false;
    panel_ = launcher_->WaitForPanel();
    if (panel_ == nullptr) {
        DWORD exitCode = 0;
        ADD_FAILURE() << "the launcher showed no panel; "
                      << (launcher_->WaitForExit(&exitCode, 0) ? "it had ended with exit code " + Hex(exitCode)
                                                                 : std::string("it still ran"));
        return false;
    }
    return true;
}

std::wstring RunFolder::ToolPath(const Tool& tool) const
{
    return Join(runDirectory_, tool.relativePath);
}

std::vector<std::wstring> RunFolder::ToolPaths(const Button& button) const
{
    std::vector<std::wstring> paths;
    for (const Tool& tool : button.tools)
        paths.push_back(ToolPath(tool));
    return paths;
}

HWND RunFolder::Focus() const
{
    return FocusedWindow(panel_);
}

HWND RunFolder::PlatformWindow() const
{
    for (HWND window : launcher_->VisibleWindows())
        if (window != panel_ && ClassOf(window) == kLauncherWindowClass)
            return window;
    return nullptr;
}

HWND RunFolder::WaitForPlatformWindow(DWORD timeoutMs) const
{
    HWND window = nullptr;
    WaitFor([&] { return (window = PlatformWindow()) != nullptr; }, timeoutMs);
    return window;
}

bool RunFolder::WaitForPlatformWindowToGo(DWORD timeoutMs) const
{
    return WaitFor([&] { return PlatformWindow() == nullptr; }, timeoutMs);
}

::testing::AssertionResult RunFolder::OpenPlatformWindow(HWND* platform, DWORD timeoutMs)
{
    if (!ClickButton(PanelButton(kBurnInId)))
        return ::testing::AssertionFailure() << "the burn-in button could not be clicked";
    HWND window = WaitForPlatformWindow(timeoutMs);
    if (window == nullptr)
        return ::testing::AssertionFailure() << "no platform selection window opened";
    if (platform != nullptr)
        *platform = window;
    // The window shows a moment before the panel is disabled for it.
    if (!WaitFor([&] { return !IsWindowEnabled(panel_); }, timeoutMs))
        return ::testing::AssertionFailure() << "the panel stayed enabled under the platform window";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RunFolder::ClosePlatformWindow(CloseWay way, DWORD timeoutMs)
{
    HWND platform = PlatformWindow();
    if (platform == nullptr)
        return ::testing::AssertionFailure() << "no platform selection window to close";
    ::testing::AssertionResult closed = Close(platform, way);
    if (!closed)
        return closed;
    if (!WaitForPlatformWindowToGo(timeoutMs))
        return ::testing::AssertionFailure() << "the platform window is still open after " << NameOf(way);
    return ::testing::AssertionSuccess();
}

std::vector<ToolStart> RunFolder::Starts() const
{
    std::vector<ToolStart> starts;
    for (const StubRecord& record : ReadStubLog(log_)) {
        std::wstring program = record.module;
        // Remembered per module: a long run's log has thousands of lines naming a few programs.
        auto known = isRecorder_.find(program);
        if (known == isRecorder_.end())
            known = isRecorder_.emplace(program, SamePath(program, recorder_)).first;
        int show = record.show;
        if (known->second) {
            program = LastQuotedArgument(record.commandLine);
            show = kShowOfCmd;
        }
        starts.push_back({program, record.directory, record.stamp, record.created, show, record.ready});
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const ToolStart& a, const ToolStart& b) { return a.created < b.created; });
    return starts;
}

void RunFolder::WaitForStarts(std::size_t count)
{
    WaitFor([&] { return Starts().size() >= count; });
    WaitForToolsToEnd();
}

void RunFolder::ReleaseBusyTools()
{
    SetEvent(release_);
}

void RunFolder::WaitForToolsToEnd()
{
    ReleaseBusyTools();
    if (launcher_)
        WaitFor([&] { return !ProgramsRunningFrom({folder_, runDirectory_}, launcher_->Id()); }, 60000);
    // A busy stub started from here on is held again.
    ResetEvent(release_);
}

StartMark RunFolder::Mark() const
{
    return {Starts().size(), RunningProcessIds(), launcher_ ? launcher_->ProcessesStarted() : -1};
}

::testing::AssertionResult RunFolder::StartedSince(const StartMark& mark, const std::vector<std::wstring>& tools,
                                                   StartOrder order)
{
    ReleaseBusyTools();
    std::vector<std::wstring> children;
    if (launcher_ && launcher_->Running()) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(panel_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
        Descendants started(launcher_->Id(), mark.running);
        if (!WaitFor([&] { return (children = started.StillRunning()).empty(); }, 60000)) {
            std::wstring names;
            for (const std::wstring& child : children)
                names += L" " + child;
            return ::testing::AssertionFailure() << "what the launcher started still runs:" << names;
        }
    }
    WaitFor([&] { return Starts().size() >= mark.logged + tools.size(); }, 60000);
    WaitForToolsToEnd();

    const std::vector<ToolStart> starts = Since(Starts(), mark.logged);
    std::vector<std::wstring> expected, actual;
    for (const std::wstring& tool : tools)
        expected.push_back(ComparablePath(tool));
    for (const ToolStart& start : starts)
        actual.push_back(ComparablePath(start.program));
    if (order == StartOrder::AnyOrder) {
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
    }
    std::wstring wrong;
    for (const ToolStart& start : starts) {
        for (const std::wstring& decoy : decoys_)
            if (SamePath(start.program, decoy))
                wrong += L"\n  the decoy " + decoy + L" ran";
        if (!SamePath(start.directory, runDirectory_))
            wrong += L"\n  " + start.program + L" ran in " + start.directory;
        // A tool asked to start hidden or minimised is a tap that shows the technician nothing.
        if (start.show != SW_SHOWNORMAL && start.show != kShowOfCmd)
            wrong += L"\n  " + start.program + L" was started with the show mode " + std::to_wstring(start.show) +
                     L", not SW_SHOWNORMAL (1)";
    }
    if (actual != expected) {
        std::wstring listed;
        for (const std::wstring& tool : tools)
            listed += L"\n  " + tool;
        wrong += L"\nexpected" + (order == StartOrder::AnyOrder ? std::wstring(L" in any order") : L"") + L":" +
                 (listed.empty() ? L" nothing" : listed);
    }
    if (wrong.empty())
        return ::testing::AssertionSuccess();
    // Tells a start that never happened from a process that ended before the tool could log.
    if (launcher_ && mark.processes >= 0)
        wrong += L"\nwhat the launcher started since:" + launcher_->DescribeStartedAfter(mark.processes);
    return ::testing::AssertionFailure() << "started:" << Listed(starts) << wrong;
}

::testing::AssertionResult RunFolder::EndsWhenClosed(CloseWay way)
{
    ::testing::AssertionResult closed = Close(panel_, way);
    if (!closed)
        return closed;
    DWORD exitCode = 0;
    if (!launcher_->WaitForExit(&exitCode))
        return ::testing::AssertionFailure() << "the launcher still runs after " << NameOf(way);
    if (exitCode != 0)
        return ::testing::AssertionFailure() << "the launcher ended with exit code " << Hex(exitCode) << " after "
                                             << NameOf(way);
    return ::testing::AssertionSuccess();
}

std::vector<ToolStart> Since(const std::vector<ToolStart>& starts, std::size_t from)
{
    return std::vector<ToolStart>(starts.begin() + std::min(from, starts.size()), starts.end());
}


std::wstring Listed(const std::vector<ToolStart>& starts)
{
    std::wstring text;
    for (const ToolStart& start : starts)
        text += L"\n  " + start.program + L" in " + start.directory;
    return text.empty() ? L" nothing" : text;
}

}  // namespace support
