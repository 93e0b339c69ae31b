#include "launch/process_start.h"

BOOL CreateToolProcess(wchar_t* commandLine, STARTUPINFOW* startup, PROCESS_INFORMATION* process)
{
    return CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, startup, process);
}
