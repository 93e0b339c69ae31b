// Loading every window, modally or not, and unloading it on request.
#pragma once

#include "app/frame.h"

bool LoadWindow(const WindowDefinition& window, const WindowDefinition* parent = nullptr, bool modal = false);
void UnloadWindow(const WindowDefinition& window, bool atOnce = false);

// An attempt to activate a window that a modal window disabled activates that modal window.
void RedirectActivation();
