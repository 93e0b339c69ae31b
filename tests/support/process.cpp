#include "process.h"

#include "paths.h"
#include "screen.h"
#include "text.h"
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

HANDLE OpenToWatch(DWORD id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
    if (process == nullptr)  // a system before Vista knows only the full right
        process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, id);
    return process;
}

// Its program's file name; empty where the system cannot tell.
std::wstring ProgramOf(HANDLE process)
{
    wchar_t image[MAX_PATH];
    if (GetProcessImageFileNameW(process, image, MAX_PATH) == 0)
        return L"";
    const wchar_t* name = wcsrchr(image, L'\\');
    return name != nullptr ? name + 1 : image;
}

}  // namespace

// Follows a job's processes through its completion port, from a thread of its own so that a
// process is opened as soon as it is made: one that dies during its start is gone before any
// later look at the system's list could find it.
class JobWatch {
public:
    explicit JobWatch(HANDLE job)
    {
        InitializeCriticalSection(&lock_);
        port_ = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {reinterpret_cast<void*>(kJobKey), port_};
        if (port_ != nullptr &&
            SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association, sizeof association))
            thread_ = CreateThread(nullptr, 0, Follow, this, 0, nullptr);
    }
    ~JobWatch()
    {
        if (thread_ != nullptr) {
            PostQueuedCompletionStatus(port_, 0, kStopKey, nullptr);
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        if (port_ != nullptr)
            CloseHandle(port_);
        for (Member& member : members_)
            if (member.handle != nullptr)
                CloseHandle(member.handle);
        DeleteCriticalSection(&lock_);
    }
    JobWatch(const JobWatch&) = delete;
    JobWatch& operator=(const JobWatch&) = delete;

    std::wstring DescribeAfter(std::size_t skip)
    {
        EnterCriticalSection(&lock_);
        std::wstring text;
        for (std::size_t index = skip; index < members_.size(); ++index) {
            const Member& member = members_[index];
            text += L"\n  " + (member.program.empty() ? L"process " + std::to_wstring(member.id) : member.program);
            if (!member.ended)
                text += L" (running)";
            else if (member.handle == nullptr)
                text += member.abnormal ? L" (ended abnormally before it could be opened)"
                                        : L" (ended before it could be opened)";
            else
                text += L" (exit code " + Hex<std::wstring>(member.exitCode) + L")";
        }
        LeaveCriticalSection(&lock_);
        return text.empty() ? L" none" : text;
    }

private:
    static const ULONG_PTR kJobKey = 1, kStopKey = 2;

    struct Member {
        DWORD id;
        std::wstring program;
        HANDLE handle;
        bool ended, abnormal;
        DWORD exitCode;
    };

    static DWORD WINAPI Follow(void* self)
    {
        static_cast<JobWatch*>(self)->Follow();
        return 0;
    }

    void Follow()
    {
        DWORD message = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* detail = nullptr;
        while (GetQueuedCompletionStatus(port_, &message, &key, &detail, INFINITE) && key == kJobKey) {
            const DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(detail));
            if (message == JOB_OBJECT_MSG_NEW_PROCESS)
                Add(id);
            else if (message == JOB_OBJECT_MSG_EXIT_PROCESS || message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS)
                End(id, message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS);
        }
    }

    void Add(DWORD id)
    {
        Member member{id, L"", OpenToWatch(id), false, false, 0};
        EnterCriticalSection(&lock_);
        members_.push_back(member);
        LeaveCriticalSection(&lock_);
    }

    void End(DWORD id, bool abnormal)
    {
        EnterCriticalSection(&lock_);
        for (Member& member : members_)
            if (member.id == id && !member.ended) {
                member.ended = true;
                member.abnormal = abnormal;
                if (member.handle != nullptr) {
                    GetExitCodeProcess(member.handle, &member.exitCode);
                    member.program = ProgramOf(member.handle);
                }
            }
        LeaveCriticalSection(&lock_);
    }

    HANDLE port_ = nullptr;
    HANDLE thread_ = nullptr;
    CRITICAL_SECTION lock_;
    std::vector<Member> members_;
};

namespace {

// Loads the library into the suspended process, through the injector of its architecture.
bool Inject(DWORD processId, const std::wstring& library)
{
    const std::wstring injector = LauncherBuildPath(L"inject_recorder.exe");
    std::wstring commandLine = L"\"" + injector + L"\" " + std::to_wstring(processId) + L" \"" + library + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(injector.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return false;
    // Its own bound on the load ends it first.
    DWORD exitCode = 1;
    bool ended = WaitForSingleObject(started.hProcess, 300000) == WAIT_OBJECT_0;
    GetExitCodeProcess(started.hProcess, &exitCode);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return ended && exitCode == 0;
}

}  // namespace

Process::Process(const std::wstring& program, const std::wstring& currentDirectory,
                 const std::wstring& injectedLibrary, int show)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (show != kNoShowMode) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(show);
    }
    // Suspended until it is in the job, so that the job sees every process it starts.
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &process_)) {
        process_ = {};
        return;
    }
    // Where it cannot join one (a system without nested jobs, run inside a job), nothing is counted.
    job_ = CreateJobObjectW(nullptr, nullptr);
    if (job_ != nullptr)
        watch_ = std::make_unique<JobWatch>(job_);
    if (job_ != nullptr && !AssignProcessToJobObject(job_, process_.hProcess)) {
        watch_.reset();
        CloseHandle(job_);
        job_ = nullptr;
    }
    if (!injectedLibrary.empty() && !Inject(process_.dwProcessId, injectedLibrary)) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        process_ = {};
        watch_.reset();
        if (job_ != nullptr)
            CloseHandle(job_);
        job_ = nullptr;
        return;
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
    watch_.reset();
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

std::wstring Process::DescribeStartedAfter(long skip) const
{
    // The process itself is the job's first.
    return watch_ ? watch_->DescribeAfter(static_cast<std::size_t>(skip) + 1) : L" unknown";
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
            continue;
        }
        if (WaitForSingleObject(known.handle, 0) == WAIT_TIMEOUT)
            running.push_back(program);
        else
            known.ended = true;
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

namespace {

// The handles of one process in the system's handle table: the extended table (SystemExtended-
// HandleInformation, 64), whose process ids are whole, else the first one (16), whose ids are
// cut to 16 bits. -1 if neither can be read.
long KernelHandlesOf(DWORD processId)
{
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr)
        return -1;
    struct ExtendedEntry {
        void* object;
        ULONG_PTR processId;
        ULONG_PTR handle;
        ULONG access;
        USHORT backTrace;
        USHORT type;
        ULONG attributes;
        ULONG reserved;
    };
    struct Entry {
        USHORT processId;
        USHORT backTrace;
        UCHAR type;
        UCHAR attributes;
        USHORT handle;
        void* object;
        ULONG access;
    };
    constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
    for (ULONG infoClass : {64u, 16u}) {
        std::vector<unsigned char> table(1 << 16);
        LONG status;
        ULONG needed = 0;
        while ((status = query(infoClass, table.data(), static_cast<ULONG>(table.size()), &needed)) == kLengthMismatch)
            table.resize(std::max<std::size_t>(table.size() * 2, needed + 4096));
        if (status < 0)
            continue;
        long count = 0;
        if (infoClass == 64) {
            const ULONG_PTR entries = *reinterpret_cast<const ULONG_PTR*>(table.data());
            const auto* entry = reinterpret_cast<const ExtendedEntry*>(table.data() + 2 * sizeof(ULONG_PTR));
            for (ULONG_PTR i = 0; i < entries; ++i)
                count += entry[i].processId == processId;
        } else {
            const ULONG entries = *reinterpret_cast<const ULONG*>(table.data());
            const auto* entry = reinterpret_cast<const Entry*>(table.data() + sizeof(ULONG_PTR));
            for (ULONG i = 0; i < entries; ++i)
                count += entry[i].processId == static_cast<USHORT>(processId);
        }
        return count;
    }
    return -1;
}

BOOL CALLBACK CountChild(HWND, LPARAM count)
{
    ++*reinterpret_cast<long*>(count);
    return TRUE;
}

BOOL CALLBACK CountWindowsOf(HWND window, LPARAM search)
{
    auto* wanted = reinterpret_cast<std::pair<DWORD, long>*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == wanted->first) {
        ++wanted->second;
        EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&wanted->second));
    }
    return TRUE;
}

}  // namespace

HeldObjects CountHeldObjects(HANDLE process, DWORD processId)
{
    HeldObjects held;
    held.handles = KernelHandlesOf(processId);
    const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS), user = GetGuiResources(process, GR_USEROBJECTS);
    held.gdiObjects = gdi != 0 ? static_cast<long>(gdi) : -1;
    held.userObjects = user != 0 ? static_cast<long>(user) : -1;
    std::pair<DWORD, long> search{processId, 0};
    EnumWindows(CountWindowsOf, reinterpret_cast<LPARAM>(&search));
    held.windows = search.second;
    return held;
}

}  // namespace support
