// What several benchmarks measure by: when a window is ready, and when a click's tools ran.
#pragma once

#include "run_folder.h"

#include <windows.h>

#include <vector>

// Shown, enabled and the focus on 客显测试: what a technician sees as ready, for the launcher
// and the minimal program alike.
bool PanelReady(DWORD thread);

// Lets a window that was just brought forward, or had the cursor moved over it, finish the
// work that brings, so that a timed click does not wait behind it.
void Settle();

// The stamps of the starts recorded after the first `before`, once one per expected tool has
// come (in that order) and every tool has ended.
bool NewStamps(support::RunFolder& folder, std::size_t before, const std::vector<const support::Tool*>& expected,
               std::vector<long long>* stamps);
