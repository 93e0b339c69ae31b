#include "launch/tool_launcher.h"

#include "app/frame.h"
#include "launch/text_heap.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace {

// Set once at start-up, before any window exists; read-only afterwards.
char* runDirectory = nullptr;

const char kOutOfMemory[] = "内存不足，程序无法继续运行。";

char* AllocateText(std::size_t bytes)
{
    char* text = static_cast<char*>(AllocateTextBlock(bytes));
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

// A path of 32767 characters is the most CreateProcess accepts; two quotes and the NUL on top.
constexpr std::size_t kCommandLineCapacity = 32767 + 3;

}  // namespace

void FreeText(char* text)
{
    if (text != nullptr)
        ReleaseTextBlock(text);
}

char* JoinTexts(const char* first, const char* second)
{
    std::size_t firstLength = first != nullptr ? std::strlen(first) : 0;
    std::size_t secondLength = second != nullptr ? std::strlen(second) : 0;
    char* joined = AllocateText(firstLength + secondLength + 1);
    if (firstLength != 0)
        std::memcpy(joined, first, firstLength);
    if (secondLength != 0)
        std::memcpy(joined + firstLength, second, secondLength);
    joined[firstLength + secondLength] = '\0';
    return joined;
}

int LastSeparatorIndex(const char* path)
{
    int last = -1;
    for (int i = 0; path[i] != '\0'; ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && path[i + 1] != '\0')
            ++i;
        else if (path[i] == '\\')
            last = i;
    }
    return last;
}

void InitRunDirectory()
{
    // Read the full module path, however long: a truncated one would name the wrong folder.
    char* path = nullptr;
    DWORD length = 0;
    for (DWORD capacity = MAX_PATH; capacity <= 65536; capacity *= 2) {
        FreeText(path);
        path = AllocateText(capacity);
        length = GetModuleFileNameA(nullptr, path, capacity);
        // A cut may fall inside a double-byte character, leaving the count one short of full.
        if (length + 1 < capacity)
            break;
        length = 0;
    }
    if (length == 0)
        path[0] = '\0';

    int cut = LastSeparatorIndex(path);
    path[cut < 0 ? 0 : cut] = '\0';
    runDirectory = path;
    SetCurrentDirectoryA(runDirectory);  // a failure leaves the inherited directory; nothing to report
}

char* GetRunDirectory()
{
    if (runDirectory == nullptr || runDirectory[0] == '\0')
        return nullptr;
    std::size_t bytes = std::strlen(runDirectory) + 1;
    char* copy = AllocateText(bytes);
    std::memcpy(copy, runDirectory, bytes);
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

bool RunProgram(const char* commandLine, bool wait, int showMode)
{
    // Quoted, so that the system cannot take a shorter path ending at a blank
    // (a "POS.exe" beside the launcher) for the tool.
    static_assert(kCommandLineCapacity > MAX_PATH, "");
    char quoted[kCommandLineCapacity];
    std::size_t length = commandLine != nullptr ? std::strlen(commandLine) : 0;
    if (length + 3 > sizeof quoted)
        return false;
    quoted[0] = '"';
    std::memcpy(quoted + 1, commandLine, length);
    quoted[length + 1] = '"';
    quoted[length + 2] = '\0';

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(DirectStartShowWindow(showMode));
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, quoted, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;

    // Either wait's outcome, a time-out included, changes nothing.
    if (wait)
        WaitForSingleObject(process.hProcess, INFINITE);
    else
        WaitForInputIdle(process.hProcess, 1000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void ShellOpen(const char* file)
{
    // A folder of the tool's name would open in a file window, which is not the tool.
    DWORD attributes = GetFileAttributesA(file);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    // The result is deliberately not examined: a tool that cannot start shows nothing from us.
    ShellExecuteA(nullptr, "open", file, nullptr, "", ShellStartShowCommand(kDefaultShowMode));
}

void LaunchDirect(const char* relativeToolPath)
{
    char* directory = GetRunDirectory();
    char* toolPath = JoinTexts(directory, relativeToolPath);
    FreeText(directory);
    RunProgram(toolPath, false);
    FreeText(toolPath);
}

void LaunchThroughShell(const char* relativeToolPath)
{
    char* directory = GetRunDirectory();
    char* toolPath = JoinTexts(directory, relativeToolPath);
    FreeText(directory);
    ShellOpen(toolPath);
    FreeText(toolPath);
}
