#pragma once

#include <windows.h>

// ERROR_ELEVATION_REQUIRED, named only in the headers for Vista and later: a direct start of a
// tool that needs administrator rights fails with it while UAC is on.
constexpr DWORD kErrorElevationRequired = 740;

// Every start of a tool goes through one of these two, so that a test build can make a direct
// start fail and watch what is handed to the shell.
BOOL CreateToolProcess(wchar_t* commandLine, STARTUPINFOW* startup, PROCESS_INFORMATION* process);
void OpenWithShell(HWND owner, const wchar_t* file, const wchar_t* directory, int showCommand);
