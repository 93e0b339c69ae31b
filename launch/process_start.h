#pragma once

#include <windows.h>

// ERROR_ELEVATION_REQUIRED, named only in the headers for Vista and later: a direct start of a
// tool that needs administrator rights fails with it while UAC is on.
constexpr DWORD kErrorElevationRequired = 740;

// Every direct start creates its process here, so that a test build can make it fail.
BOOL CreateToolProcess(wchar_t* commandLine, STARTUPINFOW* startup, PROCESS_INFORMATION* process);
