#pragma once

#include <windows.h>

// ERROR_ELEVATION_REQUIRED, named only in the headers for Vista and later: a direct start of a
// tool that needs administrator rights fails with it while UAC is on.
constexpr DWORD kErrorElevationRequired = 740;

// Every start of a tool goes through these, so that a test build can make a direct start fail
// and see the bound of the wait after it and what is handed to the shell.
BOOL CreateToolProcess(wchar_t* commandLine, STARTUPINFOW* startup, PROCESS_INFORMATION* process);
// Until the started tool is ready for input or the time is up; the outcome is not examined.
void WaitForToolInputIdle(HANDLE process, DWORD milliseconds);
void OpenWithShell(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* directory, int showCommand);
