#include "launch/process_start.h"

#include <shellapi.h>

BOOL CreateToolProcess(wchar_t* commandLine, STARTUPINFOW* startup, PROCESS_INFORMATION* process)
{
    return CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, startup, process);
}

void WaitForToolInputIdle(HANDLE process, DWORD milliseconds)
{
    WaitForInputIdle(process, milliseconds);
}

void OpenWithShell(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* directory, int showCommand)
{
    // The result is deliberately not examined: a tool that cannot start shows nothing from us.
    ShellExecuteW(owner, verb, file, nullptr, directory, showCommand);
}
