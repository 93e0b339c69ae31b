// What the long runs (fuzz and soak) take from their environment.
#pragma once

// A number from the environment, or the fallback when it is unset or not a number.
unsigned long EnvironmentNumber(const wchar_t* name, unsigned long fallback);
