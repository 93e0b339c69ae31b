#include "process.h"

#include "paths.h"
#include "screen.h"
#include "wait.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <set>

namespace support {

const wchar_t kLauncherWindowClass[] = L"VantrellWindow";

namespace {

BOOL CALLBACK CollectVisible(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<std::pair<DWORD, std::vector<HWND>*>*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->first && IsWindowVisible(window))
        search->second->push_back(window);
    return TRUE;
}

}  // namespace

Process::Process(const std::wstring& program, const std::wstring& currentDirectory)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Suspended until it is in the job, so that the job sees every process it starts.
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &process_)) {
        process_ = {};
        return;
    }
    // Where it cannot join one (a system without nested jobs, run inside a job), nothing is counted.
    job_ = CreateJobObjectW(nullptr, nullptr);
    if (job_ != nullptr && !AssignProcessToJobObject(job_, process_.hProcess)) {
        CloseHandle(job_);
        job_ = nullptr;
    }
    AllowSetForegroundWindow(process_.dwProcessId);
    ResumeThread(process_.hThread);
}

Process::~Process()
{
    if (process_.hProcess == nullptr)
        return;
    Terminate();
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    if (job_ != nullptr)
        CloseHandle(job_);
}

bool Process::Running() const
{
    return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Process::WaitForExit(DWORD* exitCode, DWORD timeoutMs) const
{
    if (process_.hProcess == nullptr || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(process_.hProcess, exitCode) != FALSE;
}

std::vector<HWND> Process::VisibleWindows() const
{
    std::vector<HWND> windows;
    std::pair<DWORD, std::vector<HWND>*> search{process_.dwProcessId, &windows};
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&search));
    return windows;
}

void Process::Terminate()
{
    if (Running())
        TerminateProcess(process_.hProcess, 1);
    if (process_.hProcess != nullptr)
        WaitForSingleObject(process_.hProcess, 10000);
}

long Process::ProcessesStarted() const
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    if (job_ == nullptr ||
        !QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &accounting, sizeof accounting, nullptr))
        return -1;
    // The process itself is the job's first.
    return static_cast<long>(accounting.TotalProcesses) - 1;
}

HWND Launcher::WaitForPanel(DWORD timeoutMs) const
{
    HWND panel = nullptr;
    WaitFor([&] {
        for (HWND window : VisibleWindows())
            if (ClassOf(window) == kLauncherWindowClass) {
                panel = window;
                return true;
            }
        return !Running();
    }, timeoutMs);
    return panel;
}

void Launcher::End(bool gracefully)
{
    if (!Running())
        return;
    if (gracefully)
        for (HWND window : VisibleWindows())
            if (ClassOf(window) == kLauncherWindowClass && IsWindowEnabled(window))
                PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 0;
    if (!gracefully || !WaitForExit(&exitCode))
        Terminate();
}

bool ProgramsRunningFrom(const std::vector<std::wstring>& folders, DWORD except)
{
    HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (processes == INVALID_HANDLE_VALUE)
        return false;
    bool running = false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(processes, &entry); more && !running;
         more = Process32NextW(processes, &entry)) {
        if (entry.th32ProcessID == except || entry.th32ProcessID == GetCurrentProcessId())
            continue;
        // Asked for its program's path alone: a snapshot of every process's modules is far dearer,
        // and this runs in every wait for tools to end.
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
        if (process == nullptr)
            continue;
        static wchar_t program[32768];
        if (GetModuleFileNameExW(process, nullptr, program, 32768) != 0)
            for (const std::wstring& folder : folders)
                running = running || IsInside(program, folder);
        CloseHandle(process);
    }
    CloseHandle(processes);
    return running;
}

std::vector<DWORD> RunningProcessIds()
{
    std::vector<DWORD> ids;
    HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (processes == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(processes, &entry); more; more = Process32NextW(processes, &entry))
        ids.push_back(entry.th32ProcessID);
    CloseHandle(processes);
    std::sort(ids.begin(), ids.end());
    return ids;
}

Descendants::Descendants(DWORD root, std::vector<DWORD> runningBefore) : root_(root), before_(std::move(runningBefore))
{
    std::sort(before_.begin(), before_.end());
}

Descendants::~Descendants()
{
    for (auto& known : ours_)
        if (known.second.handle != nullptr)
            CloseHandle(known.second.handle);
}

namespace {

HANDLE OpenToWatch(DWORD id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
    if (process == nullptr)  // a system before Vista knows only the full right
        process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, id);
    return process;
}

}  // namespace

std::vector<std::wstring> Descendants::StillRunning()
{
    std::set<DWORD> listed;
    HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (processes != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(processes, &entry); more; more = Process32NextW(processes, &entry)) {
            const DWORD id = entry.th32ProcessID, parent = entry.th32ParentProcessID;
            listed.insert(id);
            const bool parentIsOurs = parent == root_ || ours_.count(parent) != 0;
            if (id == root_ || !parentIsOurs || std::binary_search(before_.begin(), before_.end(), id))
                continue;
            Known& known = ours_.emplace(id, Known{L"", nullptr, false}).first->second;
            if (entry.szExeFile[0] != L'\0')
                known.program = entry.szExeFile;
        }
        CloseHandle(processes);
    }
    std::vector<std::wstring> running;
    for (auto& [id, known] : ours_) {
        if (known.ended)
            continue;
        if (known.handle == nullptr)
            known.handle = OpenToWatch(id);
        const std::wstring program = known.program.empty() ? L"a process being started" : known.program;
        if (known.handle == nullptr) {
            // One that is still being made cannot be opened yet; while it is listed, it runs.
            if (listed.count(id) != 0) {
                running.push_back(program);
                continue;
            }
            known.ended = true;
            ended_ += L" " + program + L" (gone before it could be opened)";
            continue;
        }
        if (WaitForSingleObject(known.handle, 0) == WAIT_TIMEOUT) {
            running.push_back(program);
            continue;
        }
        known.ended = true;
        DWORD exitCode = 0;
        GetExitCodeProcess(known.handle, &exitCode);
        wchar_t code[16];
        swprintf(code, 16, L"0x%08lX", exitCode);
        ended_ += L" " + program + L" (exit code " + code + L")";
    }
    return running;
}

bool ReadMemory(HANDLE process, MemoryFigures* figures)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters))
        return false;
    figures->workingSet = counters.WorkingSetSize;
    figures->privateCommitted = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            figures->privateCommitted += region.RegionSize;
    }
    return counters.WorkingSetSize != 0;
}

}  // namespace support
