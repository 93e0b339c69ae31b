// The end of the program after an error it cannot recover from.
#pragma once

// Shows the message in a box without an owner window, then ends the process with exit code -1.
[[noreturn]] void FatalError(const wchar_t* message);
