// Finds the test tools beside the executable and starts them, fire-and-forget.
#pragma once

#include <cstddef>

// A text is a NUL-terminated ANSI string on the process heap, owned by whoever
// received it; a null text reads as empty.
void FreeText(char* text);
char* JoinTexts(const char* first, const char* second);

// Records the directory of the executable once and makes it the current directory.
void InitRunDirectory();
// A new copy of the run directory, or null (nothing allocated) when it is empty.
char* GetRunDirectory();

// Index of the last path separator, scanning by ANSI characters so that the
// second byte of a double-byte character is never taken for one; -1 if none.
int LastSeparatorIndex(const char* path);

// Show modes 1 to 6 choose how a started tool first appears; 2, normal, when omitted.
constexpr int kDefaultShowMode = 2;
// A direct start clamps the mode into 1 to 6; a shell start takes anything else as normal.
int DirectStartShowWindow(int showMode);
int ShellStartShowCommand(int showMode);

bool RunProgram(const char* commandLine, bool wait, int showMode = kDefaultShowMode);
void ShellOpen(const char* file);

// The launch sequence of a click handler: run directory + relative tool path,
// then a direct start (no wait) or a shell start.
void LaunchDirect(const char* relativeToolPath);
void LaunchThroughShell(const char* relativeToolPath);
