#include "bench.h"

#include <algorithm>

using driver::Join;

const std::vector<Tool> kLaunchingButtons = {
    {110, "显示器测试", "POS Test Tools\\everestultimate\\everest.exe", StartKind::Direct},
    {120, "小票机测试", "POS Test Tools\\小票机测试.exe", StartKind::Direct},
    {130, "网卡测试", "POS Test Tools\\网卡测试.bat", StartKind::Batch},
    {140, "硬盘测试", "POS Test Tools\\硬盘测试.exe", StartKind::Shell},
    {150, "键盘测试", "POS Test Tools\\键盘测试.exe", StartKind::Direct},
    {160, "客显测试", "POS Test Tools\\客显测试.exe", StartKind::Direct},
};

const std::vector<Tool> kBurnInTools = {
    {kCeleronButtonId, "Celeron CPU", "POS Test Tools\\RealTemp_370\\RealTemp.exe", StartKind::Shell},
    {kCeleronButtonId, "Celeron CPU", "POS Test Tools\\LinX-0.6.5\\LinX.exe", StartKind::Shell},
    {kAtomButtonId, "Atom CPU", "POS Test Tools\\Burn-in Test\\BurnInTestPro V3.0.exe", StartKind::Shell},
};

namespace {

std::string FolderOf(const std::string& path)
{
    int cut = -1;
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < static_cast<int>(path.size()))
            ++i;
        else if (path[i] == '\\')
            cut = i;
    }
    return cut < 0 ? "" : path.substr(0, cut);
}

// Where a build of the launcher comes from: beside the test program, unless
// VANTRELL_LAUNCHER_DIR names another folder (say, one holding the 32-bit builds).
std::string LauncherBuild(const std::string& name)
{
    char folder[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("VANTRELL_LAUNCHER_DIR", folder, sizeof folder);
    return Join(length > 0 && length < sizeof folder ? std::string(folder, length) : driver::BuildDirectory(), name);
}

}  // namespace

Bench::Bench(const BenchOptions& options)
{
    folder_ = scratch_.NewTempFolder();
    log_ = Join(folder_, "stub.log");
    runDirectory_ = options.onDrive.empty() ? Join(folder_, options.runFolderName) : options.onDrive + "\\";
    Install(options);
}

Bench::~Bench()
{
    bool failed = ::testing::Test::HasFailure();
    if (launcher_) {
        if (!failed)
            WaitForToolsToEnd();
        // The panel closes only once a platform selection window left open is gone.
        if (HWND platform = launcher_->Running() ? PlatformWindow() : nullptr) {
            PostMessageA(platform, WM_CLOSE, 0, 0);
            WaitForPlatformWindowToGo(5000);
        }
        launcher_->End(!failed);
        launcher_.reset();
    }
}

void Bench::Install(const BenchOptions& options)
{
    const std::string build = driver::BuildDirectory();
    scratch_.MakeFolder(runDirectory_);
    scratch_.Copy(LauncherBuild(options.launcherBuild), Join(runDirectory_, "Vantrell.exe"));

    // The batch tool records itself through a stub kept outside the run directory.
    recorder_ = Join(folder_, "recorder\\stub_tool.exe");
    scratch_.MakeFolder(FolderOf(recorder_));
    scratch_.Copy(Join(build, "stub_tool.exe"), recorder_);

    std::vector<Tool> tools = kLaunchingButtons;
    tools.insert(tools.end(), kBurnInTools.begin(), kBurnInTools.end());
    std::vector<std::string> targets = {Join(runDirectory_, "Vantrell.exe")};
    for (const Tool& tool : tools) {
        std::string path = ToolPath(tool);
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
            scratch_.Copy(Join(build, tool.relativePath == options.busyTool ? "stub_busy_tool.exe" : "stub_tool.exe"),
                          path);
    }

    // A start whose path is not quoted tries each prefix ending at a blank: put a recording
    // stub at every such place that lies in folders this test owns.
    const std::size_t owned = options.onDrive.empty() ? folder_.size() : runDirectory_.size();
    for (const std::string& target : targets)
        for (std::size_t blank = target.find(' ', owned); blank != std::string::npos; blank = target.find(' ', blank + 1)) {
            std::string decoy = target.substr(0, blank) + ".exe";
            if (std::find(decoys_.begin(), decoys_.end(), decoy) != decoys_.end())
                continue;
            decoys_.push_back(decoy);
            scratch_.Copy(Join(build, "stub_tool.exe"), decoy);
        }

    if (options.readOnly) {
        std::vector<std::string> marked = {runDirectory_};
        for (const Tool& tool : tools)
            for (const std::string& path : {FolderOf(ToolPath(tool)), ToolPath(tool)})
                if (std::find(marked.begin(), marked.end(), path) == marked.end())
                    marked.push_back(path);
        for (const std::string& path : marked) {
            DWORD attributes = GetFileAttributesA(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesA(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
        }
    }
}

std::string Bench::BatchRecorderText() const
{
    return "@echo off\r\n\"" + recorder_ + "\" \"%~f0\"\r\n";
}

std::string Bench::StubLogPath() const
{
    return log_;
}

bool Bench::Start()
{
    // Started from elsewhere, so that the run directory must come from the launcher itself.
    launcher_ = std::make_unique<driver::Launcher>(Join(runDirectory_, "Vantrell.exe"), log_, folder_);
    if (!launcher_->Started()) {
        ADD_FAILURE() << "could not start " << Join(runDirectory_, "Vantrell.exe") << " (error " << GetLastError() << ")";
        return false;
    }
    panel_ = launcher_->WaitForPanel();
    if (panel_ == nullptr) {
        ADD_FAILURE() << "the launcher showed no panel";
        return false;
    }
    return true;
}

HWND Bench::PlatformWindow() const
{
    for (HWND window : launcher_->VisibleWindows())
        if (window != panel_ && driver::ClassOf(window) == "VantrellWindow")
            return window;
    return nullptr;
}

HWND Bench::WaitForPlatformWindow(DWORD timeoutMs) const
{
    HWND window = nullptr;
    driver::WaitFor([&] { return (window = PlatformWindow()) != nullptr; }, timeoutMs);
    return window;
}

bool Bench::WaitForPlatformWindowToGo(DWORD timeoutMs) const
{
    return driver::WaitFor([&] { return PlatformWindow() == nullptr; }, timeoutMs);
}

std::string Bench::ToolPath(const Tool& tool) const
{
    return Join(runDirectory_, tool.relativePath);
}

std::vector<ToolStart> Bench::Starts() const
{
    std::vector<ToolStart> starts;
    for (const driver::StubRecord& record : driver::ReadStubLog(log_)) {
        std::string program = record.module;
        // Remembered per module text: a long run's log has thousands of lines naming a few programs.
        auto known = isRecorder_.find(program);
        if (known == isRecorder_.end())
            known = isRecorder_.emplace(program, driver::SamePath(program, recorder_)).first;
        if (known->second)
            program = driver::LastQuotedArgument(record.commandLine);
        starts.push_back({program, record.directory, record.stamp, record.created});
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const ToolStart& a, const ToolStart& b) { return a.created < b.created; });
    return starts;
}

void Bench::WaitForStarts(std::size_t count)
{
    driver::WaitFor([&] { return Starts().size() >= count; });
    WaitForToolsToEnd();
}

void Bench::WaitForToolsToEnd()
{
    if (launcher_)
        driver::WaitFor([&] { return !driver::ProgramsRunningFrom({folder_, runDirectory_}, launcher_->ProcessId()); },
                        15000);
}

::testing::AssertionResult StartedOnceInRunDirectory(const std::vector<ToolStart>& starts, const std::string& program,
                                                     const std::string& runDirectory)
{
    if (starts.size() != 1) {
        ::testing::AssertionResult result = ::testing::AssertionFailure();
        result << starts.size() << " starts instead of one of " << program << ":";
        for (const ToolStart& start : starts)
            result << "\n  " << start.program << " in " << start.directory;
        return result;
    }
    if (!driver::SamePath(starts[0].program, program))
        return ::testing::AssertionFailure() << starts[0].program << " started instead of " << program;
    if (!driver::SamePath(starts[0].directory, runDirectory))
        return ::testing::AssertionFailure() << program << " ran in " << starts[0].directory << ", not in "
                                             << runDirectory;
    return ::testing::AssertionSuccess();
}
