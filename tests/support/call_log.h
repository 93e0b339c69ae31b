// What the call recorder (tests/fixtures/call_recorder.cpp) saw the launcher ask of Windows: one
// record per call, in the order made, each with its arguments by name, read back from the file
// VANTRELL_CALL_LOG named. VANTRELL_FAULTS lists the failures it injects in place of calls.
#pragma once

#include "faults.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace support {

struct Call {
    std::wstring name;                           // "CreateProcessW", "ShellExecuteW", ...
    std::map<std::wstring, std::wstring> args;   // texts quoted, "(null)" for none, numbers in hex or decimal
    // The argument's value, or "(missing)".
    std::wstring operator[](const std::wstring& arg) const;
};

std::vector<Call> ReadCalls(const std::wstring& path);
// The calls of the given names among them, in order.
std::vector<Call> CallsNamed(const std::vector<Call>& calls, const std::vector<std::wstring>& names);
// The calls from the given index on.
std::vector<Call> CallsSince(const std::vector<Call>& calls, std::size_t from);
// The blocks that HeapAlloc returned among the calls and no HeapFree among them released, in
// the order allocated.
std::vector<std::wstring> UnreleasedBlocks(const std::vector<Call>& calls);
// Why the recorder refused to load, as its record says, or "" where it did not refuse.
std::wstring RefusalIn(const std::vector<Call>& calls);
// One line per call, for failure messages.
std::wstring Listed(const std::vector<Call>& calls);
// A text as the record holds it: in quotes; and back.
std::wstring Quoted(const std::wstring& text);
std::wstring Unquoted(const std::wstring& recorded);
// A window handle as a number: only its low 32 bits count, so that the handle a 32-bit
// launcher recorded compares with the one a 64-bit test program sees.
unsigned long HandleNumber(const std::wstring& recorded);
unsigned long HandleNumber(HWND window);

// The recorder loaded into this test program itself (call_recorder.dll beside it), for tests
// that call the launcher's functions directly: the calls of this program's own import table
// are recorded from the first use on, into a log of this process's own.
class RecordedHere {
public:
    RecordedHere();
    // Forgets what was recorded so far.
    void Clear();
    std::vector<Call> Calls() const;

private:
    std::wstring log_;
};

// The faults the recorder injects (tests/fixtures/faults.h), as VANTRELL_FAULTS lists them,
// separated by ';'.
namespace fault {
// Every direct start fails with "elevation required" (740), as under UAC for a tool whose
// manifest asks for administrator rights.
constexpr const wchar_t* kElevationRequired = faults::NameOf(faults::Kind::ElevationRequired);
// Each shell start first hands on input in a loop of its own, as Windows' does, until the event
// VANTRELL_PUMP_RELEASE names is set; VANTRELL_PUMP_LOG records what it hands on.
constexpr const wchar_t* kPumpingShell = faults::NameOf(faults::Kind::PumpingShell);
// The n-th allocation of the program (counted from 1, start-up's included) fails.
std::wstring FailAllocation(int n);
// Every window of this name (a caption: a window's or a button's) cannot be made.
std::wstring FailWindow(const std::wstring& name);
// CreateIconFromResourceEx makes no icon.
constexpr const wchar_t* kFailIcon = faults::NameOf(faults::Kind::FailIcon);
// CreateFontIndirectW makes no font.
constexpr const wchar_t* kFailFont = faults::NameOf(faults::Kind::FailFont);
// ShowWindow takes the launcher's own show mode where Windows' rules for a program started with
// one say so: SW_SHOWDEFAULT always, and the first show of its main window.
constexpr const wchar_t* kStartShowRules = faults::NameOf(faults::Kind::StartShowRules);
}  // namespace fault

}  // namespace support
