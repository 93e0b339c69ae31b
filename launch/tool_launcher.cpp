#include "launch/tool_launcher.h"

#include "app/fatal_error.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>

namespace {

// The executable's folder with its final separator ("D:\Tools\", at a drive root "D:\"), and
// the length of the run directory, the same without that separator. Set once at start-up,
// before any window exists; read-only afterwards.
wchar_t* runFolder = nullptr;
std::size_t runDirectoryLength = 0;

const wchar_t kOutOfMemory[] = L"内存不足，程序无法继续运行。";

// ERROR_ELEVATION_REQUIRED, named only in the headers for Vista and later: a direct start of a
// tool that needs administrator rights fails with it while UAC is on.
constexpr DWORD kErrorElevationRequired = 740;

wchar_t* AllocateText(std::size_t characters)
{
    wchar_t* text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, characters * sizeof(wchar_t)));
    if (text == nullptr)
        FatalError(kOutOfMemory);
    return text;
}

struct ShowModeRow {
    int directStart;   // STARTUPINFO.wShowWindow
    int shellStart;    // ShellExecute show command
};

// Show modes 1 to 6.
const ShowModeRow kShowModes[] = {
    {SW_HIDE, SW_HIDE},
    {SW_SHOWNORMAL, SW_SHOWNORMAL},
    {SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
    {SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
    {SW_SHOWNOACTIVATE, SW_SHOWNA},
    {SW_MINIMIZE, SW_MINIMIZE},
};
static_assert(sizeof kShowModes / sizeof kShowModes[0] == 6, "show modes run from 1 to 6");

// CreateProcess takes a command line of at most 32767 characters, its NUL included. Without an
// application name, as here, the program's path within it is held to MAX_PATH besides.
constexpr std::size_t kCommandLineCapacity = 32767;

// How long a direct start waits for its tool to become ready for input: a click queued meanwhile
// is taken after that, and a tool that never takes input holds the next click no longer.
constexpr DWORD kInputIdleBoundMs = 1000;

}  // namespace

void FreeText(wchar_t* text)
{
    if (text != nullptr)
        HeapFree(GetProcessHeap(), 0, text);
}

wchar_t* JoinTexts(const wchar_t* first, const wchar_t* second)
{
    std::size_t firstLength = first != nullptr ? std::wcslen(first) : 0;
    std::size_t secondLength = second != nullptr ? std::wcslen(second) : 0;
    wchar_t* joined = AllocateText(firstLength + secondLength + 1);
    if (firstLength != 0)
        std::memcpy(joined, first, firstLength * sizeof(wchar_t));
    if (secondLength != 0)
        std::memcpy(joined + firstLength, second, secondLength * sizeof(wchar_t));
    joined[firstLength + secondLength] = L'\0';
    return joined;
}

int LastSeparatorIndex(const wchar_t* path)
{
    const wchar_t* last = std::wcsrchr(path, L'\\');
    return last != nullptr ? static_cast<int>(last - path) : -1;
}

void InitRunDirectory()
{
    // Read the full module path in UTF-16, however long: a cut or converted one would name
    // another folder.
    wchar_t* path = nullptr;
    DWORD length = 0;
    for (DWORD capacity = MAX_PATH; capacity <= 65536; capacity *= 2) {
        FreeText(path);
        path = AllocateText(capacity);
        length = GetModuleFileNameW(nullptr, path, capacity);
        // A full buffer may hold a cut path: only a count short of it is sure to be whole.
        if (length + 1 < capacity)
            break;
        length = 0;
    }
    path[length] = L'\0';

    int cut = LastSeparatorIndex(path);
    path[cut + 1] = L'\0';  // with no separator, nothing is left
    runFolder = path;
    runDirectoryLength = cut < 0 ? 0 : static_cast<std::size_t>(cut);
    // With its separator: a bare "D:" would mean the drive's remembered folder, which a parent
    // process can set to anything. A failure leaves the inherited directory; nothing to report.
    if (cut >= 0)
        SetCurrentDirectoryW(runFolder);
}

wchar_t* GetRunDirectory()
{
    if (runDirectoryLength == 0)
        return nullptr;
    wchar_t* copy = AllocateText(runDirectoryLength + 1);
    std::memcpy(copy, runFolder, runDirectoryLength * sizeof(wchar_t));
    copy[runDirectoryLength] = L'\0';
    return copy;
}

int DirectStartShowWindow(int showMode)
{
    if (showMode < 1)
        showMode = 1;
    if (showMode > 6)
        showMode = 6;
    return kShowModes[showMode - 1].directStart;
}

int ShellStartShowCommand(int showMode)
{
    if (showMode < 1 || showMode > 6)
        return SW_SHOWNORMAL;
    return kShowModes[showMode - 1].shellStart;
}

bool RunProgram(const wchar_t* commandLine, bool wait, int showMode)
{
    // Quoted, so that the system cannot take a shorter path ending at a blank
    // (a "POS.exe" beside the launcher) for the tool.
    static_assert(kCommandLineCapacity > MAX_PATH, "");
    wchar_t quoted[kCommandLineCapacity];
    std::size_t length = commandLine != nullptr ? std::wcslen(commandLine) : 0;
    if (length + 3 > kCommandLineCapacity) {  // two quotes and the NUL
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    quoted[0] = L'"';
    std::memcpy(quoted + 1, commandLine, length * sizeof(wchar_t));
    quoted[length + 1] = L'"';
    quoted[length + 2] = L'\0';

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(DirectStartShowWindow(showMode));
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, quoted, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;

    // Either wait's outcome, a time-out included, changes nothing.
    if (wait)
        WaitForSingleObject(process.hProcess, INFINITE);
    else
        WaitForInputIdle(process.hProcess, kInputIdleBoundMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void ShellOpen(HWND owner, const wchar_t* file)
{
    // A folder of the tool's name would open in a file window, which is not the tool.
    DWORD attributes = GetFileAttributesW(file);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    // The folder is named, as an elevated start need not inherit ours. "open", not "runas": a
    // tool that needs administrator rights brings its own consent prompt through its manifest;
    // the launcher itself never asks for elevation. The result is deliberately not examined: a
    // tool that cannot start shows nothing from us.
    ShellExecuteW(owner, L"open", file, nullptr, runFolder, ShellStartShowCommand(kDefaultShowMode));
}

void LaunchDirect(HWND owner, const wchar_t* relativeToolPath)
{
    wchar_t* directory = GetRunDirectory();
    wchar_t* toolPath = JoinTexts(directory, relativeToolPath);
    FreeText(directory);
    // Under UAC a tool that needs administrator rights cannot be created directly; the shell
    // asks the technician for consent instead. Every other failure stays silent.
    if (!RunProgram(toolPath, false) && GetLastError() == kErrorElevationRequired)
        ShellOpen(owner, toolPath);
    FreeText(toolPath);
}

void LaunchThroughShell(HWND owner, const wchar_t* relativeToolPath)
{
    wchar_t* directory = GetRunDirectory();
    wchar_t* toolPath = JoinTexts(directory, relativeToolPath);
    FreeText(directory);
    ShellOpen(owner, toolPath);
    FreeText(toolPath);
}
