// Finds the test tools beside the executable and starts them. Nothing of a started tool is kept
// or examined: a launch's direct start (RunProgram without wait) waits a bounded time
// (kInputIdleBoundMs) for the tool to become idle, then lets it go.
#pragma once

#include <windows.h>

#include <cstddef>

// A text handed out here is a NUL-terminated UTF-16 string on the process heap, owned by
// whoever received it; a null text reads as empty.
void FreeText(wchar_t* text);
// The first text followed by the second.
wchar_t* JoinTexts(const wchar_t* first, const wchar_t* second);

// Records the directory of the executable once and makes it the current directory.
void InitRunDirectory();
// A new copy of the run directory, or null (nothing allocated) when it is empty.
wchar_t* GetRunDirectory();

// Length of the folder part of a path: everything before its last separator; -1 if none.
int LastSeparatorIndex(const wchar_t* path);

// Show modes 1 to 6 choose how a started tool first appears; 2, normal, when omitted.
constexpr int kDefaultShowMode = 2;
// A direct start clamps the mode into 1 to 6; a shell start takes anything else as normal.
int DirectStartShowWindow(int showMode);
int ShellStartShowCommand(int showMode);

// False when no process was created; the system's error code then tells why. With wait, until the
// tool ends; without, for a bounded time (kInputIdleBoundMs) until the tool is ready for input,
// so that a click queued meanwhile is taken only after that.
bool RunProgram(const wchar_t* commandLine, bool wait, int showMode = kDefaultShowMode);
// Opens the file through the shell in the run folder. The owner is the window the technician
// clicked: a consent prompt of the shell then comes up in front of it, not behind.
void ShellOpen(HWND owner, const wchar_t* file);

// The launch sequence of a click handler: run directory + relative tool path, then a direct
// start (RunProgram without wait: a bounded wait for the tool's input idle) or a shell start.
void LaunchDirect(HWND owner, const wchar_t* relativeToolPath);
void LaunchThroughShell(HWND owner, const wchar_t* relativeToolPath);
