#include "robust.h"

#include <psapi.h>

#include <algorithm>
#include <cstdlib>

namespace {

BOOL CALLBACK CollectVisible(HWND window, LPARAM context)
{
    if (IsWindowVisible(window))
        reinterpret_cast<std::set<HWND>*>(context)->insert(window);
    return TRUE;
}

}  // namespace

std::set<HWND> VisibleTopLevelWindows()
{
    std::set<HWND> windows;
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string LongPath(const std::string& path)
{
    static char full[32768], longer[32768];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string result = length > 0 && length < sizeof full ? std::string(full, length) : path;
    length = GetLongPathNameA(result.c_str(), longer, sizeof longer);
    if (length > 0 && length < sizeof longer)
        result.assign(longer, length);
    CharUpperBuffA(&result[0], static_cast<DWORD>(result.size()));
    return result;
}

std::vector<ToolStart> Since(const std::vector<ToolStart>& starts, std::size_t from)
{
    return std::vector<ToolStart>(starts.begin() + std::min(from, starts.size()), starts.end());
}

bool ReadMemory(HANDLE process, MemoryFigures* figures)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
        return false;
    figures->privateBytes = counters.PrivateUsage;
    figures->workingSet = counters.WorkingSetSize;
    return counters.PrivateUsage != 0 || counters.WorkingSetSize != 0;
}

std::vector<std::string> ToolsOfButton(const Bench& bench, int buttonId, bool platform)
{
    std::vector<std::string> programs;
    for (const Tool& tool : platform ? kBurnInTools : kLaunchingButtons)
        if (tool.buttonId == buttonId)
            programs.push_back(bench.ToolPath(tool));
    return programs;
}

unsigned long EnvironmentNumber(const char* name, unsigned long fallback)
{
    char text[32];
    DWORD length = GetEnvironmentVariableA(name, text, sizeof text);
    if (length == 0 || length >= sizeof text)
        return fallback;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    return end != text && *end == '\0' ? value : fallback;
}

bool SettleInFront(HWND window)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!driver::MakeForeground(window))
            continue;
        DWORD since = GetTickCount();
        bool stayed = driver::WaitFor([&] {
            if (GetForegroundWindow() != window)
                return true;  // lost it again: try anew
            return GetTickCount() - since >= 300;
        }, 5000) && GetForegroundWindow() == window;
        // Its thread has now handled what was queued for it (late focus events among them); still in front?
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        Sleep(300);
        if (stayed && GetForegroundWindow() == window)
            return true;
    }
    return false;
}
