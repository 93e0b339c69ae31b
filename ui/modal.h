// Loading windows, modally or not, and destroying them on request.
#pragma once

#include "app/frame.h"

constexpr UINT kDestroyRequest = 0x8065;

bool LoadWindow(const WindowDefinition& window, const WindowDefinition* parent = nullptr, bool modal = false);
void UnloadWindow(const WindowDefinition& window, bool atOnce = false);

// Destroys an instance marked for destruction; does nothing for any other.
void ProcessDestroyRequest(WindowRow& row);
// A modal instance gives back the enabled state of the windows it disabled.
void ReenableDisabledWindows(WindowRow& row);
// An attempt to activate a window that a modal window disabled activates that modal window.
void RedirectActivation();
