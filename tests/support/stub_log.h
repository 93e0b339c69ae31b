// The log the stub tools (tests/fixtures/stub_tool.cpp) append to: one UTF-8 line per start.
#pragma once

#include <string>
#include <vector>

namespace support {

// The environment variable that names the log for the stubs.
extern const wchar_t kStubLogVariable[];

struct StubRecord {
    std::wstring module;       // the program that ran
    std::wstring directory;    // its current directory
    std::wstring commandLine;
    long long stamp = 0;       // QueryPerformanceCounter at its start
    long long created = 0;     // the process's creation time, as a FILETIME
    int show = -1;             // the show mode its starter gave it (STARTUPINFO.wShowWindow); -1: none
    long long ready = 0;       // when it began to take input, as a FILETIME; 0 if it does not say
};
std::vector<StubRecord> ReadStubLog(const std::wstring& path);
// The whole file as it is now, read while others may still be appending to it.
std::string ReadAll(const std::wstring& path);
// The last double-quoted part of a command line, or "".
std::wstring LastQuotedArgument(const std::wstring& commandLine);

}  // namespace support
