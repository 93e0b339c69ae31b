// What the long runs (fuzz and soak) take from their environment.
#pragma once

// A number from the environment, or the fallback when it is unset; a test failure and 0 when it
// is set to anything but a number.
unsigned long EnvironmentNumber(const wchar_t* name, unsigned long fallback);
